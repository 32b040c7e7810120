// Links on a real chart view: the Symbols menu's link items by the kind of
// the selected symbol's link, following off-page connectors at the target
// window's zoom, web and program links through a recording shell seam, the
// pending connector from Show Hierarchy to the click into the end drawing,
// deleting links and the two link dialogs.
#include "ChartViewFixture.h"

#include "commands/DeleteOffPageConnectorCmd.h"
#include "commands/OVProgramLinkDlg.h"
#include "commands/OVShowHierarchyDlg.h"
#include "commands/OVWWWLinkDlg.h"
#include "foundation/VCommandCenter.h"
#include "framework/ModalSeam.h"
#include "framework/ShellSeam.h"
#include "model/OVDataKey.h"
#include "model/OVLinkRecord.h"
#include "model/OVObjectLink.h"
#include "model/VDBAccess.h"
#include "support/FileDialogRecorder.h"
#include "support/MessageBoxRecorder.h"
#include "support/MessagePump.h"
#include "symbols/OVObjectKind.h"
#include "view/LinkLauncher.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

struct ShellCall {
    std::string verb;
    std::string file;
};

// Records what goes to other programs; each answers as told.
class RecordingShell {
public:
    RecordingShell()
    {
        previousExecute_ = ShellSeam::SetShellExecuteHandler(
            [this](HWND, const char* verb, const char* file, const char*, int) -> INT_PTR {
                executed.push_back({verb ? verb : "", file ? file : ""});
                return executeAnswer;
            });
        previousWinExec_ = ShellSeam::SetWinExecHandler([this](const char* commandLine, UINT) -> UINT {
            run.push_back(commandLine ? commandLine : "");
            return winExecAnswer;
        });
        previousBeep_ = ShellSeam::SetBeepHandler([this](UINT type) { beeps.push_back(type); });
    }
    ~RecordingShell()
    {
        ShellSeam::SetShellExecuteHandler(previousExecute_);
        ShellSeam::SetWinExecHandler(previousWinExec_);
        ShellSeam::SetBeepHandler(previousBeep_);
    }

    std::vector<ShellCall> executed;
    std::vector<std::string> run;
    std::vector<UINT> beeps;
    INT_PTR executeAnswer = 42;
    UINT winExecAnswer = 33;

private:
    ShellSeam::ShellExecuteHandler previousExecute_;
    ShellSeam::WinExecHandler previousWinExec_;
    ShellSeam::BeepHandler previousBeep_;
};

// Answers the live dialog of a template; others fail the test.
class LiveDialog {
public:
    LiveDialog(int templateId, std::function<void(HWND)> user)
    {
        previous_ = ModalSeam::SetLiveDialogHandler([this, templateId, user](HWND dialog, int shown) {
            ++shownCount;
            EXPECT_EQ(templateId, shown);
            if (shown == templateId)
                user(dialog);
        });
    }
    ~LiveDialog() { ModalSeam::SetLiveDialogHandler(previous_); }
    int shownCount = 0;

private:
    ModalSeam::LiveDialogHandler previous_;
};

void Press(HWND dialog, int button)
{
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), LPARAM(::GetDlgItem(dialog, button)));
}

void ChooseType(HWND dialog, int index)
{
    HWND combo = ::GetDlgItem(dialog, OVWWWLinkDlg::kTypeCombo);
    ::SendMessageA(combo, CB_SETCURSEL, WPARAM(index), 0);
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(OVWWWLinkDlg::kTypeCombo, CBN_SELCHANGE), LPARAM(combo));
}

