#include "foundation/VPatternBrushTable.h"

namespace {

VPatternBrushTable* gPatternBrushes = nullptr;

} // namespace

VPatternBrushTable::~VPatternBrushTable()
{
    Free();
}

void VPatternBrushTable::Load(HINSTANCE instance)
{
    Free();
    while (count_ < kMaxEntries) {
        HBITMAP bitmap = ::LoadBitmapA(instance, MAKEINTRESOURCEA(kFirstResource + count_));
        if (!bitmap)
            break;
        entries_[count_].bitmap = bitmap;
        entries_[count_].brush = nullptr;
        ++count_;
    }
}

HBRUSH VPatternBrushTable::BrushFor(int32_t fillKind)
{
    int64_t index = int64_t(fillKind) - kFirstFillKind;
    if (index < 0 || index >= count_)
        return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    Entry& entry = entries_[index];
    if (!entry.brush)
        entry.brush = ::CreatePatternBrush(entry.bitmap); // null on failure: tried again next time
    return entry.brush;
}

void VPatternBrushTable::Free()
{
    for (int i = 0; i < count_; ++i) {
        if (entries_[i].brush)
            ::DeleteObject(entries_[i].brush);
        if (entries_[i].bitmap)
            ::DeleteObject(entries_[i].bitmap);
        entries_[i] = Entry();
    }
    count_ = 0;
}

bool LoadPatternBrushes(HINSTANCE instance)
{
    FreePatternBrushes();
    gPatternBrushes = new VPatternBrushTable();
    gPatternBrushes->Load(instance);
    return true;
}

HBRUSH GetPatternBrush(int32_t fillKind)
{
    if (!gPatternBrushes)
        return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    return gPatternBrushes->BrushFor(fillKind);
}

void FreePatternBrushes()
{
    delete gPatternBrushes;
    gPatternBrushes = nullptr;
}

VPatternBrushTable* GetPatternBrushTable()
{
    return gPatternBrushes;
}
