// Edit > Select: All, Symbols, Connecting Lines and All Matching Palette add
// the objects of that kind to the selection. Performed once; it cannot be
// undone and leaves the document unchanged and the undo history as it was.
#pragma once

#include "foundation/VCommand.h"

#include <cstdint>

class OVDocument;
struct OVDrawing;

class SelectCmd : public VCommand {
    V_DECLARE_CLASS(SelectCmd, VCommand)
    V_DECLARE_NEW(SelectCmd)

    static constexpr int32_t kSelectAll = 32024;
    static constexpr int32_t kSelectSymbols = 32025;
    static constexpr int32_t kSelectLines = 32026;
    static constexpr int32_t kSelectMatchingPalette = 32027;

    enum Mode : int32_t { kAll = 0, kSymbols = 1, kLines = 2, kMatchingPalette = 3 };

    SelectCmd() { RegisterOwnClass(); }

    bool Init(OVDrawing* drawing, int32_t commandId);

    bool MatchesCommandId(VCommandTarget* window, int32_t commandId, int32_t extra) override;
    virtual VCommand* CreateForCommand(VCommandTarget* window, int32_t commandId, int32_t value);

    bool Do(VCommandTarget* target) override;

    // Whether Select Symbols takes an object of that kind.
    static bool IsChartSymbol(int32_t kind);

private:
    OVDocument* m_document = nullptr;
    int32_t m_drawing = 0;
    int32_t m_mode = kAll;
};