std::string Text(HWND dialog, int id)
{
    char text[512] = {};
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

OVLinkRecord Link(uint8_t kind, const char* name, int32_t target = 0, VPoint point = VPoint())
{
    OVLinkRecord link = {};
    link.kind = kind;
    link.targetDrawing = target;
    link.targetV = point.v;
    link.targetH = point.h;
    std::strncpy(link.address, name, sizeof link.address - 1);
    return link;
}

class Links : public ChartViewTest {
protected:
    void SetUp() override
    {
        ChartViewTest::SetUp();
        GetCommandCenter().Init();
        ASSERT_TRUE(NewView());
        SizeFrame(400, 300);
    }
    void TearDown() override
    {
        GetCommandCenter().Init();
        ChartViewTest::TearDown();
    }

    OVObjectId AddSymbol(VRect bounds = VRect(100, 100, 160, 200))
    {
        const OVObjectId id = AddObject(kKindRectangle, bounds);
        Drawing()->SetObjectListed(true, id);
        return id;
    }
    // Gives the symbol of the view's drawing a stored link.
    void SetLink(OVObjectId id, OVLinkRecord link, OVDrawing* drawing = nullptr)
    {
        OVDrawing* in = drawing ? drawing : Drawing();
        link.ownerDrawing = in->GetNumber();
        link.symbol = int32_t(id);
        ASSERT_TRUE(StoreObjectLink(*Document(), *in->GetObject(id), &link));
    }
    std::vector<uint8_t> StoredLink(OVObjectId id, OVDrawing* drawing = nullptr)
    {
        OVDrawing* in = drawing ? drawing : Drawing();
        VDBAccess* fields = Document()->GetFieldsDatabase();
        const uint32_t field = uint32_t(Document()->GetDataKeyField(kKeyOffPageConectors));
        const OVObjectRecord* record = in->GetObject(id);
        std::vector<uint8_t> bytes(fields->GetFieldLength(record->fieldsRecord, field));
        if (!bytes.empty())
            fields->GetField(record->fieldsRecord, field, bytes.data(), uint32_t(bytes.size()));
        return bytes;
    }
    OVLinkRecord ReadLink(OVObjectId id, OVDrawing* drawing = nullptr)
    {
        OVLinkRecord link = {};
        EXPECT_TRUE(ReadObjectLink(*Document(), *(drawing ? drawing : Drawing())->GetObject(id), &link));
        return link;
    }
    // A second drawing of the document, of `size`, with its own chart window.
    OVChartWindow* OpenDrawing(VPoint size, int32_t* number, bool shapeDesign = false)
    {
        *number = Document()->NewDrawing(0, 0, false);
        OVDrawing* drawing = Document()->GetDrawing(*number);
        if (!drawing)
            return nullptr;
        if (shapeDesign)
            drawing->stored.flags |= OVDrawingStoredPart::kShapeDesign;
        drawing->SetSize(size);
        HWND frame = nullptr;
        return dynamic_cast<OVChartWindow*>(drawing->ShowWindow(&frame));
    }
    static void Click(OVChartWindow* view, VPoint document)
    {
        const VPoint client = view->ConvertPoint(document, VModalityHost::kDocument, VModalityHost::kClient);
        const LPARAM at = MAKELPARAM(uint16_t(client.h), uint16_t(client.v));
        ::SendMessageA(view->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageA(view->m_hWnd, WM_LBUTTONUP, 0, at);
        PumpMessages();
        GetCommandCenter().RunPendingCommands();
    }
};

// ---- The menu items ------------------------------------------------------------------

TEST_F(Links, ItemsFollowTheKindOfTheSelectedSymbolsLink)
{
    struct Case {
        const char* name;
        int kind; // -1: no link
        int32_t target;
        // 32904, 35692, 35693 enabled, their texts ("" untouched), 32905 enabled
        bool offPage, web, program;
        const char* offPageText;
        const char* webText;
        const char* programText;
        bool remove;
    };
    const Case cases[] = {
        {"no link", -1, 0, true, true, true, "C&reate Off Page Connector", "Create &WWW Link...",
         "Create &Program Link...", false},
        {"connector", OVLinkRecord::kOffPage, 2, true, false, false, "Use Off Page Connecto&r", "", "", true},
        {"web link", OVLinkRecord::kWeb, 0, false, true, false, "", "Use &WWW Link...", "", true},
        {"program link", OVLinkRecord::kProgram, 0, false, false, true, "", "", "Launch &Program Link", true},
        {"unknown kind", 3, 0, false, false, false, "", "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawing()->SelectAll(false);
        const OVObjectId symbol = AddSymbol();
        if (c.kind >= 0)
            SetLink(symbol, Link(uint8_t(c.kind), "http://example.com", c.target));
        Select({symbol});
        const RecordingUI offPage = Update(OVChartWindow::kOffPageLinkCommand);
        const RecordingUI web = Update(OVChartWindow::kWebLinkCommand);
        const RecordingUI program = Update(OVChartWindow::kProgramLinkCommand);
        EXPECT_EQ(c.offPage ? 1 : 0, offPage.enabled);
        EXPECT_EQ(c.web ? 1 : 0, web.enabled);
        EXPECT_EQ(c.program ? 1 : 0, program.enabled);
        EXPECT_EQ(c.offPageText, offPage.text);
        EXPECT_EQ(c.webText, web.text);
        EXPECT_EQ(c.programText, program.text);
        EXPECT_EQ(c.remove, Enabled(OVChartWindow::kDeleteOffPageCommand));
    }
}

TEST_F(Links, ItemsAreGreyWithoutOneLinkableUnlockedSymbolOrWhileAConnectorIsPending)
{
    const OVObjectId linked = AddSymbol();
    SetLink(linked, Link(OVLinkRecord::kWeb, "http://example.com"));
    const OVObjectId other = AddSymbol(VRect(200, 100, 260, 200));
    const OVObjectId line = AddObject(kKindLine, VRect(300, 100, 340, 200));
    Drawing()->SetObjectListed(true, line);
    const UINT items[] = {OVChartWindow::kOffPageLinkCommand, OVChartWindow::kWebLinkCommand,
                          OVChartWindow::kProgramLinkCommand, OVChartWindow::kDeleteOffPageCommand};
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"nothing selected", [&] { Select({}); }},
        {"two selected", [&] { Select({linked, other}); }},
        {"a kind without links", [&] { Select({line}); }},
        {"locked", [&] {
             Select({linked});
             Record(linked)->flags |= OVObjectRecord::kLocked;
         }},
        {"pending", [&] {
             Record(linked)->flags &= ~OVObjectRecord::kLocked;
             Select({linked});
             ASSERT_NE(nullptr, Document()->BeginPendingLink());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        for (UINT id : items)
            EXPECT_FALSE(Enabled(id)) << id;
    }
    Document()->DiscardPendingLink();
    EXPECT_TRUE(Enabled(OVChartWindow::kWebLinkCommand));
}

// ---- Following a connector ---------------------------------------------------------------

TEST_F(Links, AConnectorCentresItsTargetAtTheTargetWindowsZoom)
{
    int32_t target = 0;
    OVChartWindow* end = OpenDrawing(VPoint(4000, 4000), &target);
    ASSERT_NE(nullptr, end);
    const VPoint point(1500, 1200);
    const OVObjectId symbol = AddSymbol();
    SetLink(symbol, Link(OVLinkRecord::kOffPage, "", target, point));
    const struct {
        UINT command;
        int zoom;
    } zooms[] = {{OVChartWindow::kZoom50Command, 50}, {OVChartWindow::kZoom100Command, 100},
                 {OVChartWindow::kZoom200Command, 200}};
    for (const auto& z : zooms) {
        SCOPED_TRACE(z.zoom);
        end->OnZoomPreset(z.command);
        ASSERT_EQ(z.zoom, end->GetZoom());
        end->ScrollToDevicePoint(POINT{0, 0});
        ASSERT_TRUE(view_->FollowLink(symbol));
        RECT client;
        ::GetClientRect(end->m_hWnd, &client);
        const VPoint shown = end->ConvertPoint(point, VModalityHost::kDocument, VModalityHost::kClient);
        EXPECT_NEAR(client.right / 2, shown.h, 2);
        EXPECT_NEAR(client.bottom / 2, shown.v, 2);
    }
}

TEST_F(Links, AConnectorPastItsDrawingShowsTheDrawingsCorner)
{
    int32_t target = 0;
    OVChartWindow* end = OpenDrawing(VPoint(3000, 3000), &target);
    ASSERT_NE(nullptr, end);
    const OVObjectId symbol = AddSymbol();
    SetLink(symbol, Link(OVLinkRecord::kOffPage, "", target, VPoint(30000, 30000)));
    end->OnZoomPreset(OVChartWindow::kZoom200Command);
    ASSERT_TRUE(view_->FollowLink(symbol));
    RECT client;
    ::GetClientRect(end->m_hWnd, &client);
    const VPoint corner = end->ConvertPoint(VPoint(3000, 3000), VModalityHost::kDocument, VModalityHost::kClient);
    EXPECT_GE(corner.h, 0);
    EXPECT_LE(corner.h, client.right);
    EXPECT_GE(corner.v, 0);
    EXPECT_LE(corner.v, client.bottom);
}

TEST_F(Links, AConnectorWhoseDrawingIsGoneDoesNothing)
{
    RecordingShell shell;
    const OVObjectId symbol = AddSymbol();
    SetLink(symbol, Link(OVLinkRecord::kOffPage, "", 999, VPoint(10, 10)));
    EXPECT_TRUE(view_->FollowLink(symbol));
    EXPECT_TRUE(shell.executed.empty());
    EXPECT_TRUE(shell.beeps.empty());
}

// ---- Web and program links ---------------------------------------------------------------

TEST_F(Links, AWebLinkIsOpenedByTheShellAndNeverRunAsACommand)
{
    struct Case {
        const char* address;
        bool opened;
    };
    const Case cases[] = {
        {"http://example.com/page", true},
        {"https://example.com", true},
        {"FTP://ftp.example.com", true},
        {"mailto:info@example.com", true},
        {"C:\\x.exe", false},
        {"cmd /c del C:\\*.*", false},
        {"http://example.com/a b", false},
        {"file://C:/x.exe", false},
        {"http://", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        RecordingShell shell;
        shell.executeAnswer = 2; // even a failed open never becomes a command line
        const OVObjectId symbol = AddSymbol();
        SetLink(symbol, Link(OVLinkRecord::kWeb, c.address));
        ASSERT_TRUE(view_->FollowLink(symbol));
        EXPECT_TRUE(shell.run.empty());
        ASSERT_EQ(c.opened ? 1u : 0u, shell.executed.size());
        if (c.opened) {
            EXPECT_EQ("open", shell.executed[0].verb);
            EXPECT_EQ(c.address, shell.executed[0].file);
        }
        EXPECT_EQ(std::vector<UINT>{MB_ICONQUESTION}, shell.beeps) << "refused or failed, the question beep";
    }
}

TEST_F(Links, AnOpenedWebLinkMakesNoSound)
{
    RecordingShell shell;
    const OVObjectId symbol = AddSymbol();
    SetLink(symbol, Link(OVLinkRecord::kWeb, "http://example.com"));
    Select({symbol});
    Command(OVChartWindow::kWebLinkCommand);
    ASSERT_EQ(1u, shell.executed.size());
    EXPECT_TRUE(shell.beeps.empty());
    EXPECT_TRUE(shell.run.empty());
}

TEST_F(Links, AProgramLinkRunsOnlyAfterYesToItsStoredName)
{
    const char* name = "C:\\Tools\\report.exe";
    const OVObjectId symbol = AddSymbol();
    SetLink(symbol, Link(OVLinkRecord::kProgram, name));
    {
        SCOPED_TRACE("No");
        RecordingShell shell;
        MessageBoxRecorder boxes(IDNO);
        ASSERT_TRUE(view_->FollowLink(symbol));
        ASSERT_EQ(1u, boxes.Count());
        EXPECT_NE(std::string::npos, boxes.Last().text.find(name));
        EXPECT_EQ(UINT(MB_YESNO), boxes.Last().style & MB_TYPEMASK);
        EXPECT_EQ(UINT(MB_DEFBUTTON2), boxes.Last().style & MB_DEFMASK) << "No is the default";
        EXPECT_TRUE(shell.executed.empty());
        EXPECT_TRUE(shell.run.empty());
    }
    {
        SCOPED_TRACE("Yes, opened");
        RecordingShell shell;
        MessageBoxRecorder boxes(IDYES);
        ASSERT_TRUE(view_->FollowLink(symbol));
        ASSERT_EQ(1u, shell.executed.size());
        EXPECT_EQ(name, shell.executed[0].file);
        EXPECT_TRUE(shell.run.empty()) << "run only when the open fails";
        EXPECT_TRUE(shell.beeps.empty());
    }
    {
        SCOPED_TRACE("Yes, the open fails");
        RecordingShell shell;
        shell.executeAnswer = 2;
        MessageBoxRecorder boxes(IDYES);
        ASSERT_TRUE(view_->FollowLink(symbol));
        EXPECT_EQ(std::vector<std::string>{name}, shell.run);
        EXPECT_TRUE(shell.beeps.empty());
    }
    {
        SCOPED_TRACE("Yes, nothing works");
        RecordingShell shell;
        shell.executeAnswer = 2;
        shell.winExecAnswer = 2;
        MessageBoxRecorder boxes(IDYES);
        ASSERT_TRUE(view_->FollowLink(symbol));
        EXPECT_EQ(std::vector<UINT>{MB_ICONQUESTION}, shell.beeps);
    }
}

TEST_F(Links, ALinkOfAnUnknownKindIsRefused)
{
    RecordingShell shell;
    const OVObjectId symbol = AddSymbol();
    SetLink(symbol, Link(3, "C:\\x.exe"));
    ASSERT_TRUE(view_->FollowLink(symbol));
    EXPECT_TRUE(shell.executed.empty());
    EXPECT_TRUE(shell.run.empty());
    EXPECT_EQ(std::vector<UINT>{MB_ICONQUESTION}, shell.beeps);
}

std::vector<HINSTANCE>& GameStarts()
{
    static std::vector<HINSTANCE> starts;
    return starts;
}

TEST_F(Links, TheGamesNameInCapitalsStartsTheGameThenGoesTheUsualWay)
{
    GameStarts().clear();
    const auto previous = LinkLauncher::SetHiddenGameStarter([](HINSTANCE instance) { GameStarts().push_back(instance); });
    RecordingShell shell;
    shell.executeAnswer = 2;
    shell.winExecAnswer = 2;
    MessageBoxRecorder boxes(IDYES);
    const OVObjectId symbol = AddSymbol();
    SetLink(symbol, Link(OVLinkRecord::kProgram, "PINDRAKE"));
    ASSERT_TRUE(view_->FollowLink(symbol));
    LinkLauncher::SetHiddenGameStarter(previous);
    ASSERT_EQ(1u, GameStarts().size());
    EXPECT_NE(nullptr, GameStarts()[0]);
    EXPECT_EQ(1u, boxes.Count()) << "asked as any other program link";
    EXPECT_EQ(1u, shell.executed.size());
    EXPECT_EQ(std::vector<std::string>{"PINDRAKE"}, shell.run);
    EXPECT_EQ(std::vector<UINT>{MB_ICONQUESTION}, shell.beeps);
}

// ---- Making an off-page connector ------------------------------------------------------

TEST_F(Links, CancelInShowHierarchyLeavesNothingPending)
{
    const OVObjectId symbol = AddSymbol();
    Select({symbol});
    int cursor = 0;
    UINT prompt = 0;
    bool pickEnd = false;
    LiveDialog dialog(OVShowHierarchyDlg::kTemplateId, [&](HWND shown) {
        cursor = view_->GetViewCursor();
        prompt = view_->GetPromptId();
        pickEnd = (::GetWindowLongA(::GetDlgItem(shown, OVShowHierarchyDlg::kPickEndPrompt), GWL_STYLE) & WS_VISIBLE) != 0;
        EXPECT_TRUE(Document()->HasPendingLink());
        Press(shown, IDCANCEL);
    });
    Command(OVChartWindow::kOffPageLinkCommand);
    EXPECT_EQ(1, dialog.shownCount);
    EXPECT_EQ(OVChartWindow::kCursorOffPage, cursor);
    EXPECT_EQ(OVChartWindow::kOffPagePrompt, prompt);
    EXPECT_TRUE(pickEnd) << "Show Hierarchy in its pick-end mode";
    EXPECT_FALSE(Document()->HasPendingLink());
    EXPECT_TRUE(StoredLink(symbol).empty());
    EXPECT_TRUE(Enabled(OVChartWindow::kOffPageLinkCommand));
}

TEST_F(Links, AClickInTheEndDrawingStoresTheConnectorUndoneAndRedone)
{
    Drawing()->SetSize(VPoint(3000, 3000));
    view_->SetScrollSizeForZoom();
    const OVObjectId symbol = AddSymbol(VRect(1000, 1200, 1060, 1300));
    const int32_t source = view_->GetDrawingNumber();
    int32_t target = 0;
    OVChartWindow* end = OpenDrawing(VPoint(2000, 2000), &target);
    ASSERT_NE(nullptr, end);
    end->OnZoomPreset(OVChartWindow::kZoom200Command);
    Select({symbol});
    {
        LiveDialog dialog(OVShowHierarchyDlg::kTemplateId, [&](HWND shown) { Press(shown, IDOK); });
        Command(OVChartWindow::kOffPageLinkCommand);
    }
    ASSERT_TRUE(Document()->HasPendingLink()) << "OK leaves the connector pending";
    EXPECT_FALSE(Enabled(OVChartWindow::kOffPageLinkCommand));

    const VPoint at(120, 150);
    Click(end, at);
    EXPECT_FALSE(Document()->HasPendingLink());
    const OVLinkRecord link = ReadLink(symbol);
    EXPECT_EQ(source, link.ownerDrawing);
    EXPECT_EQ(int32_t(symbol), link.symbol);
    EXPECT_EQ(target, link.targetDrawing);
    EXPECT_EQ(at.v, link.targetV);
    EXPECT_EQ(at.h, link.targetH);
    EXPECT_EQ(OVLinkRecord::kOffPage, link.kind);
    // The source symbol is centred in its own window.
    RECT client;
    ::GetClientRect(view_->m_hWnd, &client);
    const VPoint centre = view_->ConvertPoint(VPoint(1030, 1250), VModalityHost::kDocument, VModalityHost::kClient);
    EXPECT_NEAR(client.right / 2, centre.h, 2);
    EXPECT_NEAR(client.bottom / 2, centre.v, 2);
    EXPECT_EQ(OVChartWindow::kCursorArrow, end->GetViewCursor());
    const std::vector<uint8_t> stored = StoredLink(symbol);
    ASSERT_EQ(272u, stored.size());

    ASSERT_TRUE(GetCommandCenter().Undo(end));
    EXPECT_TRUE(StoredLink(symbol).empty()) << "Undo takes the badge away";
    ASSERT_TRUE(GetCommandCenter().Redo(end));
    EXPECT_EQ(stored, StoredLink(symbol)) << "Redo brings it back";
}

TEST_F(Links, AClickInAShapeDrawingBeepsAndTheConnectorStaysPending)
{
    const OVObjectId symbol = AddSymbol();
    int32_t shape = 0;
    OVChartWindow* editor = OpenDrawing(VPoint(600, 600), &shape, true);
    ASSERT_NE(nullptr, editor);
    ASSERT_TRUE(editor->IsShapeEditing());
    Select({symbol});
    {
        LiveDialog dialog(OVShowHierarchyDlg::kTemplateId, [&](HWND shown) { Press(shown, IDOK); });
        Command(OVChartWindow::kOffPageLinkCommand);
    }
    ASSERT_TRUE(Document()->HasPendingLink());
    RecordingShell shell;
    Click(editor, VPoint(300, 300));
    EXPECT_EQ(1u, shell.beeps.size());
    EXPECT_TRUE(Document()->HasPendingLink());
    EXPECT_TRUE(StoredLink(symbol).empty());
    Document()->DiscardPendingLink();
}

// ---- Deleting links ---------------------------------------------------------------------

TEST_F(Links, DeleteTakesOnlyTheLinkOfTheLinkedSymbolAndUndoRestoresItsBytes)
{
    const OVObjectId first = AddSymbol();
    const OVObjectId linked = AddSymbol(VRect(200, 100, 260, 200));
    const OVObjectId third = AddSymbol(VRect(300, 100, 360, 200));
    SetLink(linked, Link(OVLinkRecord::kProgram, "C:\\Tools\\report.exe"));
    const std::vector<uint8_t> before = StoredLink(linked);
    ASSERT_EQ(272u, before.size());
    Select({first, linked, third});
    auto* command = new DeleteOffPageConnectorCmd;
    ASSERT_TRUE(command->Init(view_));
    ASSERT_TRUE(view_->PostCommand(command));
    Settle();
    ASSERT_EQ(1u, command->GetEntries().size());
    EXPECT_TRUE(StoredLink(linked).empty());
    EXPECT_TRUE(StoredLink(first).empty());
    EXPECT_TRUE(StoredLink(third).empty());
    ASSERT_TRUE(GetCommandCenter().Undo(view_));
    EXPECT_EQ(before, StoredLink(linked));
    EXPECT_TRUE(StoredLink(first).empty());
    ASSERT_TRUE(GetCommandCenter().Redo(view_));
    EXPECT_TRUE(StoredLink(linked).empty());
}

TEST_F(Links, TheMenusDeleteItemEmptiesTheSelectedLink)
{
    const OVObjectId symbol = AddSymbol();
    SetLink(symbol, Link(OVLinkRecord::kWeb, "http://example.com"));
    Select({symbol});
    Command(OVChartWindow::kDeleteOffPageCommand);
    EXPECT_TRUE(StoredLink(symbol).empty());
    EXPECT_TRUE(Enabled(OVChartWindow::kWebLinkCommand));
    EXPECT_FALSE(Enabled(OVChartWindow::kDeleteOffPageCommand));
}

// ---- The link dialogs --------------------------------------------------------------------

TEST_F(Links, TheWebDialogOffersTheTypesDefaultAddressUntilOneIsTyped)
{
    {
        SCOPED_TRACE("mailto: before typing");
        std::string shownAddress;
        LiveDialog dialog(OVWWWLinkDlg::kTemplateId, [&](HWND shown) {
            HWND combo = ::GetDlgItem(shown, OVWWWLinkDlg::kTypeCombo);
            EXPECT_EQ(3, ::SendMessageA(combo, CB_GETCOUNT, 0, 0));
            EXPECT_EQ(0, ::SendMessageA(combo, CB_GETCURSEL, 0, 0));
            EXPECT_EQ(OVWWWLinkDlg::kDefaultAddresses[0], Text(shown, OVWWWLinkDlg::kAddressEdit));
            ChooseType(shown, 1);
            shownAddress = Text(shown, OVWWWLinkDlg::kAddressEdit);
            Press(shown, IDOK);
        });
        OVWWWLinkDlg link(view_->GetParentFrame());
        ASSERT_EQ(IDOK, link.DoModal());
        EXPECT_EQ(OVWWWLinkDlg::kDefaultAddresses[1], shownAddress);
        EXPECT_EQ(std::string("mailto:") + OVWWWLinkDlg::kDefaultAddresses[1], link.GetName());
    }
    {
        SCOPED_TRACE("mailto: after typing");
        LiveDialog dialog(OVWWWLinkDlg::kTemplateId, [&](HWND shown) {
            ::SetDlgItemTextA(shown, OVWWWLinkDlg::kAddressEdit, "someone@example.org");
            ChooseType(shown, 1);
            EXPECT_EQ("someone@example.org", Text(shown, OVWWWLinkDlg::kAddressEdit));
            Press(shown, IDOK);
        });
        OVWWWLinkDlg link(view_->GetParentFrame());
        ASSERT_EQ(IDOK, link.DoModal());
        EXPECT_EQ("mailto:someone@example.org", link.GetName());
    }
}

TEST_F(Links, AnAddressWithASpaceIsRefusedAndTheDialogStaysOpen)
{
    MessageBoxRecorder boxes(IDOK);
    OVWWWLinkDlg* opened = nullptr;
    std::string nameAfterRefusal = "?";
    LiveDialog dialog(OVWWWLinkDlg::kTemplateId, [&](HWND shown) {
        ::SetDlgItemTextA(shown, OVWWWLinkDlg::kAddressEdit, "www.example .com");
        Press(shown, IDOK);
        nameAfterRefusal = opened->GetName();
        Press(shown, IDCANCEL);
    });
    OVWWWLinkDlg link(view_->GetParentFrame());
    opened = &link;
    EXPECT_EQ(IDCANCEL, link.DoModal());
    ASSERT_EQ(1u, boxes.Count());
    EXPECT_EQ("Illegal character in address.", boxes.Last().text);
    EXPECT_EQ("URL Error", boxes.Last().caption);
    EXPECT_EQ(UINT(MB_ICONQUESTION), boxes.Last().style & MB_ICONMASK);
    EXPECT_EQ("", nameAfterRefusal) << "the refused OK took nothing";
    EXPECT_EQ("", link.GetName());
}

TEST_F(Links, TheWebItemStoresTheTypedAddressAsAWebLink)
{
    LiveDialog dialog(OVWWWLinkDlg::kTemplateId, [&](HWND shown) {
        ::SetDlgItemTextA(shown, OVWWWLinkDlg::kAddressEdit, "www.example.com/b");
        Press(shown, IDOK);
    });
    const OVObjectId symbol = AddSymbol();
    Select({symbol});
    Command(OVChartWindow::kWebLinkCommand);
    const OVLinkRecord link = ReadLink(symbol);
    EXPECT_EQ(OVLinkRecord::kWeb, link.kind);
    EXPECT_EQ(0, link.targetDrawing);
    EXPECT_EQ(view_->GetDrawingNumber(), link.ownerDrawing);
    EXPECT_EQ(int32_t(symbol), link.symbol);
    EXPECT_STREQ("http://www.example.com/b", link.address);
    EXPECT_EQ("Use &WWW Link...", Update(OVChartWindow::kWebLinkCommand).text);
}

TEST_F(Links, AFullProgramNameKeepsItsTerminatorAndTheKind)
{
    const std::string name(300, 'p');
    LiveDialog dialog(OVProgramLinkDlg::kTemplateId, [&](HWND shown) {
        ::SetDlgItemTextA(shown, OVProgramLinkDlg::kNameEdit, name.c_str());
        Press(shown, IDOK);
    });
    const OVObjectId symbol = AddSymbol();
    Select({symbol});
    Command(OVChartWindow::kProgramLinkCommand);
    const std::vector<uint8_t> stored = StoredLink(symbol);
    ASSERT_EQ(272u, stored.size());
    EXPECT_EQ(OVLinkRecord::kProgram, stored[271]) << "the kind byte is not overwritten";
    EXPECT_EQ(0, stored[16 + 254]) << "the name ends inside its field";
    EXPECT_EQ(std::string(254, 'p'), std::string(reinterpret_cast<const char*>(stored.data() + 16)));
}

TEST_F(Links, BrowsePutsTheChosenFileIntoTheNameAndCancelStoresNothing)
{
    FileDialogRecorder files;
    files.QueuePath("C:\\Programs\\tool.exe");
    std::string shownName;
    LiveDialog dialog(OVProgramLinkDlg::kTemplateId, [&](HWND shown) {
        Press(shown, OVProgramLinkDlg::kBrowseButton);
        shownName = Text(shown, OVProgramLinkDlg::kNameEdit);
        Press(shown, IDCANCEL);
    });
    const OVObjectId symbol = AddSymbol();
    Select({symbol});
    Command(OVChartWindow::kProgramLinkCommand);
    ASSERT_EQ(1u, files.Count());
    EXPECT_TRUE(files.Last().open);
    EXPECT_EQ("C:\\Programs\\tool.exe", shownName);
    EXPECT_TRUE(StoredLink(symbol).empty());
}

} // namespace
