// The Preferences sheet in the running program: Ctrl+M and the master
// page's Options open it, F1 opens each page's help, and each page shows and
// stores the document's settings through the live sheet: grid values and
// their units (values that would not fit a 16-bit point step are refused),
// tab stops in the Layout page's unit, the look of symbol numbers (kept
// through save and reopen), the master-page labels and formats and the node
// connectors. OK applies every page that was shown, Cancel none.
#include "ShellFixture.h"

#include "foundation/VCommandCenter.h"
#include "framework/AfxProfile.h"
#include "framework/CDocManager.h"
#include "framework/Clock.h"
#include "framework/CFrameWnd.h"
#include "framework/CMDIChildWnd.h"
#include "framework/ModalSeam.h"
#include "framework/ShellSeam.h"
#include "model/OVDataKey.h"
#include "model/OVDocDefaults.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVFieldStyle.h"
#include "model/OVLabelTable.h"
#include "model/OVMasterPage.h"
#include "model/OVNumberFormat.h"
#include "model/VDBAccess.h"
#include "shell/HelpTopics.h"
#include "shell/OVMainFrame.h"
#include "shell/PreferenceDialog.h"
#include "support/FileDialogRecorder.h"
#include "support/LoopInput.h"
#include "support/MessageBoxRecorder.h"
#include "symbols/OVLineCrossing.h"
#include "symbols/OVLinePointBlock.h"
#include "symbols/OVObjectKind.h"
#include "view/OVChartWindow.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Tests the sheet through real window messages. A handler given to ModalSeam receives the sheet's
// window while it is open, shows pages by index, works their controls and presses a button; the
// expectations then look at the document, its defaults, its labels or the profile. Two ways lead
// in: one builds the dialog directly, the other sends a key or command through the program's loop.
// Showing a page matters, because a page that was never shown is expected to leave its settings
// alone. Settings are seeded directly in the defaults before the sheet opens, so a test must write
// them before its run.
constexpr UINT kMasterOptionsCommand = kCmdMasterOptions;
constexpr UINT kMasterPageLayoutCommand = kCmdMasterPageLayout;

// Holds a started program and borrowed pointers into it. The pointers are set in SetUp and are
// good until TearDown closes the program, so nothing here deletes them.
class PreferencesSheet : public ::testing::Test {
protected:
    // Each lookup uses the one before it, so a failed step ends SetUp with a fatal failure and the
    // test body does not run on null pointers.
    void SetUp() override
    {
        ASSERT_TRUE(program.Start());
        frame = dynamic_cast<OVMainFrame*>(program.app->m_pMainWnd);
        ASSERT_TRUE(frame);
        document = dynamic_cast<OVDocument*>(frame->GetActiveDocument());
        ASSERT_TRUE(document);
        view = document->GetFirstChartView();
        ASSERT_TRUE(view);
        defaults = document->GetDefaults();
        ASSERT_TRUE(defaults);
    }
    void TearDown() override
    {
        // Most runs leave the document modified, so closing can ask about saving. The recorder is
        // given IDNO for that and has to exist before the program closes, or a real box could wait
        // for a user.
        MessageBoxRecorder boxes(IDNO);
        program.CloseAndRun();
    }

    // Runs the sheet for the document; `user` drives the live sheet.
    INT_PTR Run(const std::function<void(HWND)>& user, bool masterPageFirst = false)
    {
        // The dialog lives on this stack frame, and `sheet` points at it just for the time of
        // DoModal. Handlers use `sheet` to reach page objects that a window handle cannot give
        // them.
        PreferenceDialog dialog(document, view, nullptr, 0, masterPageFirst);
        sheet = &dialog;
        // Setting a handler returns the one before it, which is put back after the run so that a
        // later sheet does not call into a finished test's lambda.
        auto previous = ModalSeam::SetLiveSheetHandler(user);
        const INT_PTR result = dialog.DoModal();
        ModalSeam::SetLiveSheetHandler(previous);
        sheet = nullptr;
        return result;
    }
    // Runs the sheet through the program's own route (a key or a command)
    // and answers what `user` saw.
    void Through(const std::function<void()>& route, const std::function<void(HWND)>& user)
    {
        // Without this flag a route that opens no sheet would skip the expectations inside `user`
        // unnoticed.
        bool ran = false;
        auto previous = ModalSeam::SetLiveSheetHandler([&](HWND window) {
            ran = true;
            user(window);
        });
        route();
        ModalSeam::SetLiveSheetHandler(previous);
        EXPECT_TRUE(ran) << "the sheet opened";
    }

