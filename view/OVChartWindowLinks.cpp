// The Symbols menu's link commands of the chart view: off-page connectors
// (made by choosing the end drawing, then clicking into it), web and program
// links, following them, and deleting them.
#include "view/OVChartWindow.h"

#include "commands/DeleteOffPageConnectorCmd.h"
#include "commands/OVProgramLinkDlg.h"
#include "commands/OVShowHierarchyDlg.h"
#include "commands/OVWWWLinkDlg.h"
#include "commands/OffPageConnectorCmd.h"
#include "framework/CCmdUI.h"
#include "framework/CFrameWnd.h"
#include "framework/CWinApp.h"
#include "framework/ShellSeam.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVLinkRecord.h"
#include "model/OVObjectFilter.h"
#include "model/OVObjectLink.h"
#include "symbols/SymbolKindRules.h"
#include "view/LinkLauncher.h"

#include <algorithm>
#include <cstring>

namespace {

// The ampersand marks the access key. OnUpdateLinkCommand swaps each pair according to whether the
// selected object already has a link.
constexpr const char* kCreateConnectorText = "C&reate Off Page Connector";
constexpr const char* kUseConnectorText = "Use Off Page Connecto&r";
constexpr const char* kCreateWebText = "Create &WWW Link...";
constexpr const char* kUseWebText = "Use &WWW Link...";
constexpr const char* kCreateProgramText = "Create &Program Link...";
constexpr const char* kLaunchProgramText = "Launch &Program Link";

// Win32s has no web links: asked once.
bool OnWin32s()
{
    // The static is filled at the first call and kept. GetVersionExA needs the structure's size
    // set beforehand; if the call fails, the answer is that this is not Win32s.
    static const bool win32s = [] {
        OSVERSIONINFOA version = {};
        version.dwOSVersionInfoSize = sizeof version;
        return ::GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32s;
    }();
    return win32s;
}

// The drawing's first chart window brought to the top, or a new one.
OVChartWindow* ShowChartWindow(OVDocument& document, OVDrawing& drawing)
{
    // A window of another class fails the cast and counts as none, so a chart window is opened
    // instead. The result can be null, which callers must check.
    if (auto* open = dynamic_cast<OVChartWindow*>(drawing.FindWindow(true))) {
        if (CFrameWnd* frame = open->GetParentFrame())
            frame->ActivateFrame(-1);
        return open;
    }
    HWND frame = nullptr;
    return dynamic_cast<OVChartWindow*>(OVChartWindow::OpenWindow(&document, drawing.GetNumber(), &frame));
}

} // namespace

// The three create commands share one update handler, which tells them apart by the command id.
void OVChartWindow::AddLinkHandlers(MessageMap& map)
{
    map.OnCommand(kOffPageLinkCommand, &OVChartWindow::OnCreateOffPageLink);
    map.OnUpdate(kOffPageLinkCommand, &OVChartWindow::OnUpdateLinkCommand);
    map.OnCommand(kWebLinkCommand, &OVChartWindow::OnCreateWebLink);
    map.OnUpdate(kWebLinkCommand, &OVChartWindow::OnUpdateLinkCommand);
    map.OnCommand(kProgramLinkCommand, &OVChartWindow::OnCreateProgramLink);
    map.OnUpdate(kProgramLinkCommand, &OVChartWindow::OnUpdateLinkCommand);
    map.OnCommand(kDeleteOffPageCommand, &OVChartWindow::OnDeleteOffPageConnector);
    map.OnUpdate(kDeleteOffPageCommand, &OVChartWindow::OnUpdateDeleteOffPage);
}

bool OVChartWindow::HasPendingConnector() const
{
    const OVDocument* document = GetOVDocument();
    return document && document->HasPendingLink();
}

// Gives the one selected object that may carry a link, or 0. Because it also checks the drawing,
// the document, the modes and the pending connector, a caller that gets an id can use the document
// and drawing directly.
OVObjectId OVChartWindow::LinkableSelection() const
{
    OVDrawing* drawing = GetDrawing();
    if (!drawing || !GetOVDocument() || IsShapeEditing() || IsMasterPage() || HasPendingConnector() ||
        drawing->CountSelected() != 1)
        return 0;
    // The count covers the whole selection, while this filter passes editable objects. A single
    // object that is selected but not editable therefore gives 0.
    const OVObjectId first = drawing->FirstObject(kFilterEditableSelection);
    const OVObjectRecord* record = first ? drawing->GetObject(first) : nullptr;
    return record && CanHaveLink(record->kind) ? first : 0;
}

