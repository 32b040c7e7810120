#include "ChartViewFixture.h"

#include "foundation/VCommandCenter.h"
#include "foundation/imgPort.h"
#include "framework/AfxProfile.h"
#include "resources/resource.h"
#include "shell/OVApp.h"
#include "support/MessagePump.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVLinePointBlock.h"
#include "symbols/SymbolManagerInstall.h"
#include "view/ChartViewInstall.h"

namespace {

bool MakeRecordingManagers(OVDocument& document, SymbolManager* slots[kManagerSlotCount])
{
    auto* manager = new RecordingManager;
    manager->AttachDocument(&document);
    slots[kBaseManagerSlot] = manager; // only the plain kinds: others are not drawn
    return true;
}

// The counterpart of the new in MakeRecordingManagers: the manager is given up through Release,
// not deleted directly.
void DestroyManager(SymbolManager* manager) { manager->Release(); }

} // namespace

// One list for the whole process, whichever manager instance draws. It outlives a test, which is
// why SetUp empties it.
std::vector<OVObjectId>& RecordingManager::Drawn()
{
    static std::vector<OVObjectId> ids;
    return ids;
}

std::vector<OVObjectId>& RecordingManager::Handles()
{
    static std::vector<OVObjectId> ids;
    return ids;
}

bool RecordingManager::GetBounds(int32_t drawing, OVObjectId object, VRect* bounds)
{
    return GetObjectRect(drawing, object, bounds);
}

// An object whose rectangle can't be found is not recorded. The others are noted in drawing order
// and filled with black, so tests can check both the list and the pixels.
bool RecordingManager::Draw(int32_t drawing, OVObjectId object, imgPort* port)
{
    VRect rect;
    if (!GetObjectRect(drawing, object, &rect))
        return false;
    Drawn().push_back(object);
    return port->DrawRectWith(rect, VColor::kBlack, VColor::kBlack, 3, 3, 1);
}

bool RecordingManager::DrawHandles(int32_t, OVObjectId object, imgPort*)
{
    Handles().push_back(object);
    return true;
}

// The cast gives both branches of the condition a common pointer type. The reference app binds to
// *appObject, so appObject must be declared before it in the class.
ChartViewTest::ChartViewTest(bool programApp)
    : appObject(programApp ? static_cast<CWinApp*>(new OVApp) : new ViewTestApp), app(*appObject)
{
}

