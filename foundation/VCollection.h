// Abstract indexed collection of fixed-size elements. Indices run from 1;
// 0 means "none" in every argument and result. It registers no class name,
// so identity tests see it as a VObject.
#pragma once

#include "foundation/VObject.h"

#include <cstdint>

class VCollection : public VObject {
public:
    VCollection() = default;

    void Release() override;

    virtual uint32_t First() = 0;
    virtual uint32_t Last() = 0;
    virtual uint32_t NextIndex(uint32_t index);
    virtual uint32_t PreviousIndex(uint32_t index);
    virtual uint32_t Insert(uint32_t index) = 0;
    virtual void Remove(uint32_t index);
    virtual void* ElementAt(uint32_t index) = 0;
    virtual void SetElementUsed(uint32_t index, bool used);
    virtual bool IsElementUsed(uint32_t index);

    void RemoveAll();
    uint32_t GetCount() const { return m_count; }

protected:
    uint32_t m_count = 0;
};