    // Pages by their place in the sheet; switching makes a page.
    static HWND Page(HWND window, int index)
    {
        ::SendMessageA(window, PSM_SETCURSEL, WPARAM(index), 0);
        // The handle stays usable after another page is shown, since a property sheet hides the
        // old page and does not destroy it. Tests rely on this to read one page while another is
        // in front.
        return PropSheet_GetCurrentPageHwnd(window);
    }
    static std::string Text(HWND page, int id)
    {
        // Room for 299 characters and the terminator; longer text would come back cut.
        char text[300] = {};
        ::GetDlgItemTextA(page, id, text, sizeof text);
        return text;
    }
    static void SetText(HWND page, int id, const char* text) { ::SetDlgItemTextA(page, id, text); }
    // A click on a check box or radio button, as the mouse gives it.
    static void Click(HWND page, int id) { ::SendMessageA(::GetDlgItem(page, id), BM_CLICK, 0, 0); }
    static bool Checked(HWND page, int id) { return ::IsDlgButtonChecked(page, id) == BST_CHECKED; }
    static bool Enabled(HWND page, int id) { return ::IsWindowEnabled(::GetDlgItem(page, id)) != FALSE; }
    static int Selection(HWND page, int id) { return int(::SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0)); }
    // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE that a user's choice would
    // cause is sent by hand. Without it the page would not react to the new selection.
    static void Select(HWND page, int id, int index)
    {
        ::SendDlgItemMessageA(page, id, CB_SETCURSEL, WPARAM(index), 0);
        ::SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(::GetDlgItem(page, id)));
    }
    // PropSheet_PressButton only posts its message, so the queue has to be emptied before the
    // press takes effect.
    static void Ok(HWND window)
    {
        PropSheet_PressButton(window, PSBTN_OK);
        Settle(window);
    }
    static void Cancel(HWND window)
    {
        PropSheet_PressButton(window, PSBTN_CANCEL);
        Settle(window);
    }
    static void Settle(HWND window)
    {
        MSG message;
        // The count bounds the loop: a window that keeps asking for paint would otherwise supply
        // messages without end.
        for (int n = 0; n < 500 && ::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++n) {
            // The sheet can be destroyed by a message handled here, hence the IsWindow test in
            // every round. A true answer from PropSheet_IsDialogMessage means the message was
            // already dispatched, and dispatching it again would handle it twice.
            if (::IsWindow(window) && PropSheet_IsDialogMessage(window, &message))
                continue;
            ::TranslateMessage(&message);
            ::DispatchMessageA(&message);
        }
    }
    // Reads the titles from the tab control itself, so the result shows the order on screen and
    // not the order of any table in the program.
    static std::vector<std::string> Tabs(HWND window)
    {
        std::vector<std::string> tabs;
        HWND tab = PropSheet_GetTabControl(window);
        const int count = int(::SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[64] = {};
            TCITEMA item = {};
            item.mask = TCIF_TEXT;
            // The control copies the title into this buffer, which is cleared for each tab so that
            // a failed call gives an empty name and not the previous one.
            item.pszText = text;
            item.cchTextMax = sizeof text;
            ::SendMessageA(tab, TCM_GETITEMA, WPARAM(i), reinterpret_cast<LPARAM>(&item));
            tabs.push_back(text);
        }
        return tabs;
    }
    static std::string Caption(HWND window)
    {
        char text[64] = {};
        ::GetWindowTextA(window, text, sizeof text);
        return text;
    }

    VDBAccess* Fields() const { return document->GetFieldsDatabase(); }
    // Field numbers are asked of the document on each call; a second document needs its own
    // lookup, as the save and reopen test does.
    uint32_t NumberField() const { return uint32_t(document->GetDataKeyField(kKeySymbolNumber)); }

    ShellProgram program;
    OVMainFrame* frame = nullptr;
    OVDocument* document = nullptr;
    OVChartWindow* view = nullptr;
    OVDocDefaults* defaults = nullptr;
    // Null except while Run is active. Handlers passed to Through must not use it, because there
    // the program makes the dialog itself.
    PreferenceDialog* sheet = nullptr;
};

// These positions hold only for a sheet opened in its normal order. With the master page first,
// that page is 0, Layout, Options and Numbering move up by one, and Node Options stays at 4.
enum PageIndex { kLayout = 0, kOptions = 1, kNumbering = 2, kMasterPage = 3, kNodes = 4 };

const std::vector<std::string> kPagesInOrder = {"Layout", "Options", "Numbering", "Master Page Options",
                                                "Node Options"};

// ---- Opening ---------------------------------------------------------------

TEST_F(PreferencesSheet, CtrlMOpensTheFivePagesInOrderOverTheMainWindow)
{
    std::string caption;
    std::vector<std::string> tabs;
    HWND owner = nullptr;
    bool mainEnabled = true;
    // The key goes to the chart view and through the program's loop, so the accelerator handling
    // is tested along with the sheet.
    Through([&] { PressKeyThroughLoop(*program.app, view->m_hWnd, 'M', kLoopControl); },
            [&](HWND window) {
                caption = Caption(window);
                tabs = Tabs(window);
                owner = ::GetWindow(window, GW_OWNER);
                // The window state has to be taken while the sheet is open; after the route
                // returns, the main window is expected to be enabled again.
                mainEnabled = ::IsWindowEnabled(frame->m_hWnd) != FALSE;
            });
    EXPECT_EQ("Preferences", caption);
    EXPECT_EQ(kPagesInOrder, tabs);
    EXPECT_EQ(frame->m_hWnd, owner);
    EXPECT_FALSE(mainEnabled) << "modal";
    EXPECT_TRUE(::IsWindowEnabled(frame->m_hWnd));
}

// The master page has to be the active view before its Options command is posted, so the test
// first switches to the master page layout and checks that it arrived.
TEST_F(PreferencesSheet, TheMasterPageOptionsOpenTheSheetOnItsPage)
{
    ::PostMessageA(frame->m_hWnd, WM_COMMAND, MAKEWPARAM(kMasterPageLayoutCommand, 0), 0);
    PumpThroughLoop(*program.app);
    // The first pump delivers the posted command, this call runs what is pending in the command
    // center, and the second pump delivers messages that followed from it.
    GetCommandCenter().RunPendingCommands();
    PumpThroughLoop(*program.app);
    CMDIChildWnd* child = frame->MDIGetActive();
    auto* master = child ? dynamic_cast<OVChartWindow*>(child->GetActiveView()) : nullptr;
    ASSERT_TRUE(master && master->IsMasterPage());
    std::vector<std::string> tabs;
    int active = -1;
    Through(
        [&] {
            ::PostMessageA(frame->m_hWnd, WM_COMMAND, MAKEWPARAM(kMasterOptionsCommand, 0), 0);
            PumpThroughLoop(*program.app);
        },
        [&](HWND window) {
            tabs = Tabs(window);
            // The page's window is turned back into its place in the sheet, so 0 shows that the
            // page in front is also the first tab.
            active = PropSheet_HwndToIndex(window, PropSheet_GetCurrentPageHwnd(window));
        });
    // Master Page Options moves to the front and the other four keep their order among themselves.
    EXPECT_EQ((std::vector<std::string>{"Master Page Options", "Layout", "Options", "Numbering", "Node Options"}),
              tabs);
    EXPECT_EQ(0, active);
}