void ChartViewTest::SetUp()
{
    // Settings go to a file in the test's own folder, so one test's saved values can't reach
    // another.
    AfxProfile::SetFileName(folder.File("Orvanta.ini"));
    RecordingManager::Drawn().clear();
    RecordingManager::Handles().clear();
    InstallChartViews();
    // The managers are chosen here, before NewView opens a document. A derived class must
    // therefore set the flag in its constructor.
    if (recording) {
        OVDocument::SymbolManagerHooks hooks;
        hooks.make = &MakeRecordingManagers;
        hooks.destroy = &DestroyManager;
        OVDocument::SetSymbolManagerHooks(hooks);
    } else {
        InstallSymbolManagers();
    }
    docTemplate = new CMultiDocTemplate(IDR_DOCTYPE, RUNTIME_CLASS(OVDocument), RUNTIME_CLASS(OVChildFrame),
                                        RUNTIME_CLASS(OVChartWindow));
    app.AddDocTemplate(docTemplate);
    mainFrame = new CMDIFrameWnd;
    // TearDown goes by this pointer to decide whether there are documents to close and a window to
    // destroy.
    app.m_pMainWnd = mainFrame;
    ASSERT_TRUE(mainFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    ::SetWindowPos(mainFrame->m_hWnd, nullptr, 0, 0, 1200, 1000, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void ChartViewTest::TearDown()
{
    if (app.m_pMainWnd) {
        // Documents are closed while the symbol manager hooks are still installed; the hooks are
        // reset only afterwards.
        app.CloseAllDocuments(false);
        app.m_pMainWnd->DestroyWindow();
    }
    MSG message;
    // A WM_QUIT left in the thread's queue would end the message loop of the next test at once.
    while (::PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    OVDocument::SetSymbolManagerHooks(OVDocument::SymbolManagerHooks());
    AfxProfile::SetFileName("Orvanta.ini");
}

// Opening with a null path makes a new, untitled document. If that fails the result is null and
// view_ keeps its earlier value.
OVChartWindow* ChartViewTest::NewView()
{
    auto* document = dynamic_cast<OVDocument*>(docTemplate->OpenDocumentFile(nullptr));
    if (!document)
        return nullptr;
    for (CView* view : document->GetViews())
        if (auto* chart = dynamic_cast<OVChartWindow*>(view))
            view_ = chart;
    return view_;
}

OVChildFrame* ChartViewTest::Frame() const
{
    return view_ ? dynamic_cast<OVChildFrame*>(view_->GetParentFrame()) : nullptr;
}

// Returns 0 when there is no drawing or no object could be made. The bounds are written straight
// into the record.
OVObjectId ChartViewTest::AddObject(int32_t kind, VRect bounds)
{
    OVDrawing* drawing = Drawing();
    const OVObjectId id = drawing ? drawing->NewObject(kind) : 0;
    if (OVObjectRecord* record = id ? drawing->GetObject(id) : nullptr)
        record->bounds = bounds;
    return id;
}

// Shifts the origin by the scroll position, so the surface shows what the window would: scrolled
// to (37, 53), that pixel of the drawing lands at (0, 0). A clip region set by the caller holds
// for this one paint and is then removed.
void ChartViewTest::Paint(DibSurface& surface)
{
    const POINT scroll = view_->GetScrollPosition();
    ::SetViewportOrgEx(surface.DC(), -int(scroll.x), -int(scroll.y), nullptr);
    view_->OnDraw(surface.DC());
    ::SetViewportOrgEx(surface.DC(), 0, 0, nullptr);
    ::SelectClipRgn(surface.DC(), nullptr);
}

// Resizes the frame by what the view's client area lacks: 880 pixels where 900 are wanted widens
// the frame by 20. A new size can change the borders or scroll bars, so it measures again, for up
// to three passes.
void ChartViewTest::SizeFrame(int width, int height)
{
    HWND frame = Frame()->m_hWnd;
    for (int pass = 0; pass < 3; ++pass) {
        RECT client, outer;
        ::GetClientRect(view_->m_hWnd, &client);
        ::GetWindowRect(frame, &outer);
        const int dx = width - client.right, dy = height - client.bottom;
        if (dx == 0 && dy == 0)
            return;
        ::SetWindowPos(frame, nullptr, 0, 0, outer.right - outer.left + dx, outer.bottom - outer.top + dy,
                       SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    }
}

// The casts keep the low 16 bits, so a negative coordinate survives the packing: -5 travels as
// 0xFFFB and is read back as a signed value.
LPARAM ChartViewTest::At(VPoint document) const
{
    const VPoint client = view_->ConvertPoint(document, VModalityHost::kDocument, VModalityHost::kClient);
    return MAKELPARAM(uint16_t(client.h), uint16_t(client.v));
}

void ChartViewTest::Send(UINT message, WPARAM keys, VPoint document)
{
    ::SendMessageA(view_->m_hWnd, message, keys, At(document));
}

// Messages go first because their handlers may queue commands, which the second call then runs.
void ChartViewTest::Settle()
{
    PumpMessages();
    GetCommandCenter().RunPendingCommands();
}

// Empty when the object isn't handled by a line manager, has no record, or its points can't be
// read. ControlPoints follows the same rule.
std::vector<OVLinePoint> ChartViewTest::PathOf(OVObjectId line)
{
    auto* lines = dynamic_cast<LineSymbolManager*>(Drawing()->GetObjectManager(line));
    const OVObjectRecord* record = Drawing()->GetObject(line);
    OVLinePointBlock block;
    if (!lines || !record || !lines->GetPathPoints(record->fieldsRecord, &block))
        return {};
    return block.points;
}

std::vector<OVLinePoint> ChartViewTest::ControlPoints(OVObjectId line)
{
    auto* lines = dynamic_cast<LineSymbolManager*>(Drawing()->GetObjectManager(line));
    const OVObjectRecord* record = Drawing()->GetObject(line);
    OVLinePointBlock block;
    if (!lines || !record || !lines->GetControlPoints(record->fieldsRecord, record->bounds, &block))
        return {};
    return block.points;
}

RecordingUI ChartViewTest::Update(UINT id, OVChartWindow* view)
{
    RecordingUI ui;
    ui.m_nID = id;
    ui.DoUpdate(view ? view : view_, true);
    return ui;
}

// Sent to the frame around the view, with a zero notification code as a menu choice has, so the
// command takes the frame's routing. Pending commands have run by the time it returns.
void ChartViewTest::Command(UINT id, OVChartWindow* view)
{
    OVChartWindow* to = view ? view : view_;
    ::SendMessageA(to->GetParentFrame()->m_hWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    GetCommandCenter().RunPendingCommands();
}

// Clears the old selection first, so afterwards just the given objects are selected; an empty list
// deselects everything.
void ChartViewTest::Select(std::initializer_list<OVObjectId> ids)
{
    Drawing()->SelectAll(false);
    for (OVObjectId id : ids)
        Drawing()->SelectObject(true, id);
}
