// The table of the program's monochrome fill patterns (fill kinds 4 and up),
// made once at start-up. Each pattern's brush is made on first request and
// shared by every port until exit; ports select these brushes but never
// delete them.
#pragma once

#include <windows.h>

#include <cstdint>

class VPatternBrushTable {
public:
    static constexpr int kMaxEntries = 51;
    static constexpr int kFirstResource = 7000;
    static constexpr int32_t kFirstFillKind = 4;

    struct Entry {
        HBITMAP bitmap = nullptr;
        HBRUSH brush = nullptr; // null until first requested
    };

    VPatternBrushTable() = default;
    ~VPatternBrushTable();
    VPatternBrushTable(const VPatternBrushTable&) = delete;
    VPatternBrushTable& operator=(const VPatternBrushTable&) = delete;

    // Loads bitmaps kFirstResource + i until the first the module lacks.
    void Load(HINSTANCE instance);
    // The brush of a fill kind, or the stock null brush when it has no pattern.
    HBRUSH BrushFor(int32_t fillKind);

    int16_t Count() const { return count_; }
    const Entry& EntryAt(int index) const { return entries_[index]; }

private:
    void Free();

    Entry entries_[kMaxEntries];
    int16_t count_ = 0;
};

// The one table of the program (null before LoadPatternBrushes and after
// FreePatternBrushes).
bool LoadPatternBrushes(HINSTANCE instance);
HBRUSH GetPatternBrush(int32_t fillKind);
void FreePatternBrushes();
VPatternBrushTable* GetPatternBrushTable();