// One request to WinHelp as the seam saw it, with the keyword left empty when the command carries
// none.
struct HelpCall {
    UINT command;
    std::string keyword;
};

TEST_F(PreferencesSheet, F1OpensTheHelpOfThePageShown)
{
    // The module path and a small help file share the test's own folder, so the result does not
    // depend on help installed on the machine.
    SetHelpModulePath(program.folder.File("orvanta.exe"));
    std::ofstream(program.folder.File("Orvanta.hlp")) << "help";
    std::vector<HelpCall> calls;
    auto previous = ShellSeam::SetWinHelpHandler([&](HWND, const char*, UINT command, ULONG_PTR data) {
        // For HELP_KEY the data is a pointer to a string, for other commands it may be a plain
        // number, so it is read as text in that one case. The text is copied because the pointer
        // need not outlive the call.
        calls.push_back({command, command == HELP_KEY && data ? reinterpret_cast<const char*>(data) : ""});
        return TRUE;
    });
    struct Case {
        bool masterPageFirst;
        std::vector<int> contexts;
    };
    // The context belongs to the page, not to its position: 32 is at index 3 in the normal order
    // and at index 0 with the master page first.
    for (const Case& c : {Case{false, {31, 34, 33, 32, 17}}, Case{true, {32, 31, 34, 33, 17}}}) {
        calls.clear();
        Run(
            [&](HWND window) {
                for (int index = 0; index < 5; ++index) {
                    // Asked for on a control of the page, as F1 asks.
                    HWND page = Page(window, index);
                    // The first child control of the page gets WM_HELP. Default window processing
                    // passes that message up to the parent, which is how it reaches the page.
                    HWND control = ::GetWindow(page, GW_CHILD);
                    HELPINFO info = {sizeof info, HELPINFO_WINDOW, ::GetDlgCtrlID(control), control, 0, {0, 0}};
                    ::SendMessageA(control, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
                }
            },
            c.masterPageFirst);
        // One call per page is required here before the loop below indexes the list, which would
        // otherwise read past its end.
        ASSERT_EQ(5u, calls.size()) << c.masterPageFirst;
        for (int index = 0; index < 5; ++index) {
            std::string keyword;
            // The expected command and keyword come from the same topic lookup the program offers,
            // so this checks that each page asks for its own context and not the wording of the
            // topics.
            const UINT command = GetHelpTopic(c.contexts[size_t(index)], keyword);
            EXPECT_EQ(command, calls[size_t(index)].command) << index;
            EXPECT_EQ(keyword, calls[size_t(index)].keyword) << index;
        }
        // This dialog is never run: the contexts must be known without any page having been made.
        PreferenceDialog dialog(document, view, nullptr, 0, c.masterPageFirst);
        for (int index = 0; index < 5; ++index)
            EXPECT_EQ(c.contexts[size_t(index)], dialog.HelpContext(index));
    }
    ShellSeam::SetWinHelpHandler(previous);
    SetHelpModulePath("");
}

// ---- Layout ------------------------------------------------------------------

TEST_F(PreferencesSheet, GridValuesAreShownInTheUnitAndStoredInPoints)
{
    // Unit 1 is inches, and the defaults hold points at 72 to the inch: 18 points show as 0.25,
    // and 0.5 typed is stored as 36.
    defaults->measurementUnit = 1;
    defaults->gridHeight = 18;
    defaults->gridWidth = 18;
    std::string shown, centimeters, pixels;
    EXPECT_EQ(IDOK, Run([&](HWND window) {
        HWND page = Page(window, kLayout);
        shown = Text(page, DocLayoutPage::kGridHeight);
        SetText(page, DocLayoutPage::kGridHeight, "0.5");
        SetText(page, DocLayoutPage::kGridWidth, "0.5");
        Ok(window);
    }));
    EXPECT_EQ("0.250000", shown);
    EXPECT_EQ(36, defaults->gridHeight);
    EXPECT_EQ(36, defaults->gridWidth);
    EXPECT_EQ(1, defaults->measurementUnit);

    // Changing the unit converts the text already shown: 36 points are 1.270 centimeters and, at
    // one point per pixel, 36 pixels. The last unit clicked is the one stored, and the round trip
    // must leave the 36 points unchanged.
    Run([&](HWND window) {
        HWND page = Page(window, kLayout);
        Click(page, DocLayoutPage::kCentimeters);
        centimeters = Text(page, DocLayoutPage::kGridHeight);
        Click(page, DocLayoutPage::kPixels);
        pixels = Text(page, DocLayoutPage::kGridWidth);
        Ok(window);
    });
    EXPECT_EQ("1.270", centimeters);
    EXPECT_EQ("36", pixels);
    EXPECT_EQ(3, defaults->measurementUnit);
    EXPECT_EQ(36, defaults->gridWidth);

    // Rounding adds a half and truncates: 2 centimeters are 56.69 points, which become 57.19 and
    // then 57.
    Run([&](HWND window) {
        HWND page = Page(window, kLayout);
        Click(page, DocLayoutPage::kCentimeters);
        SetText(page, DocLayoutPage::kGridHeight, "1");
        SetText(page, DocLayoutPage::kGridWidth, "2");
        Ok(window);
    });
    EXPECT_EQ(2, defaults->measurementUnit);
    EXPECT_EQ(28, defaults->gridHeight) << "trunc(28.3464567 + 0.5)";
    EXPECT_EQ(57, defaults->gridWidth);
}

TEST_F(PreferencesSheet, AGridThatIsNoNumberOrDoesNotFitIsRefusedAndKept)
{
    struct Case {
        int unit;
        const char* height;
    };
    // Besides text that is no number, these fail after conversion to points: 0.001 inch is 0.072
    // and rounds to 0, 500 inches are 36000 and exceed 32767, 0.4 pixel rounds to 0, and -4 is
    // negative.
    const Case cases[] = {{1, "abc"}, {1, ""}, {1, "0.001"}, {1, "500"}, {3, "0.4"}, {3, "-4"}, {2, "1e9"}};
    for (const Case& c : cases) {
        // The values are set again for every case, so a value wrongly stored by one case cannot
        // hide in the next.
        defaults->measurementUnit = int16_t(c.unit);
        defaults->gridHeight = 9;
        defaults->gridWidth = 9;
        defaults->markersShown = 0;
        MessageBoxRecorder boxes;
        Run([&](HWND window) {
            HWND page = Page(window, kLayout);
            SetText(page, DocLayoutPage::kGridHeight, c.height);
            Click(page, DocLayoutPage::kMarkers);
            // Moving on to the Node page means OK is pressed while Layout is no longer in front.
            // The refusal must still come, and just once.
            HWND nodes = Page(window, kNodes);
            Click(nodes, NodeConnPage::kEnable);
            Ok(window);
        });
        ASSERT_EQ(1u, boxes.Count()) << c.height;
        EXPECT_EQ("Value out of range.", boxes.Last().text);
        EXPECT_EQ("Warning!", boxes.Last().caption);
        EXPECT_EQ(UINT(MB_ICONEXCLAMATION), boxes.Last().style & MB_ICONMASK);
        EXPECT_EQ(9, defaults->gridHeight) << c.height;
        // The width was valid and untouched; it is checked to show that the pair is refused
        // together.
        EXPECT_EQ(9, defaults->gridWidth) << c.height;
        EXPECT_EQ(0, defaults->markersShown) << "the page's other values are not applied either";
        EXPECT_EQ(c.unit, defaults->measurementUnit);
    }
}

TEST_F(PreferencesSheet, TheSwitchesChangeTheViewsAndRulersAtOnce)
{
    defaults->rulersShown = 0;
    defaults->gridVisible = 0;
    // The fields above were written directly, so the document is told to bring its ruler windows
    // into line before the sheet opens.
    document->ShowRulers();
    Run([&](HWND window) {
        HWND page = Page(window, kLayout);
        Click(page, DocLayoutPage::kRulers);
        Click(page, DocLayoutPage::kVisibleGrid);
        Click(page, DocLayoutPage::kSnapToGrid);
        ::UpdateWindow(view->m_hWnd);
        // The view was just painted, so its update region is empty and whatever is found below
        // comes from this press. Ok() would not do here: it also dispatches WM_PAINT, which would
        // empty the region before it is looked at.
        PropSheet_PressButton(window, PSBTN_OK);
        // The press may come as a posted command: delivered, but no paint yet.
        MSG message;
        // Two ranges cover every message number except WM_PAINT itself. The second range is asked
        // only when the first has nothing waiting.
        while (::PeekMessageA(&message, nullptr, 0, WM_PAINT - 1, PM_REMOVE) ||
               ::PeekMessageA(&message, nullptr, WM_PAINT + 1, 0xFFFF, PM_REMOVE)) {
            if (!::IsWindow(window) || !PropSheet_IsDialogMessage(window, &message)) {
                ::TranslateMessage(&message);
                ::DispatchMessageA(&message);
            }
        }
        RECT update = {};
        EXPECT_TRUE(::GetUpdateRect(view->m_hWnd, &update, FALSE)) << "the views are repainted";
        // Now the held back paint and the rest of the closing may run.
        Settle(window);
    });
    EXPECT_EQ(1, defaults->rulersShown);
    EXPECT_EQ(1, defaults->gridVisible);
    // The rulers are siblings of the view inside its frame window, so visible children other than
    // the view are counted. Other siblings may show too, hence at least two and not exactly two.
    HWND child = view->GetParentFrameHandle();
    int rulers = 0;
    for (HWND w = ::GetWindow(child, GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT))
        if (w != view->m_hWnd && ::IsWindowVisible(w))
            ++rulers;
    EXPECT_GE(rulers, 2) << "the ruler pair shows";
}

// ---- Options ---------------------------------------------------------------------

TEST_F(PreferencesSheet, TheTabStopFollowsTheLayoutPagesUnit)
{
    // Unit 2 is centimeters: 36 points show as 1.270. After the switch to inches the same 36
    // points read 0.500, and 0.25 typed then is stored as 18.
    defaults->measurementUnit = 2;
    defaults->tabInterval = 36;
    std::string first, firstUnit, second, secondUnit;
    Run([&](HWND window) {
        HWND options = Page(window, kOptions);
        first = Text(options, DocOptsPage::kTabStops);
        firstUnit = Text(options, DocOptsPage::kTabUnit);
        HWND layout = Page(window, kLayout);
        // The unit is changed on one page while the text of the other is read through its kept
        // handle, which shows that the update does not wait until the Options page is shown again.
        Click(layout, DocLayoutPage::kInches);
        second = Text(options, DocOptsPage::kTabStops);
        secondUnit = Text(options, DocOptsPage::kTabUnit);
        SetText(options, DocOptsPage::kTabStops, "0.25");
        Ok(window);
    });
    EXPECT_EQ("1.270", first);
    EXPECT_EQ("centimeters", firstUnit);
    EXPECT_EQ("0.500", second);
    EXPECT_EQ("inches", secondUnit);
    EXPECT_EQ(18, defaults->tabInterval);
}

// Keeps the hook that was set before, to be put back at the end. The hook is a plain function
// pointer, so the counter has to be a global and not a captured variable.
OVDocument::ClearTextLayoutHook g_clearing = nullptr;
int g_clearedTexts = 0;
void CountClearing(VDBAccess&, uint32_t, uint32_t) { ++g_clearedTexts; }

TEST_F(PreferencesSheet, OnlyANewTabStopLaysTheTextsOutAgain)
{
    OVDrawing* drawing = view->GetDrawing();
    ASSERT_TRUE(drawing);
    // The drawing needs a symbol with text, otherwise there would be no layout to clear and a
    // count of zero would prove nothing.
    const OVObjectId symbol = drawing->NewObject(kKindRectangle);
    ASSERT_NE(0u, symbol);
    OVObjectRecord* record = drawing->GetObject(symbol);
    ASSERT_TRUE(record && record->fieldsRecord);
    record->bounds = VRect(20, 20, 60, 100);
    // The length 5 is the four letters and the terminating zero.
    Fields()->SetField(record->fieldsRecord, uint32_t(document->GetDataKeyField(kKeySymbolText)), "text", 5);
    g_clearing = OVDocument::SetClearTextLayoutHook(&CountClearing);
    defaults->tabInterval = 36;
    g_clearedTexts = 0;
    Run([&](HWND window) {
        HWND numbering = Page(window, kNumbering);
        Select(numbering, AppOptsPage::kFont, 1);
        // Showing the Options page makes OK apply it too, with its tab stop unchanged at 36. So
        // the zero count covers both a new font and a tab stop stored again with the same value.
        Page(window, kOptions);
        Ok(window);
    });
    // Taken before the second run, since the counter is not reset in between.
    const int afterFont = g_clearedTexts;
    Run([&](HWND window) {
        HWND options = Page(window, kOptions);
        // The unit is switched to pixels first, so that 48 is read as 48 points and differs from
        // the stored 36.
        Click(Page(window, kLayout), DocLayoutPage::kPixels);
        SetText(options, DocOptsPage::kTabStops, "48");
        Ok(window);
    });
    OVDocument::SetClearTextLayoutHook(g_clearing);
    EXPECT_EQ(0, afterFont);
    EXPECT_EQ(48, defaults->tabInterval);
    EXPECT_GT(g_clearedTexts, 0);
}

TEST_F(PreferencesSheet, TheOptionsAreStoredFromTheirControls)
{
    // Cleared so that a modified document after the run can only be the work of the sheet.
    document->SetModifiedFlag(false);
    defaults->copyLowerLevels = 0;
    defaults->doubleClickFollowsLinks = 0;
    // This switch starts on while the other two settings start at 0, so both directions of a click
    // are checked.
    defaults->drawingTitledFromSymbol = 1;
    Run([&](HWND window) {
        HWND page = Page(window, kOptions);
        Click(page, DocOptsPage::kCopyAsk);
        Click(page, DocOptsPage::kDoubleClickLinks);
        Click(page, DocOptsPage::kLowerLevelFromTitle);
        SetText(page, DocOptsPage::kTemplate, "C:\\plans\\base.OVT");
        Ok(window);
    });
    EXPECT_EQ(2, defaults->copyLowerLevels);
    EXPECT_TRUE(document->IsModified()) << "closing asks to save the new options";
    EXPECT_EQ(1, defaults->doubleClickFollowsLinks);
    EXPECT_EQ(0, defaults->drawingTitledFromSymbol);
    // The template path belongs to the program and not to the drawing, so it is looked for in the
    // profile.
    EXPECT_EQ("C:\\plans\\base.OVT", AfxProfile::GetString("OVAppPrefs", "OpenNewDoc", ""));
}

TEST_F(PreferencesSheet, BrowseChoosesTheNewFileTemplate)
{
    FileDialogRecorder files;
    // Answers are used in the order they are queued: the first Browse is cancelled, the second
    // returns the path.
    files.QueueCancel();
    files.QueuePath("C:\\plans\\chosen.OVT");
    std::string afterCancel, afterOk;
    HWND pageShown = nullptr;
    Run([&](HWND window) {
        HWND page = Page(window, kOptions);
        // Kept to check later that the file dialog was owned by the page and not by the sheet or
        // the main window.
        pageShown = page;
        SetText(page, DocOptsPage::kTemplate, "kept");
        Click(page, DocOptsPage::kBrowse);
        afterCancel = Text(page, DocOptsPage::kTemplate);
        Click(page, DocOptsPage::kBrowse);
        afterOk = Text(page, DocOptsPage::kTemplate);
        Ok(window);
    });
    ASSERT_EQ(2u, files.Count());
    EXPECT_TRUE(files.Last().open);
    EXPECT_EQ(pageShown, files.Last().owner);
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{
                  {"Template Files", "*.OVT"}, {"Orvanta Files", "*.OV2"}, {"All Files (*.*)", "*.*"}}),
              files.Last().filters);
    // A cancelled dialog must leave the typed text as it was.
    EXPECT_EQ("kept", afterCancel);
    EXPECT_EQ("C:\\plans\\chosen.OVT", afterOk);
    EXPECT_EQ("C:\\plans\\chosen.OVT", AfxProfile::GetString("OVAppPrefs", "OpenNewDoc", ""));
}

