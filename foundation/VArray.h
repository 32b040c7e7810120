// A list with stable indices: removing marks a slot free instead of closing
// the gap, and adding reuses the first free slot. The first byte of every
// element is its in-use byte (1 used, 0 free); the caller's data follows.
#pragma once

#include "foundation/VList.h"

class VArray : public VList {
    V_DECLARE_CLASS(VArray, VList)
    V_DECLARE_NEW(VArray)

    VArray() { RegisterOwnClass(); }

    // Adding ignores the index: it always takes the first free slot.
    uint32_t Insert(uint32_t index) override;
    void Remove(uint32_t index) override;
    bool IsElementUsed(uint32_t index) override;
    void SetElementUsed(uint32_t index, bool used) override;

    uint32_t Add() { return Insert(0); }

protected:
    // The first slot whose in-use byte is clear.
    uint32_t FirstUnusedSlot() override;
};
