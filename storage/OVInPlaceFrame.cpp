/*
 * Installs a tool bar and shape palette in the container's frame for in-place editing, and makes
 * that palette the program's current one for as long as this frame lives. OnCreateControlBars
 * notes the palette pointers in use before it sets its own in the command center, and OnDestroy
 * puts them back. OnCreate adds the resize bar and the drop target to the frame's own window.
 */
#include "storage/OVInPlaceFrame.h"

#include "foundation/VCommandCenter.h"
#include "framework/CDocument.h"
#include "framework/CWinApp.h"
#include "model/OVDocument.h"
#include "symbols/OVShapeArray.h"

namespace {

// Tool tips, fly-by prompts, dynamic sizing and hiding while in place.
constexpr DWORD kBarStyleBits = 0x3C;

} // namespace

IMPLEMENT_DYNCREATE(OVInPlaceFrame, COleIPFrameWnd)

BEGIN_MESSAGE_MAP(OVInPlaceFrame, COleIPFrameWnd)
    map.OnCommandEx(57667, 57667, &ThisClass::OnHelpCommand);
    // Id 57668 falls between the two entries, so these do not route it to OnHelpCommand.
    map.OnCommandEx(57669, 57671, &ThisClass::OnHelpCommand);
END_MESSAGE_MAP()

OVInPlaceFrame::OVInPlaceFrame() = default;

OVInPlaceFrame::~OVInPlaceFrame() = default;

int OVInPlaceFrame::OnCreate(CREATESTRUCTA* cs)
{
    if (COleIPFrameWnd::OnCreate(cs) == -1)
        return -1;
    if (!m_resizeBar.Create(this, WS_CHILD | WS_VISIBLE, kResizeBarId))
        return -1;
    m_dropTarget.Register(this);
    return 0;
}

void OVInPlaceFrame::OnDestroy()
{
    // The registration is tied to the window, so it is revoked before the base class handles the
    // destruction.
    m_dropTarget.Revoke();
    COleIPFrameWnd::OnDestroy();
    // The program's own palette serves again.
    if (OVShapeArray::GetPalette() == &m_paletteBar || !OVShapeArray::GetPalette())
        OVShapeArray::SetPalette(m_previousShapes);
    // Restored only while this frame's bar is still the current one; a palette set by someone else
    // since then stays.
    if (GetCommandCenter().GetShapePalette() == &m_paletteBar)
        GetCommandCenter().SetShapePalette(m_previousPalette);
}

bool OVInPlaceFrame::OnCreateControlBars(CFrameWnd* containerFrame, CFrameWnd*)
{
    if (!containerFrame)
        return false;
    // Both must be read before this frame's bar is installed below, or OnDestroy would have
    // nothing older to put back.
    m_previousShapes = OVShapeArray::GetPalette();
    m_previousPalette = GetCommandCenter().GetShapePalette();
    // The bars become children of the container's frame, so this frame is made their owner to
    // receive their commands.
    m_paletteBar.SetOwner(this);
    m_toolBar.SetOwner(this);
    if (!m_paletteBar.Create(containerFrame, kPaletteId))
        return false;
    m_paletteBar.SetWindowText("Shape Palette");
    m_paletteBar.SetBarStyle(m_paletteBar.GetBarStyle() | kBarStyleBits);
    m_paletteBar.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    if (!m_toolBar.Create(containerFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, kToolBarId) ||
        !m_toolBar.LoadToolBar(kToolBarResource))
        return false;
    m_toolBar.SetBarStyle(m_toolBar.GetBarStyle() | kBarStyleBits);
    m_toolBar.EnableDocking(CBRS_ALIGN_ANY);
    // The frame has to accept docking before DockControlBar can place a bar in it.
    containerFrame->EnableDocking(CBRS_ALIGN_ANY);
    containerFrame->DockControlBar(&m_paletteBar, AFX_IDW_DOCKBAR_LEFT);
    containerFrame->DockControlBar(&m_toolBar, AFX_IDW_DOCKBAR_TOP);
    // The palette shows this document's shapes and takes the tools' clicks.
    GetCommandCenter().SetShapePalette(&m_paletteBar);
    // With no OVDocument active the bars still come up and the answer is true; the palette just
    // has no document attached.
    if (auto* document = dynamic_cast<OVDocument*>(GetActiveDocument()))
        m_paletteBar.AttachDocument(document);
    return true;
}

bool OVInPlaceFrame::OnHelpCommand(UINT id)
{
    CWnd* main = AfxGetMainWnd();
    if (main && main->m_hWnd)
        ::SendMessageA(main->m_hWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    // True even when there is no main window, so the command is not routed any further.
    return true;
}
