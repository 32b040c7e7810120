// Fixtures of the edit command tests: a prepared document with the program's
// own managers, and a hidden chart window on one of its drawings, with a real
// frame, that posts commands with itself as target and records the text
// editing it is asked to begin.
#pragma once

#include "commands/LineCrossingUpdates.h"
#include "commands/ZGroupCmd.h"
#include "foundation/VCommandCenter.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "symbols/OVIdList.h"
#include "symbols/OVLineConnection.h"
#include "symbols/OVObjectKind.h"
#include "symbols/SymbolTestSupport.h"

#include "support/StubDrawingView.h"

#include <windows.h>

#include <vector>

struct TextEditRequest {
    OVObjectId object;
    int32_t field;
    VRect rect;
};

class HiddenChartWindow : public StubDrawingView, public VCommandTarget {
public:
    HiddenChartWindow(OVDocument& document, int32_t drawing) : StubDrawingView(document, drawing)
    {
        frame_ = ::CreateWindowExA(0, "STATIC", "Chart", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200, nullptr,
                                   nullptr, ::GetModuleHandleA(nullptr), nullptr);
    }
    ~HiddenChartWindow() override
    {
        if (frame_ && ::IsWindow(frame_))
            ::DestroyWindow(frame_);
    }

    HWND Frame() const { return frame_; }
    bool FrameShown() const { return ::IsWindow(frame_) && ::IsWindowVisible(frame_); }

    HWND GetWindowHandle() const override { return frame_; }
    HWND GetParentFrameHandle() const override { return ::IsWindow(frame_) ? frame_ : nullptr; }
    void InvalidateObject(OVObjectId) override { ++invalidations; }
    void InvalidateDocRect(const VRect*) override { ++invalidations; }
    void ActivateFrame(int showCommand) override { ::ShowWindow(frame_, showCommand); }
    bool PostCommand(VCommand* command) override { return GetCommandCenter().PostCommand(this, command); }
    bool BeginTextEdit(OVObjectId object, int32_t field, const VRect& rect, int32_t, int32_t, int32_t) override
    {
        textEdits.push_back({object, field, rect});
        return true;
    }

    std::vector<TextEditRequest> textEdits;
    int invalidations = 0;

private:
    HWND frame_ = nullptr;
};

// Records which lines had their crossings renewed or removed.
struct CrossingLog {
    static std::vector<OVObjectId>& Updated()
    {
        static std::vector<OVObjectId> lines;
        return lines;
    }
    static std::vector<OVObjectId>& Removed()
    {
        static std::vector<OVObjectId> lines;
        return lines;
    }
    static void Install()
    {
        Updated().clear();
        Removed().clear();
        LineCrossingHooks hooks;
        hooks.update = [](OVDocument&, int32_t, OVObjectId line) { Updated().push_back(line); };
        hooks.remove = [](OVDocument&, int32_t, OVObjectId line) { Removed().push_back(line); };
        SetLineCrossingHooks(hooks);
    }
    static void Uninstall() { SetLineCrossingHooks(LineCrossingHooks()); }
};

// A document with its managers, a hidden chart window on the top drawing,
// a recording route queue and crossing log; Auto Chart and Star Burst off.
class EditCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fixture.prepared);
        GetCommandCenter().Init();
        RecordingRouteQueue::Install();
        CrossingLog::Install();
        fixture.document->GetDefaults()->autoChart = 0;
        fixture.document->GetDefaults()->starBurst = 0;
        window = std::make_unique<HiddenChartWindow>(*fixture.document, fixture.Top());
    }
    void TearDown() override
    {
        GetCommandCenter().Init();
        window.reset();
        CrossingLog::Uninstall();
        RecordingRouteQueue::Uninstall();
    }

    OVDrawing* Top() const { return fixture.TopDrawing(); }
    void RunPending() { GetCommandCenter().RunPendingCommands(); }
    bool Undo() { return GetCommandCenter().Undo(window.get()); }
    bool Redo() { return GetCommandCenter().Redo(window.get()); }
    // Commits and deletes everything the history holds for the window.
    void FlushHistory()
    {
        VCommandCenter& center = GetCommandCenter();
        center.FlushCommands(center.UndoList(), window.get());
        center.FlushCommands(center.RedoList(), window.get());
    }
    // Places rectangles on the given bounds and selects them.
    std::vector<OVObjectId> PlaceSelected(const std::vector<VRect>& rects)
    {
        std::vector<OVObjectId> ids;
        for (const VRect& rect : rects) {
            ids.push_back(fixture.Place(kKindRectangle, rect));
            Top()->SelectObject(true, ids.back());
        }
        return ids;
    }
    // Groups the objects through the Group command; 0 when it failed.
    OVObjectId Group(const std::vector<OVObjectId>& ids)
    {
        Top()->SelectAll(false);
        for (OVObjectId id : ids)
            Top()->SelectObject(true, id);
        ZGroupCmd probe;
        VCommand* command = probe.CreateForCommand(window.get(), ZGroupCmd::kGroupCommand, 0);
        if (!command)
            return 0;
        window->PostCommand(command);
        RunPending();
        return Top()->GetObject(ids[0])->groupId;
    }
    // Every object of the top drawing, listed or not, in stacking order.
    std::vector<OVObjectId> Objects(OVObjectFilter filter = kFilterEvery) const
    {
        std::vector<OVObjectId> ids;
        for (OVObjectId id = Top()->FirstObject(filter); id != 0; id = Top()->NextObject(id, filter))
            ids.push_back(id);
        return ids;
    }
    std::vector<OVObjectId> ListedOfKind(int32_t kind) const
    {
        std::vector<OVObjectId> ids;
        for (OVObjectId id : Objects(kFilterAllListed))
            if (Top()->GetObject(id)->kind == kind)
                ids.push_back(id);
        return ids;
    }
    // The non-zero ids of a symbol's LineConnInfo list.
    std::vector<int32_t> LinesOf(OVObjectId symbol)
    {
        const std::vector<uint8_t> bytes = fixture.KeyField(symbol, kKeyLineConnInfo);
        std::vector<int32_t> ids;
        for (int32_t id : OVIdList::ReadSlots(bytes.data(), uint32_t(bytes.size())))
            if (id)
                ids.push_back(id);
        return ids;
    }
    // A listed connecting line joined from `from` to `to`.
    OVObjectId Connect(OVObjectId from, OVObjectId to)
    {
        const OVObjectId line = Top()->NewObject(kKindConnectingLine);
        Top()->GetObject(line)->kind = kKindConnectingLine;
        Top()->ConnectLine(line, from, VRect(), to, VRect());
        return line;
    }

    SymbolFixture fixture;
    std::unique_ptr<HiddenChartWindow> window;
};