// ---- Numbering ------------------------------------------------------------------------

TEST_F(PreferencesSheet, FixedDecimalPlacesOffKeepsTheChoiceAsANegativeNumber)
{
    // The sign tells whether fixed places are on, the size which number was chosen. Turning them
    // off makes 2 into -2, and the next sheet shows the box clear but still selects 2.
    defaults->fixedDecimals = 2;
    Run([&](HWND window) {
        HWND page = Page(window, kNumbering);
        EXPECT_TRUE(Checked(page, AppOptsPage::kFixedDecimals));
        EXPECT_EQ(2, Selection(page, AppOptsPage::kDecimals));
        Click(page, AppOptsPage::kFixedDecimals);
        EXPECT_FALSE(Enabled(page, AppOptsPage::kDecimals));
        Ok(window);
    });
    EXPECT_EQ(-2, defaults->fixedDecimals);
    ASSERT_TRUE(Fields()->GetNumberFormat(NumberField()));
    // The number format itself gets 0 places; the remembered choice lives only in the defaults.
    EXPECT_EQ(0, Fields()->GetNumberFormat(NumberField())->decimalPlaces);
    // The starting values are the opposite of what is expected, so a handler that never ran would
    // fail the checks.
    bool checked = true, enabled = true;
    int selected = -1;
    Run([&](HWND window) {
        HWND page = Page(window, kNumbering);
        checked = Checked(page, AppOptsPage::kFixedDecimals);
        enabled = Enabled(page, AppOptsPage::kDecimals);
        selected = Selection(page, AppOptsPage::kDecimals);
    });
    EXPECT_FALSE(checked);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(2, selected);
}

