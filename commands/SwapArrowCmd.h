// Swap Arrowheads: exchanges the begin and end arrowheads of a drawing's
// selected, unlocked lines. Doing it again undoes it.
#pragma once

#include "foundation/VCommand.h"

#include <cstdint>
#include <vector>

class OVDocument;

class SwapArrowCmd : public VCommand {
    V_DECLARE_CLASS(SwapArrowCmd, VCommand)
    V_DECLARE_NEW(SwapArrowCmd)

    static constexpr int32_t kCommandId = 50911;

    SwapArrowCmd() { RegisterOwnClass(); }

    // False when the drawing is missing or its selection holds no line.
    bool Init(OVDocument* document, int32_t drawing);

    bool Do(VCommandTarget* target) override;
    bool Undo(VCommandTarget* target) override;
    bool Redo(VCommandTarget* target) override;

private:
    bool Swap();

    std::vector<int32_t> m_objects;
    OVDocument* m_document = nullptr;
    int32_t m_drawing = 0;
};