void OVChartWindow::OnUpdateLinkCommand(CCmdUI* ui)
{
    const UINT id = ui->m_nID;
    if (id == kWebLinkCommand && OnWin32s()) {
        ui->Enable(false);
        // Under Win32s the entry is taken out of the menu altogether. The handle is tested because
        // an update can come without a menu.
        if (ui->m_hMenu)
            ::DeleteMenu(ui->m_hMenu, id, MF_BYCOMMAND);
        return;
    }
    const OVObjectId object = LinkableSelection();
    OVDocument* document = GetOVDocument();
    const OVObjectRecord* record = object ? GetDrawing()->GetObject(object) : nullptr;
    if (!record) {
        ui->Enable(false);
        return;
    }
    OVLinkRecord link = {};
    // Having a link and being able to read it are separate questions. A link that is there but
    // unreadable must not be offered as a new one: it skips the create texts, and all three
    // commands end up disabled.
    const bool hasLink = ObjectLinkLength(*document, *record) != 0;
    const bool readable = hasLink && ReadObjectLink(*document, *record, &link);
    if (!hasLink) {
        ui->Enable(true);
        ui->SetText(id == kOffPageLinkCommand ? kCreateConnectorText
                    : id == kWebLinkCommand   ? kCreateWebText
                                              : kCreateProgramText);
        return;
    }
    // Off-page links have a target drawing; web and program links have 0 there. At most one of the
    // three is true: a web link enables the web command with its Use text and disables the other
    // two.
    const bool connector = readable && link.targetDrawing != 0 && link.kind == OVLinkRecord::kOffPage;
    const bool web = readable && link.targetDrawing == 0 && link.kind == OVLinkRecord::kWeb;
    const bool program = readable && link.targetDrawing == 0 && link.kind == OVLinkRecord::kProgram;
    if (id == kOffPageLinkCommand) {
        ui->Enable(connector);
        if (connector)
            ui->SetText(kUseConnectorText);
    } else if (id == kWebLinkCommand) {
        ui->Enable(web);
        if (web)
            ui->SetText(kUseWebText);
    } else {
        ui->Enable(program);
        if (program)
            ui->SetText(kLaunchProgramText);
    }
}

void OVChartWindow::OnUpdateDeleteOffPage(CCmdUI* ui)
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    bool enable = document && drawing && !IsShapeEditing() && !IsMasterPage() && !HasPendingConnector() &&
                  drawing->CountSelected() == 1;
    if (enable) {
        enable = false;
        // Looks for a link of any kind, so a web or program link enables the command as well. The
        // loop ends at the first object that has one.
        for (OVObjectId id = drawing->FirstObject(kFilterEditableSelection); id != 0 && !enable;
             id = drawing->NextObject(id, kFilterEditableSelection))
            enable = ObjectLinkLength(*document, *drawing->GetObject(id)) != 0;
    }
    ui->Enable(enable);
}

void OVChartWindow::OnCreateOffPageLink()
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    if (!AfxGetMainWnd() || !document || !drawing || HasPendingConnector())
        return;
    const OVObjectId object = drawing->FirstObject(kFilterEditableSelection);
    const OVObjectRecord* record = object ? drawing->GetObject(object) : nullptr;
    if (!record || !CanHaveLink(record->kind))
        return;
    // The command that creates a link also follows an existing one. This comes before the mode
    // test, so an existing link is followed during shape editing and on a master page too.
    if (ObjectLinkLength(*document, *record) != 0) {
        FollowLink(object);
        return;
    }
    if (IsShapeEditing() || IsMasterPage())
        return;
    // The unfinished connector lives in a block of the document, not in this window, so a window
    // on another drawing can finish it in CompletePendingConnector.
    void* pending = document->BeginPendingLink();
    if (!pending)
        return;
    // The target drawing and point stay zero here; the click into the end drawing supplies them.
    OVLinkRecord link = {};
    link.ownerDrawing = drawingNumber_;
    link.symbol = int32_t(object);
    link.kind = OVLinkRecord::kOffPage;
    link.Write(static_cast<uint8_t*>(pending));
    SetViewCursor(kCursorOffPage);
    SetPrompt(kOffPagePrompt);
    // OK opens the end drawing with the connector still pending; Cancel drops it.
    OVShowHierarchyDlg dialog(this, OVShowHierarchyDlg::kPickEnd);
    if (dialog.DoModal() != IDOK && document->HasPendingLink())
        document->DiscardPendingLink();
    // Asks the document rather than the dialog's result, so cursor and prompt are reset whichever
    // way the pending connector went. While it is still pending, both stay to guide the click.
    if (!document->HasPendingLink()) {
        SetViewCursor(kCursorArrow);
        SetPrompt(0);
    }
}

void OVChartWindow::OnCreateWebLink() { CreateExternalLink(OVLinkRecord::kWeb); }

void OVChartWindow::OnCreateProgramLink() { CreateExternalLink(OVLinkRecord::kProgram); }