TEST_F(PreferencesSheet, TheNumbersLookIsStoredAndSurvivesSaveAndReopen)
{
    // The style is dereferenced further down, so its presence is required first.
    ASSERT_TRUE(Fields()->GetFieldDisplayStyle(NumberField()));
    std::vector<std::string> sizes;
    Run([&](HWND window) {
        HWND page = Page(window, kNumbering);
        HWND size = ::GetDlgItem(page, AppOptsPage::kSize);
        // CB_GETLBTEXT copies without a length limit, so the buffer must hold the longest entry;
        // the sizes have at most two digits.
        for (int i = 0; i < int(::SendMessageA(size, CB_GETCOUNT, 0, 0)); ++i) {
            char text[16] = {};
            ::SendMessageA(size, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
            sizes.push_back(text);
        }
        SetText(page, AppOptsPage::kSize, "11");
        Click(page, AppOptsPage::kBold);
        // A click toggles, and the starting state depends on the defaults. If the box was on, this
        // click turns it off and the check below turns it on again. Either way it ends on, and the
        // last Select then picks 3 places in an enabled list.
        Click(page, AppOptsPage::kFixedDecimals);
        Select(page, AppOptsPage::kDecimals, 3);
        if (!Checked(page, AppOptsPage::kFixedDecimals))
            Click(page, AppOptsPage::kFixedDecimals);
        Select(page, AppOptsPage::kDecimals, 3);
        // The color is set on the page object, so no color dialog has to be driven.
        sheet->Numbering().SetChosenColor(VColor(VColor::kColor, 0xFFFF, 0, 0));
        Ok(window);
    });
    EXPECT_EQ((std::vector<std::string>{"5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"}), sizes);
    // A copy, so it can be compared with the reopened document without depending on the first
    // one's storage.
    const OVFieldStyle style = *Fields()->GetFieldDisplayStyle(NumberField());
    EXPECT_EQ(11, style.pointSize);
    EXPECT_EQ(3, defaults->fixedDecimals);

    // "abc" keeps the stored size.
    Run([&](HWND window) {
        HWND page = Page(window, kNumbering);
        SetText(page, AppOptsPage::kSize, "abc");
        Ok(window);
    });
    EXPECT_EQ(11, Fields()->GetFieldDisplayStyle(NumberField())->pointSize);

    const std::string path = program.folder.File("numbers.ov2");
    ASSERT_TRUE(document->DoSave(path.c_str()));
    auto* reopened = dynamic_cast<OVDocument*>(program.app->OpenDocumentFile(path.c_str()));
    ASSERT_TRUE(reopened);
    VDBAccess* fields = reopened->GetFieldsDatabase();
    // The reopened document gets its own field lookup and database; using the first document's
    // would only test what was still in memory.
    const uint32_t field = uint32_t(reopened->GetDataKeyField(kKeySymbolNumber));
    ASSERT_TRUE(fields->GetFieldDisplayStyle(field));
    EXPECT_EQ(11, fields->GetFieldDisplayStyle(field)->pointSize);
    EXPECT_EQ(style.styleBits, fields->GetFieldDisplayStyle(field)->styleBits);
    EXPECT_TRUE(fields->GetFieldDisplayStyle(field)->color == style.color);
    EXPECT_EQ(3, fields->GetNumberFormat(field)->decimalPlaces);
    EXPECT_EQ(3, reopened->GetDefaults()->fixedDecimals);
}

// ---- Master Page Options ------------------------------------------------------------------

TEST_F(PreferencesSheet, ThePageNumberPairFollowsItsFormat)
{
    OVLabelTable& labels = document->GetLabels();
    // The prefix for a format is in the slot of that number and the suffix seven slots further:
    // format 1 uses 1 and 8, format 0 uses 0 and 7.
    labels.SetText(0, "P0");
    labels.SetText(7, "S7");
    labels.SetText(1, "P1");
    labels.SetText(8, "S8");
    defaults->pageNumberStyle = 1;
    std::string prefix, suffix, switchedPrefix, switchedSuffix;
    Run([&](HWND window) {
        HWND page = Page(window, kMasterPage);
        prefix = Text(page, MPOptsPage::kPageNumberPrefix);
        suffix = Text(page, MPOptsPage::kPageNumberSuffix);
        Select(page, MPOptsPage::kPageNumberFormat, 0);
        switchedPrefix = Text(page, MPOptsPage::kPageNumberPrefix);
        switchedSuffix = Text(page, MPOptsPage::kPageNumberSuffix);
        // Typed after the switch, so it must go to slot 0, the prefix of the new format, and leave
        // the texts of format 1 alone.
        SetText(page, MPOptsPage::kPageNumberPrefix, "Sheet ");
        Ok(window);
    });
    EXPECT_EQ("P1", prefix);
    EXPECT_EQ("S8", suffix);
    EXPECT_EQ("P0", switchedPrefix);
    EXPECT_EQ("S7", switchedSuffix);
    EXPECT_EQ(0, defaults->pageNumberStyle);
    EXPECT_STREQ("Sheet ", labels.Text(0));
    EXPECT_STREQ("S7", labels.Text(7));
    EXPECT_STREQ("P1", labels.Text(1));
    EXPECT_STREQ("S8", labels.Text(8));
}

TEST_F(PreferencesSheet, LabelsAreCutTo31AndDateFormatsAreListedInOrder)
{
    // The list shows the current time in each format, so the clock is held still; otherwise the
    // expected texts could differ by a second.
    const std::time_t fixed = 1700000000;
    Clock::FixNow([=] { return fixed; });
    const std::string forty(40, 'x');
    std::vector<std::string> created;
    Run([&](HWND window) {
        HWND page = Page(window, kMasterPage);
        HWND combo = ::GetDlgItem(page, MPOptsPage::kCreatedFormat);
        for (int i = 0; i < int(::SendMessageA(combo, CB_GETCOUNT, 0, 0)); ++i) {
            char text[128] = {};
            ::SendMessageA(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
            created.push_back(text);
        }
        EXPECT_EQ(13, int(::SendDlgItemMessageA(page, MPOptsPage::kModifiedFormat, CB_GETCOUNT, 0, 0)));
        EXPECT_EQ(13, int(::SendDlgItemMessageA(page, MPOptsPage::kPrintedFormat, CB_GETCOUNT, 0, 0)));
        SetText(page, MPOptsPage::kTitlePrefix, forty.c_str());
        Select(page, MPOptsPage::kCreatedFormat, 5);
        Select(page, MPOptsPage::kFileNameFormat, 1);
        Ok(window);
    });
    // Reset before the first fatal check, so a failure there does not leave the clock fixed for
    // later tests.
    Clock::Reset();
    // Required before the loop indexes the entries by format number.
    ASSERT_EQ(13u, created.size());
    for (int format = 0; format < 13; ++format)
        EXPECT_EQ(FormatMasterDateTime(format, fixed), created[size_t(format)]) << format;
    EXPECT_EQ(std::string(31, 'x'), document->GetLabels().Text(OVLabelTable::PrefixSlot(OVLabelTable::kDrawingTitle)));
    EXPECT_EQ(5, defaults->createdDateFormat);
    EXPECT_EQ(1, defaults->fileNameStyle);
}

// ---- Node Options ----------------------------------------------------------------------

TEST_F(PreferencesSheet, ANodeSizeOutsideTwoToTwelveIsStoredAsEight)
{
    struct Case {
        const char* typed;
        int stored;
    };
    // 2 and 12 are the inclusive limits; 1 and 13 lie just outside. Text that is no number also
    // gives 8, where the grid would be refused with a message.
    for (const Case& c : {Case{"1", 8}, Case{"13", 8}, Case{"", 8}, Case{"x", 8}, Case{"12", 12}, Case{"2", 2}}) {
        // A mode other than 0 keeps the size box enabled. The starting size 5 matches none of the
        // expected results, so each one proves that a value was stored.
        defaults->lineCrossings = 3;
        defaults->crossingNodeSize = 5;
        Run([&](HWND window) {
            HWND page = Page(window, kNodes);
            SetText(page, NodeConnPage::kSize, c.typed);
            Ok(window);
        });
        EXPECT_EQ(c.stored, defaults->crossingNodeSize) << c.typed;
    }
}

TEST_F(PreferencesSheet, AutoNodeConnectorsOffStoresModeZeroAndReopensDisabled)
{
    defaults->lineCrossings = 2;
    defaults->crossingNodeSize = 6;
    std::string before;
    Run([&](HWND window) {
        HWND page = Page(window, kNodes);
        EXPECT_TRUE(Checked(page, NodeConnPage::kSkip));
        before = sheet->NodeOptions().SampleName();
        Click(page, NodeConnPage::kEnable);
        Ok(window);
    });
    // With the connectors turned off, mode 0 replaces the 2. Unlike the decimal places, the former
    // style is not kept: the next sheet shows jump checked although skip was in use.
    EXPECT_EQ("NODE_SKIP", before);
    EXPECT_EQ(0, defaults->lineCrossings);
    std::string sample;
    // Each flag starts opposite to its expected value, so none can pass by being left unset.
    bool jump = false, skip = true, sizeOn = true, jumpOn = true, skipOn = true;
    HBITMAP picture = nullptr;
    Run([&](HWND window) {
        HWND page = Page(window, kNodes);
        sample = sheet->NodeOptions().SampleName();
        // The bitmap is examined inside the handler, while the sheet that shows it still exists.
        picture = sheet->NodeOptions().Sample().UpBitmap();
        BITMAP info = {};
        EXPECT_TRUE(picture && ::GetObjectA(picture, sizeof info, &info));
        EXPECT_EQ(150, info.bmWidth);
        EXPECT_EQ(83, info.bmHeight);
        jump = Checked(page, NodeConnPage::kJump);
        skip = Checked(page, NodeConnPage::kSkip);
        sizeOn = Enabled(page, NodeConnPage::kSize);
        jumpOn = Enabled(page, NodeConnPage::kJump);
        skipOn = Enabled(page, NodeConnPage::kSkip);
        // Turned on again: the jump sample.
        Click(page, NodeConnPage::kEnable);
        // The handler ends without pressing OK, so this click must not reach the document.
        EXPECT_EQ("NODE_JUMP", sheet->NodeOptions().SampleName());
    });
    EXPECT_EQ("NODE_NONE", sample);
    EXPECT_TRUE(jump);
    EXPECT_FALSE(skip);
    EXPECT_FALSE(sizeOn);
    EXPECT_FALSE(jumpOn);
    EXPECT_FALSE(skipOn);
    EXPECT_EQ(0, defaults->lineCrossings) << "Cancel stores nothing";
}

// A connecting line through the points, on top of the view's drawing.
OVObjectId MakeLine(OVDocument& document, OVDrawing& drawing, const std::vector<OVLinePoint>& points)
{
    // Makes the object and writes its points to the record's field. The bounds go into both the
    // block and the record, so that the two agree. Returns 0 when no record was made; crossings
    // are not computed here.
    const OVObjectId id = drawing.NewObject(kKindConnectingLine);
    OVObjectRecord* record = drawing.GetObject(id);
    if (!record)
        return 0;
    OVLinePointBlock block;
    block.points = points;
    block.bounds = GetLinePointsBounds(points.data(), int32_t(points.size()));
    record->bounds = block.bounds;
    block.WriteField(document, record->fieldsRecord, document.GetDataKeyField(kKeyLinePts));
    return id;
}

// Counts the crossings stored for a line, read from its field and not computed. An empty field
// skips the read and gives the list reader zero bytes. The line must exist, as its record is used
// unchecked.
size_t CrossingsOf(OVDocument& document, OVDrawing& drawing, OVObjectId line)
{
    const OVObjectRecord* record = drawing.GetObject(line);
    VDBAccess* fields = document.GetFieldsDatabase();
    const uint32_t field = uint32_t(document.GetDataKeyField(kKeyNodeConectors));
    std::vector<uint8_t> bytes(fields->GetFieldLength(record->fieldsRecord, field));
    if (!bytes.empty())
        fields->GetField(record->fieldsRecord, field, bytes.data(), uint32_t(bytes.size()));
    std::vector<OVLineCrossing> list;
    OVLineCrossing::ReadList(bytes.data(), uint32_t(bytes.size()), &list);
    return list.size();
}

TEST_F(PreferencesSheet, ANewSizeRepaintsAndANewStyleRecomputesTheCrossings)
{
    defaults->lineCrossings = OVDocument::kNodeJump;
    defaults->crossingNodeSize = 6;
    OVDrawing* drawing = view->GetDrawing();
    ASSERT_TRUE(drawing);
    // Lists not computed yet: only a recomputation fills them.
    MakeLine(*document, *drawing, {{20, 20}, {200, 200}});
    // The two diagonals meet once, at (110, 110). The second line lies on top, and its list is the
    // one expected to hold that crossing.
    const OVObjectId upper = MakeLine(*document, *drawing, {{20, 200}, {200, 20}});
    ASSERT_NE(0u, upper);
    // Must start empty, or the later counts of 0 and 1 would not tell a recomputation from an old
    // list.
    ASSERT_EQ(0u, CrossingsOf(*document, *drawing, upper));

    bool repainted = false;
    Run([&](HWND window) {
        HWND page = Page(window, kNodes);
        SetText(page, NodeConnPage::kSize, "10");
        ::UpdateWindow(view->m_hWnd);
        PropSheet_PressButton(window, PSBTN_OK);
        MSG message;
        // WM_PAINT is left in the queue, so the view's update region can still be read after the
        // values were applied.
        while (::PeekMessageA(&message, nullptr, 0, WM_PAINT - 1, PM_REMOVE) ||
               ::PeekMessageA(&message, nullptr, WM_PAINT + 1, 0xFFFF, PM_REMOVE)) {
            if (!::IsWindow(window) || !PropSheet_IsDialogMessage(window, &message)) {
                ::TranslateMessage(&message);
                ::DispatchMessageA(&message);
            }
        }
        RECT update = {};
        repainted = ::GetUpdateRect(view->m_hWnd, &update, FALSE) != FALSE;
        Settle(window);
    });
    EXPECT_EQ(10, defaults->crossingNodeSize);
    EXPECT_TRUE(repainted);
    // The list is still empty, although the size went from 6 to 10 and the view was marked for
    // repaint.
    EXPECT_EQ(0u, CrossingsOf(*document, *drawing, upper)) << "a new size alone recomputes nothing";

    // Now the style changes and the size does not, which separates the two effects.
    Run([&](HWND window) {
        Click(Page(window, kNodes), NodeConnPage::kSkip);
        Ok(window);
    });
    EXPECT_EQ(OVDocument::kNodeSkip, defaults->lineCrossings);
    EXPECT_EQ(1u, CrossingsOf(*document, *drawing, upper)) << "jump to skip recomputes every list";
}

// ---- The sheet's rules ---------------------------------------------------------------------

TEST_F(PreferencesSheet, CancelAndPagesNeverShownApplyNothing)
{
    // Cleared to show that cancelling after edits on two pages does not mark the document either.
    document->SetModifiedFlag(false);
    defaults->gridHeight = 12;
    defaults->lineCrossings = 3;
    document->GetLabels().SetText(3, "T");
    EXPECT_EQ(IDCANCEL, Run([&](HWND window) {
        SetText(Page(window, kLayout), DocLayoutPage::kGridHeight, "30");
        Click(Page(window, kNodes), NodeConnPage::kEnable);
        Cancel(window);
    }));
    EXPECT_EQ(12, defaults->gridHeight);
    EXPECT_EQ(3, defaults->lineCrossings);
    EXPECT_FALSE(document->IsModified());

    // OK on the Layout page alone: the other pages were never made.
    const OVDocDefaults before = *defaults;
    // If the Node page were applied without being shown, 40 would turn into 8, as sizes outside 2
    // to 12 do. Its staying 40 proves that the page was skipped.
    defaults->crossingNodeSize = 40; // outside what the Node page would store
    // OK is pressed at once, so the page the sheet opens on is the only one that exists.
    EXPECT_EQ(IDOK, Run([&](HWND window) { Ok(window); }));
    EXPECT_EQ(40, defaults->crossingNodeSize);
    EXPECT_EQ(before.fixedDecimals, defaults->fixedDecimals);
    EXPECT_STREQ("T", document->GetLabels().Text(3));
}

} // namespace
