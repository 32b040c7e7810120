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
    static constexpr int kLargestPattern = 32; // pixels each way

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
    // A new brush of the pattern in fixed colours, `fore` where the shared
    // brush takes the context's text colour and `back` where it takes the
    // background colour; the caller's. A metafile keeps the shared brush's
    // own black and white, so pictures that are recorded use this one. Null
    // when the kind has no pattern or the brush cannot be made.
    HBRUSH CreateColouredBrush(int32_t fillKind, COLORREF fore, COLORREF back) const;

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
// The table's CreateColouredBrush; null without the table.
HBRUSH CreateColouredPatternBrush(int32_t fillKind, COLORREF fore, COLORREF back);
void FreePatternBrushes();
VPatternBrushTable* GetPatternBrushTable();
