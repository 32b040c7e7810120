// Chart views in real, hidden document windows: an application with an MDI
// main frame and the program's template (document, child frame, chart view),
// and a symbol manager that records what it is asked to draw.
#pragma once

#include "framework/CCmdUI.h"
#include "framework/CDocTemplate.h"
#include "framework/CMDIFrameWnd.h"
#include "framework/CWinApp.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "shell/OVChildFrame.h"
#include "support/DibSurface.h"
#include "support/TempFolder.h"
#include "symbols/OVLinePoint.h"
#include "symbols/SymbolManager.h"
#include "view/OVChartWindow.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// Draws every object as a black rectangle over its stored bounds and keeps
// the ids it drew and whose handles it drew.
class RecordingManager : public SymbolManager {
public:
    static std::vector<OVObjectId>& Drawn();
    static std::vector<OVObjectId>& Handles();

    bool GetBounds(int32_t drawing, OVObjectId object, VRect* bounds) override;
    bool Draw(int32_t drawing, OVObjectId object, imgPort* port) override;
    bool DrawHandles(int32_t drawing, OVObjectId object, imgPort* port) override;
};

// What an update handler did to its item; -1 where it did not touch it.
struct RecordingUI : CCmdUI {
    int enabled = -1;
    int checked = -1;
    bool textSet = false;
    std::string text;
    void Enable(bool on) override
    {
        enabled = on ? 1 : 0;
        CCmdUI::Enable(on);
    }
    void SetCheck(int check) override { checked = check; }
    void SetText(const char* value) override
    {
        textSet = true;
        text = value ? value : "";
    }
};

class ViewTestApp : public CWinApp {
public:
    ViewTestApp() : CWinApp("Orvanta View Tests") {}
};

class ChartViewTest : public ::testing::Test {
protected:
    ChartViewTest() : ChartViewTest(false) {}
    // With `programApp` the application object is the program's own, which
    // keeps what the program remembers across documents (the last search).
    explicit ChartViewTest(bool programApp);
    void SetUp() override;
    void TearDown() override;

    // A new document in its own window; the view shows its top drawing.
    OVChartWindow* NewView();
    OVDocument* Document() const { return view_ ? view_->GetOVDocument() : nullptr; }
    OVDrawing* Drawing() const { return view_ ? view_->GetDrawing() : nullptr; }
    OVChildFrame* Frame() const;
    // An object of `kind` on `bounds` (top, left, bottom, right).
    OVObjectId AddObject(int32_t kind, VRect bounds);
    // The paint pass into a surface of the window's size or of its own,
    // at the view's scroll position.
    void Paint(DibSurface& surface);
    // Sizes the frame so that its view's client area becomes about w x h.
    void SizeFrame(int width, int height);

    // A document point in the view's client area, as a mouse message carries it.
    LPARAM At(VPoint document) const;
    // Sends the view a mouse message at a document point.
    void Send(UINT message, WPARAM keys, VPoint document);
    // Pumps the loop, then runs the commands posted meanwhile.
    void Settle();
    // A line's stored path, and the points it is drawn through for its
    // rectangle; empty when it has none.
    std::vector<OVLinePoint> PathOf(OVObjectId line);
    std::vector<OVLinePoint> ControlPoints(OVObjectId line);

    // The update pass of a menu item on the view (by default the fixture's).
    RecordingUI Update(UINT id, OVChartWindow* view = nullptr);
    bool Enabled(UINT id) { return Update(id).enabled == 1; }
    // A menu command sent to the view's frame, then the commands it posted run.
    void Command(UINT id, OVChartWindow* view = nullptr);
    // Selects exactly these objects of the view's drawing.
    void Select(std::initializer_list<OVObjectId> ids);
    OVObjectRecord* Record(OVObjectId id) const { return Drawing()->GetObject(id); }

    TempFolder folder;
    std::unique_ptr<CWinApp> appObject;
    CWinApp& app;
    CMDIFrameWnd* mainFrame = nullptr;
    CMultiDocTemplate* docTemplate = nullptr;
    OVChartWindow* view_ = nullptr;
    // Whether the recording manager serves the plain kinds.
    bool recording = true;
};