// Web and program links differ in the dialog and the stored kind; the rest is shared. Cancelling
// the dialog returns before anything is stored.
void OVChartWindow::CreateExternalLink(uint8_t kind)
{
    OVDocument* document = GetOVDocument();
    const OVObjectId object = LinkableSelection();
    OVObjectRecord* record = object ? GetDrawing()->GetObject(object) : nullptr;
    if (!record)
        return;
    // An object holds one link, so an existing one is followed instead of being replaced.
    if (ObjectLinkLength(*document, *record) != 0) {
        FollowLink(object);
        return;
    }
    OVLinkRecord link = {};
    link.ownerDrawing = drawingNumber_;
    link.symbol = int32_t(object);
    link.kind = kind;
    std::string name;
    if (kind == OVLinkRecord::kWeb) {
        OVWWWLinkDlg dialog(GetParentFrame());
        if (dialog.DoModal() != IDOK)
            return;
        name = dialog.GetName();
    } else {
        OVProgramLinkDlg dialog(GetParentFrame());
        if (dialog.DoModal() != IDOK)
            return;
        name = dialog.GetName();
    }
    // At most 254 characters: the name's field keeps its terminator.
    const size_t length = std::min(name.size(), sizeof link.address - 1);
    // A name of 300 characters is cut to 254 and the terminator goes to index 254. Shorter names
    // are copied whole.
    std::memcpy(link.address, name.data(), length);
    link.address[length] = '\0';
    // The record may have moved while the dialog ran.
    record = GetDrawing() ? GetDrawing()->GetObject(object) : nullptr;
    // The object is looked up again by its id, and the link is dropped if it no longer exists.
    if (!record || !StoreObjectLink(*document, *record, &link))
        return;
    // No command is posted for this change, so the document is marked as modified here.
    document->SetModifiedFlag(true);
    InvalidateObject(object);
}

void OVChartWindow::OnDeleteOffPageConnector()
{
    if (!GetDrawing() || IsShapeEditing() || IsMasterPage() || HasPendingConnector())
        return;
    auto* command = new DeleteOffPageConnectorCmd;
    // The command finds its objects from the window given to Init. If Init or PostCommand fails,
    // the command still belongs to this function.
    if (!command->Init(this) || !PostCommand(command))
        delete command;
}

// Second half of OnCreateOffPageLink, run in the window of the end drawing. Returns false when no
// connector is pending, the modes forbid it, or the command fails.
bool OVChartWindow::CompletePendingConnector(VPoint point)
{
    OVDocument* document = GetOVDocument();
    auto* pending = document && document->HasPendingLink() ? static_cast<uint8_t*>(document->GetPendingLink()) : nullptr;
    OVLinkRecord link = {};
    if (!pending || !GetDrawing() || IsShapeEditing() || IsMasterPage() ||
        !link.Read(pending, OVLinkRecord::kStoredSize))
        return false;
    link.targetDrawing = drawingNumber_;
    link.targetV = point.v;
    link.targetH = point.h;
    // The completed record goes back into the document's block before the command is made, since
    // Init is given this window and not the link.
    link.Write(pending);

    if (OVDrawing* source = document->GetDrawing(link.ownerDrawing)) {
        const OVObjectRecord* symbol = source->GetObject(OVObjectId(link.symbol));
        OVChartWindow* window = symbol ? ShowChartWindow(*document, *source) : nullptr;
        // Looked up again because showing a window can move the records, which would leave the
        // earlier pointer stale.
        symbol = source->GetObject(OVObjectId(link.symbol));
        if (window)
            window->SetViewCursor(kCursorArrow);
        if (window && symbol) {
            // Centres the source window on the middle of the symbol: bounds from 100 to 300 down
            // and 40 to 80 across give the point (200, 60).
            const VRect& b = symbol->bounds;
            window->CenterOn(VPoint(int16_t((b.top + b.bottom) / 2), int16_t((b.left + b.right) / 2)),
                             window->GetZoom());
        }
    }
    auto* command = new OffPageConnectorCmd;
    if (!command->Init(this) || !PostCommand(command)) {
        delete command;
        return false;
    }
    return true;
}

// Returns false when there is no object or no readable link. An off-page link that leads nowhere
// still returns true.
bool OVChartWindow::FollowLink(OVObjectId object)
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    const OVObjectRecord* record = drawing && object ? drawing->GetObject(object) : nullptr;
    OVLinkRecord link = {};
    if (!record || !ReadObjectLink(*document, *record, &link))
        return false;
    // Whatever is not an off-page connector goes to the launcher, and its outcome does not change
    // the result.
    if (link.kind != OVLinkRecord::kOffPage) {
        LinkLauncher::Open(m_hWnd, link);
        return true;
    }
    OVDrawing* target = document->GetDrawing(link.targetDrawing);
    if (link.targetDrawing == 0 || !target)
        return true; // a connector whose drawing is gone does nothing
    OVChartWindow* window = ShowChartWindow(*document, *target);
    if (!window)
        return true;
    const VPoint size = target->GetSize();
    // The stored point may lie outside the drawing if its size has changed. With a width of 800,
    // 1000 becomes 800 and -5 becomes 0. The inner max keeps the upper bound from falling below 0,
    // which std::clamp does not allow.
    const VPoint point(std::clamp<int16_t>(link.targetV, 0, std::max<int16_t>(size.v, 0)),
                       std::clamp<int16_t>(link.targetH, 0, std::max<int16_t>(size.h, 0)));
    // Centred at the target window's own zoom.
    window->CenterOn(point, window->GetZoom());
    return true;
}
