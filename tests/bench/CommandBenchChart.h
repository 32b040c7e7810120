// What the command benchmarks share: the chart of symbols joined in a row,
// the hidden window that shows it and the timer that prints one figure.
// Each benchmark is one source file, so the header is included once.
#pragma once

#include "commands/CreateSymbolCmd.h"
#include "foundation/VCommandCenter.h"
#include "model/OVDocDefaults.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVObjectKind.h"
#include "symbols/SymbolManager.h"
#include "tests/support/StubDrawingView.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Builds a closed ring of rectangles and connecting lines in a drawing, and times single steps
// against a view whose repaint requests go to a window that is never shown. SymbolRect is the one
// source of the layout: BuildChart takes both the symbols' bounds and the line ends from it, so
// the two agree. HiddenView passes invalidations on to Windows, and Time clears them before its
// step, so that requests left from earlier work are not carried into it.
constexpr int kSymbols = 8000;
constexpr int kColumns = 50;

double Milliseconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// A view of the drawing in a real, hidden window: every repaint request
// reaches the window's update region.
class HiddenView : public StubDrawingView, public VCommandTarget {
public:
    HiddenView(OVDocument& document, int32_t drawing) : StubDrawingView(document, drawing)
    {
        window_ = ::CreateWindowExA(0, "STATIC", "Chart", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr, nullptr,
                                    ::GetModuleHandleA(nullptr), nullptr);
    }
    ~HiddenView() override { ::DestroyWindow(window_); }
    HWND GetWindowHandle() const override { return window_; }
    HWND GetParentFrameHandle() const override { return window_; }
    void InvalidateObject(OVObjectId id) override
    {
        OVDrawing* drawing = document_.GetDrawing(drawing_);
        SymbolManager* manager = drawing ? drawing->GetObjectManager(id) : nullptr;
        if (manager)
            manager->InvalidateObject(drawing_, id, this);
    }
    void InvalidateDocRect(const VRect* rect) override
    {
        if (!rect) {
            ::InvalidateRect(window_, nullptr, TRUE);
            return;
        }
        // Document coordinates serve as client pixels unchanged, with no scrolling or scaling.
        const RECT device = {rect->left, rect->top, rect->right, rect->bottom};
        ::InvalidateRect(window_, &device, TRUE);
    }
    bool PostCommand(VCommand* command) override { return GetCommandCenter().PostCommand(this, command); }

    void Validate() { ::ValidateRect(window_, nullptr); }

private:
    HWND window_ = nullptr;
};

VRect SymbolRect(int index)
{
    // Cells are 100 wide and 60 high: index 51 is row 1, column 1, so top 100, left 140, bottom
    // 130, right 200. The last symbol, 7999, ends at bottom 9610, right 5000, within the int16_t
    // range that the casts need.
    const int top = 40 + (index / kColumns) * 60, left = 40 + (index % kColumns) * 100;
    return VRect(int16_t(top), int16_t(left), int16_t(top + 30), int16_t(left + 60));
}

// Symbols in rows of 50; a straight line from each symbol to the next.
bool BuildChart(OVDocument& document, OVDrawing& drawing)
{
    auto* lines = static_cast<LineSymbolManager*>(document.GetSymbolManager(kKindConnectingLine));
    drawing.SetSize(VPoint(int16_t(80 + (kSymbols / kColumns) * 60), int16_t(80 + kColumns * 100)));
    std::vector<OVObjectId> symbols;
    for (int i = 0; i < kSymbols; ++i) {
        const OVObjectId id = drawing.NewObject(kKindRectangle);
        OVObjectRecord* record = drawing.GetObject(id);
        if (!record)
            return false;
        record->bounds = SymbolRect(i);
        symbols.push_back(id);
    }
    for (int i = 0; i < kSymbols; ++i) {
        // The modulo closes the ring: symbol 7999 is joined to symbol 0, so each symbol has one
        // line leaving it and one arriving.
        const int next = (i + 1) % kSymbols;
        const VRect a = SymbolRect(i), b = SymbolRect(next);
        OVLinePoint points[2] = {OVLinePoint(int16_t((a.top + a.bottom) / 2), a.right),
                                 OVLinePoint(int16_t((b.top + b.bottom) / 2), b.left)};
        const OVObjectId line = drawing.NewObject(kKindConnectingLine);
        OVObjectRecord* record = drawing.GetObject(line);
        if (!record || !lines->SetPathPoints(record->fieldsRecord, points, 2) ||
            !drawing.ConnectLine(line, symbols[size_t(i)], a, symbols[size_t(next)], b))
            return false;
        // The ends need sorting because the line after a row's last symbol runs back to the left:
        // from v 55, h 5000 at symbol 49 to v 115, h 40 at symbol 50. The added 1 keeps a level
        // line's rectangle from being empty: symbol 0 to 1 gives top 55, bottom 56.
        record->bounds = VRect(std::min(points[0].v, points[1].v), std::min(points[0].h, points[1].h),
                               int16_t(std::max(points[0].v, points[1].v) + 1),
                               int16_t(std::max(points[0].h, points[1].h) + 1));
    }
    return true;
}

template <typename Step>
void Time(const char* name, HiddenView& view, Step step)
{
    view.Validate();
    const auto start = std::chrono::steady_clock::now();
    step();
    // The elapsed time is read as an argument, before printf writes, so the output is not part of
    // the figure.
    std::printf("%s %.2f ms\n", name, Milliseconds(start));
}

} // namespace
