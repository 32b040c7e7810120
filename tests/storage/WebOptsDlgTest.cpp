// The web export's wizard driven on its live pages: the folder proposed for
// a document, the buttons with and without the advanced pages, sizes held
// to their ranges, the advanced part reset by a Finish without advanced
// options, the frame's table tags taken out and put back once, colours
// chosen as their boxes are set, custom HTML edited point by point, names
// that are not plain file names replaced by the defaults, and Browse.
#include <gtest/gtest.h>

#include "framework/FrameworkIds.h"
#include "framework/ModalSeam.h"
#include "storage/WebOpts.h"
#include "storage/WebOptsDlg.h"
#include "support/FileDialogRecorder.h"

#include <windows.h>
#include <commctrl.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// Fixture in which a callback plays the user. Run hands the callback the live sheet while DoModal
// is working, the static helpers press buttons and read controls on it, and the test checks what
// was recorded or stored once the wizard has closed. Colour dialogs are answered from
// colorAnswers_, and what the wizard asked is kept in colorAsked_.
class WebWizard : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handler captures this fixture, so the previous one is kept and TearDown puts it back
        // before the fixture goes away.
        previousColor_ = ModalSeam::SetColorDialogHandler([this](CHOOSECOLORA& dialog) -> BOOL {
            // Copied before the answer is written, so rgbResult in the record is the colour the
            // wizard preset and not the one chosen here.
            colorAsked_.push_back(dialog);
            // An empty queue fails the test but still answers like a cancelled dialog, so the
            // wizard can go on to its end.
            if (colorAnswers_.empty()) {
                ADD_FAILURE() << "unexpected colour dialog";
                return FALSE;
            }
            const std::optional<COLORREF> answer = colorAnswers_.front();
            colorAnswers_.pop_front();
            // A queued nullopt is an expected cancel, unlike the empty queue above.
            if (!answer)
                return FALSE;
            dialog.rgbResult = *answer;
            return TRUE;
        });
    }
    void TearDown() override { ModalSeam::SetColorDialogHandler(previousColor_); }

    // Runs the wizard; `user` drives the live sheet.
    INT_PTR Run(WebOptsDlg& wizard, const std::function<void(HWND)>& user)
    {
        // Expectations inside `user` check nothing if the sheet never reaches the handler; this
        // flag turns that case into a failure.
        bool ran = false;
        auto previous = ModalSeam::SetLiveSheetHandler([&](HWND window) {
            ran = true;
            user(window);
        });
        const INT_PTR result = wizard.DoModal();
        // The handler refers to locals of this call, so it must not stay installed after the
        // return.
        ModalSeam::SetLiveSheetHandler(previous);
        EXPECT_TRUE(ran) << "the wizard ran";
        return result;
    }
    // Runs the wizard over `options` and answers what Finish left.
    WebOpts Finished(const WebOpts& options, const std::function<void(HWND)>& user)
    {
        // This path only serves the constructor; the options under test are copied over the
        // wizard's own before it runs.
        WebOptsDlg wizard("C:\\Charts\\Plan.ov2");
        wizard.Options().CopyFrom(options);
        // EXPECT and not ASSERT, because gtest's fatal assertions return without a value and
        // cannot stand in a function that returns one.
        EXPECT_EQ(ID_WIZFINISH, Run(wizard, user));
        return wizard.Options();
    }

    // The answer changes with each page move. A handle kept across Next or Back still names the
    // page that was left, so tests ask again after moving.
    static HWND Page(HWND window) { return PropSheet_GetCurrentPageHwnd(window); }
    static int PageTemplate(HWND window)
    {
        HWND page = Page(window);
        // Only a permanently mapped window has its real C++ object behind it. Without one, or when
        // it is not a dialog, the template number is 0, which matches none of the expected pages.
        auto* object = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(page));
        return object ? int(object->GetTemplateId()) : 0;
    }
    static bool Shown(HWND window, int id)
    {
        HWND item = ::GetDlgItem(window, id);
        // Reads the control's own style bit. IsWindowVisible would also need all the parents to be
        // visible, and so would depend on how the sheet itself is displayed. A missing control
        // counts as not shown.
        return item && (::GetWindowLongA(item, GWL_STYLE) & WS_VISIBLE);
    }
    static bool Enabled(HWND window, int id) { return ::IsWindowEnabled(::GetDlgItem(window, id)) != FALSE; }
    // The wizard buttons a user can press: back, next, finish.
    static std::string Buttons(HWND window)
    {
        std::string buttons;
        // The order here fixes the order in the text, and each name brings its trailing space:
        // page 2 with Back and Finish gives "back finish ".
        for (const auto& [id, name] : {std::pair<int, const char*>{ID_WIZBACK, "back "},
                                       {ID_WIZNEXT, "next "},
                                       {ID_WIZFINISH, "finish "}})
            if (Shown(window, id) && Enabled(window, id))
                buttons += name;
        return buttons;
    }
    // Clicks a wizard button as the mouse does; only one the user could press.
    static void Press(HWND window, int id)
    {
        // A failed ASSERT leaves only Press, not the callback that called it, so later steps still
        // run; the template number in the message tells where the first one went wrong.
        ASSERT_TRUE(Shown(window, id) && Enabled(window, id)) << "button " << id << " on " << PageTemplate(window);
        ::SendMessageA(::GetDlgItem(window, id), BM_CLICK, 0, 0);
        // Handles the messages the click left in the queue, so that the next read sees their
        // effect.
        Settle(window);
    }
    static void Next(HWND window) { Press(window, ID_WIZNEXT); }
    static void Finish(HWND window) { Press(window, ID_WIZFINISH); }
    static void Settle(HWND window)
    {
        MSG message;
        // Stops as soon as the queue is empty. The limit of 500 keeps messages that keep posting
        // new ones from holding the test for good.
        for (int n = 0; n < 500 && ::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++n) {
            // The sheet may be destroyed by a message handled in this very loop, as after Finish,
            // so its handle is tested each time before it is used.
            if (::IsWindow(window) && PropSheet_IsDialogMessage(window, &message))
                continue;
            ::TranslateMessage(&message);
            ::DispatchMessageA(&message);
        }
    }
    static std::string Text(HWND page, int id)
    {
        // Zeroed, so a missing control reads as an empty string. Text beyond 399 characters is
        // cut, which is enough for the strings compared here.
        char text[400] = {};
        ::GetDlgItemTextA(page, id, text, sizeof text);
        return text;
    }
    static void SetText(HWND page, int id, const std::string& text) { ::SetDlgItemTextA(page, id, text.c_str()); }
    static void Click(HWND page, int id)
    {
        ::SendMessageA(::GetDlgItem(page, id), BM_CLICK, 0, 0);
        // The page's parent is the sheet, which Settle needs for its dialog keys. Unlike Press,
        // this does not check that the control is shown or enabled.
        Settle(::GetParent(page));
    }
    static bool Checked(HWND page, int id) { return ::IsDlgButtonChecked(page, id) == BST_CHECKED; }
    // LB_SETCURSEL sends no notification when a program uses it, so the LBN_SELCHANGE a user's
    // click would cause is sent by hand. Without it the page would not learn of the new selection.
    static void SelectListEntry(HWND page, int id, int index)
    {
        ::SendDlgItemMessageA(page, id, LB_SETCURSEL, WPARAM(index), 0);
        ::SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), LPARAM(::GetDlgItem(page, id)));
    }
    // As with the list box, CB_SETCURSEL is silent and the page is told by an explicit
    // CBN_SELCHANGE.
    static void SelectComboEntry(HWND page, int id, int index)
    {
        ::SendDlgItemMessageA(page, id, CB_SETCURSEL, WPARAM(index), 0);
        ::SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(::GetDlgItem(page, id)));
    }
    // Pages 1 to 4 left with Next: the wizard on its last page.
    static void ToLastPage(HWND window)
    {
        // Needs the advanced option on and the wizard on page 1. With it off, page 2 offers Finish
        // in place of Next and the second Press fails.
        for (int n = 0; n < 4; ++n)
            Next(window);
    }

    // Options whose advanced part differs from the defaults everywhere.
    static WebOpts Customised()
    {
        // The `advanced` flag is not set here; callers set it themselves according to the case
        // they drive.
        WebOpts options;
        // The folder, the graphic format and the used area belong to the basic part, given values
        // here so that a reset can be seen to leave them alone.
        options.exportFolder = "C:\\Site";
        options.graphicFormat = 3;
        options.usedAreaOnly = 1;
        options.background = VColor(VColor::kColor, 0x1200, 0x3400, 0x5600);
        options.linkColor = VColor(VColor::kColor, 0xFF00, 0, 0);
        options.backgroundImage = "tile.gif";
        options.pageExtension = 1;
        options.customHtml[WebOpts::kBeforeTitle] = "<H1>";
        options.customHtml[WebOpts::kAfterNotes] = "<HR>";
        options.topLevelName = "start";
        options.linkFrameName = "main";
        options.drawingPrefix = "Page";
        options.objectPrefix = "Card";
        options.selectedOnly = 1;
        return options;
    }

    ModalSeam::ColorDialogHandler previousColor_;
    // Taken from the front, one for each dialog, so the order must be that of the clicks in the
    // test. nullopt stands for Cancel.
    std::deque<std::optional<COLORREF>> colorAnswers_;
    // One entry for each dialog opened, cancelled ones included, holding the state before any
    // answer.
    std::vector<CHOOSECOLORA> colorAsked_;
};

// Uses EXPECT throughout, so a single run lists all the fields that differ. A field added to
// WebOpts has to be added here too, or a difference in it goes unnoticed.
void ExpectSameRecord(const WebOpts& expected, const WebOpts& actual)
{
    EXPECT_EQ(expected.exportFolder, actual.exportFolder);
    EXPECT_EQ(expected.graphicFormat, actual.graphicFormat);
    EXPECT_EQ(expected.hierarchyFrame, actual.hierarchyFrame);
    EXPECT_EQ(expected.masterItems, actual.masterItems);
    EXPECT_EQ(expected.noDrawingBackground, actual.noDrawingBackground);
    EXPECT_EQ(expected.usedAreaOnly, actual.usedAreaOnly);
    EXPECT_EQ(expected.scalingMode, actual.scalingMode);
    EXPECT_EQ(expected.scalePercent, actual.scalePercent);
    EXPECT_EQ(expected.fitHeight, actual.fitHeight);
    EXPECT_EQ(expected.horizontalBreaks, actual.horizontalBreaks);
    EXPECT_EQ(expected.linkBack, actual.linkBack);
    EXPECT_EQ(expected.frameAroundPicture, actual.frameAroundPicture);
    EXPECT_EQ(expected.pageExtension, actual.pageExtension);
    EXPECT_TRUE(expected.background == actual.background);
    EXPECT_EQ(expected.backgroundImage, actual.backgroundImage);
    EXPECT_TRUE(expected.linkColor == actual.linkColor);
    EXPECT_TRUE(expected.visitedColor == actual.visitedColor);
    EXPECT_TRUE(expected.activeColor == actual.activeColor);
    for (int slot = 0; slot < WebOpts::kInsertionCount; ++slot)
        EXPECT_EQ(expected.customHtml[slot], actual.customHtml[slot]) << WebOpts::kInsertionNames[slot];
    EXPECT_EQ(expected.topLevelName, actual.topLevelName);
    EXPECT_EQ(expected.linkFrameName, actual.linkFrameName);
    EXPECT_EQ(expected.drawingPrefix, actual.drawingPrefix);
    EXPECT_EQ(expected.objectPrefix, actual.objectPrefix);
    EXPECT_EQ(expected.selectedOnly, actual.selectedOnly);
    EXPECT_EQ(expected.advanced, actual.advanced);
}

} // namespace

TEST_F(WebWizard, TheFolderProposedCutsOnlyTheDocumentsExtension)
{
    struct Case {
        const char* path;
        const char* folder;
    };
    // The extension is matched without regard to case and only at the very end: "C:\a.ov2x" keeps
    // its folder name, and "Plan.ov2.bak" is kept whole and gets ".web" added.
    for (const Case& c : {Case{"C:\\Charts\\Plan.ov2", "C:\\Charts\\Plan.web"},
                          Case{"C:\\Charts\\Plan.OV2", "C:\\Charts\\Plan.web"},
                          Case{"C:\\Charts\\Plan", "C:\\Charts\\Plan.web"},
                          Case{"C:\\a.ov2x\\Plan.ov2", "C:\\a.ov2x\\Plan.web"},
                          Case{"C:\\Charts\\Plan.ov2.bak", "C:\\Charts\\Plan.ov2.bak.web"}}) {
        WebOptsDlg wizard(c.path);
        std::string shown;
        const INT_PTR result = Run(wizard, [&](HWND window) {
            shown = Text(Page(window), WebOptsPage1::kFolder);
            // The folder is read while the page is live; Cancel then ends the run with IDCANCEL,
            // so nothing needs to be stored for this check.
            PropSheet_PressButton(window, PSBTN_CANCEL);
        });
        EXPECT_EQ(IDCANCEL, result) << c.path;
        EXPECT_EQ(c.folder, shown) << c.path;
    }
}

TEST_F(WebWizard, ThePagesComeInOrderFromTheirTemplates)
{
    WebOptsDlg wizard("C:\\Plan.ov2");
    std::vector<int> templates;
    std::vector<std::string> titles;
    Run(wizard, [&](HWND window) {
        for (int n = 0; n < 5; ++n) {
            templates.push_back(PageTemplate(window));
            char title[64] = {};
            ::GetWindowTextA(Page(window), title, sizeof title);
            titles.push_back(title);
            // Selecting by index goes straight to a page without the Next button, so pages 3 to 5
            // are reached although the advanced option is off.
            PropSheet_SetCurSel(window, nullptr, n + 1);
            Settle(window);
        }
    });
    EXPECT_EQ((std::vector<int>{351, 352, 353, 354, 355}), templates);
    EXPECT_EQ((std::vector<std::string>{"Export Options", "Size Options", "Colors", "Customize HTML", "Misc. Options"}),
              titles);
}

TEST_F(WebWizard, WithoutAdvancedOptionsTheWizardEndsOnItsSecondPage)
{
    WebOptsDlg wizard("C:\\Plan.ov2");
    std::vector<std::string> steps;
    const INT_PTR result = Run(wizard, [&](HWND window) {
        // Records template and buttons together, so the expected list below checks both the path
        // taken and what each page offered.
        auto step = [&] { steps.push_back(std::to_string(PageTemplate(window)) + ": " + Buttons(window)); };
        step();
        Next(window);
        step();
        // Page 2 is visited twice, before and after the box is set. The expected list therefore
        // holds 352 first with Finish and then with Next.
        Press(window, ID_WIZBACK);
        // The box counts at once, before page 1 is left.
        Click(Page(window), WebOptsPage1::kAdvanced);
        Next(window);
        step();
        for (int n = 0; n < 3; ++n) {
            Next(window);
            step();
        }
        Finish(window);
    });
    EXPECT_EQ(ID_WIZFINISH, result);
    EXPECT_EQ((std::vector<std::string>{"351: next ", "352: back finish ", "352: back next ", "353: back next ",
                                        "354: back next ", "355: back finish "}),
              steps);
    EXPECT_EQ(1, wizard.Options().advanced);
}

TEST_F(WebWizard, FinishWithoutAdvancedOptionsResetsTheAdvancedPart)
{
    // `reset` is true wherever the wizard finishes with the advanced option off, whether it began
    // that way or was switched off on page 1.
    struct Case {
        const char* name;
        int32_t advancedBefore;
        bool clickAdvanced; // on page 1
        bool reset;
    };
    for (const Case& c : {Case{"advanced off", 0, false, true}, Case{"advanced turned off", 1, true, true},
                          Case{"advanced on", 1, false, false}}) {
        SCOPED_TRACE(c.name);
        WebOpts before = Customised();
        before.advanced = c.advancedBefore;
        const WebOpts after = Finished(before, [&](HWND window) {
            if (c.clickAdvanced)
                Click(Page(window), WebOptsPage1::kAdvanced);
            Next(window);
            // Finish on page 2 means the advanced option is off. Otherwise three more pages lie
            // between here and the end, so one callback serves all the cases.
            if (Shown(window, ID_WIZFINISH)) {
                Finish(window);
            } else {
                for (int n = 0; n < 3; ++n)
                    Next(window);
                Finish(window);
            }
        });
        WebOpts expected = before;
        // A click flips the stored flag, so 1 becomes 1 - 1 = 0; without a click it must come back
        // unchanged.
        expected.advanced = c.clickAdvanced ? 1 - c.advancedBefore : c.advancedBefore;
        // The expected record goes through SetDefaultHtml itself, so a basic field changed by that
        // method could slip through the comparison. The literal values checked after it close that
        // gap.
        if (c.reset)
            expected.SetDefaultHtml();
        ExpectSameRecord(expected, after);
        // The basic part stays what it was.
        EXPECT_EQ("C:\\Site", after.exportFolder);
        EXPECT_EQ(3, after.graphicFormat);
        EXPECT_EQ(1, after.usedAreaOnly);
    }
}

TEST_F(WebWizard, ScalingShowsItsOwnFieldsWithTheirFirstValues)
{
    WebOpts options;
    struct Shown_ {
        std::string first, second;
        std::vector<bool> shown; // 1098 .. 1103
    };
    std::vector<Shown_> seen;
    Finished(options, [&](HWND window) {
        Next(window);
        HWND page = Page(window);
        auto look = [&] {
            // The texts are taken even while the fields are hidden; the checks below use them only
            // for the states where the field is shown.
            Shown_ s{Text(page, WebOptsPage2::kFirstSize), Text(page, WebOptsPage2::kSecondSize), {}};
            // Relies on the six control ids being consecutive. The vector's order is that of the
            // ids, which the column heading further down follows.
            for (int id = WebOptsPage2::kScaleLabel; id <= WebOptsPage2::kSecondSize; ++id)
                s.shown.push_back(Shown(page, id));
            seen.push_back(s);
        };
        look();
        Click(page, WebOptsPage2::kScalePercent);
        look();
        Click(page, WebOptsPage2::kScaleToFit);
        look();
        Click(page, WebOptsPage2::kNoScaling);
        look();
        Finish(window);
    });
    // Fatal, because the lines below index into the vector.
    ASSERT_EQ(4u, seen.size());
    //                    Scale  Width  %      Height first  second
    EXPECT_EQ((std::vector<bool>{false, false, false, false, false, false}), seen[0].shown);
    EXPECT_EQ((std::vector<bool>{true, false, true, false, true, false}), seen[1].shown);
    // The first field serves two purposes: it starts at 100 as a percentage and at 320 as a width
    // when the choice changes to fitting.
    EXPECT_EQ("100", seen[1].first);
    EXPECT_EQ((std::vector<bool>{false, true, false, true, true, true}), seen[2].shown);
    EXPECT_EQ("320", seen[2].first);
    EXPECT_EQ("240", seen[2].second);
    EXPECT_EQ((std::vector<bool>{false, false, false, false, false, false}), seen[3].shown);
}

TEST_F(WebWizard, TypedSizesAreHeldToTheirRanges)
{
    struct Case {
        int choice;
        const char* first;
        const char* second;
        int32_t mode, percent, height;
    };
    // A percentage is held to 10 to 800 and a width or height to 10 to 32767. So "5" gives 10 and
    // "900" gives 800, empty text gives the lower limit, and "99999999999", too large for 32 bits,
    // still ends at 32767. When fitting, scalePercent holds the width.
    for (const Case& c : {Case{WebOptsPage2::kScalePercent, "5", "", 1, 10, 7},
                          Case{WebOptsPage2::kScalePercent, "900", "", 1, 800, 7},
                          Case{WebOptsPage2::kScalePercent, "250", "", 1, 250, 7},
                          Case{WebOptsPage2::kScalePercent, "", "", 1, 10, 7},
                          Case{WebOptsPage2::kScaleToFit, "0", "10", 2, 10, 10},
                          Case{WebOptsPage2::kScaleToFit, "640", "3", 2, 640, 10},
                          Case{WebOptsPage2::kScaleToFit, "40000", "99999999999", 2, 32767, 32767},
                          Case{WebOptsPage2::kNoScaling, "", "", 0, 55, 7}}) {
        SCOPED_TRACE(std::string(c.first) + " " + c.second);
        WebOpts options;
        // Marker values that show which fields a mode leaves alone: no scaling keeps 55 and 7, and
        // percent mode keeps the height 7 although it lies below the range used for fitting.
        options.scalePercent = 55;
        options.fitHeight = 7;
        const WebOpts after = Finished(options, [&](HWND window) {
            Next(window);
            HWND page = Page(window);
            // The choice comes before the texts, since choosing a mode fills the fields with its
            // first values and would overwrite what was typed.
            Click(page, c.choice);
            SetText(page, WebOptsPage2::kFirstSize, c.first);
            SetText(page, WebOptsPage2::kSecondSize, c.second);
            Finish(window);
        });
        EXPECT_EQ(c.mode, after.scalingMode);
        EXPECT_EQ(c.percent, after.scalePercent);
        EXPECT_EQ(c.height, after.fitHeight);
    }
}

TEST_F(WebWizard, TheSecondPageShowsTheStoredChoices)
{
    struct Case {
        int32_t mode, percent, height, usedArea;
        int radio, areaRadio;
        const char* first;
        const char* second;
    };
    for (const Case& c : {Case{2, 500, 400, 1, WebOptsPage2::kScaleToFit, WebOptsPage2::kUsedArea, "500", "400"},
                          Case{1, 150, 0, 0, WebOptsPage2::kScalePercent, WebOptsPage2::kEntireArea, "150", ""},
                          Case{0, 0, 0, 0, WebOptsPage2::kNoScaling, WebOptsPage2::kEntireArea, "", ""}}) {
        WebOpts options;
        options.scalingMode = c.mode;
        options.scalePercent = c.percent;
        options.fitHeight = c.height;
        options.usedAreaOnly = c.usedArea;
        options.horizontalBreaks = 0;
        // Each flag starts opposite to what is expected, so a check the callback did not reach
        // shows up as a failure.
        bool radio = false, area = false, breaks = true;
        std::string first, second;
        WebOptsDlg wizard("C:\\Plan.ov2");
        wizard.Options().CopyFrom(options);
        Run(wizard, [&](HWND window) {
            Next(window);
            HWND page = Page(window);
            radio = Checked(page, c.radio);
            area = Checked(page, c.areaRadio);
            breaks = Checked(page, WebOptsPage2::kHorizontalBreaks);
            // A hidden field leaves its string empty, which is what "" in the table stands for:
            // with mode 1 the second size is not shown.
            if (Shown(page, WebOptsPage2::kFirstSize))
                first = Text(page, WebOptsPage2::kFirstSize);
            if (Shown(page, WebOptsPage2::kSecondSize))
                second = Text(page, WebOptsPage2::kSecondSize);
            PropSheet_PressButton(window, PSBTN_CANCEL);
        });
        EXPECT_TRUE(radio) << c.mode;
        EXPECT_TRUE(area) << c.mode;
        EXPECT_FALSE(breaks) << c.mode;
        EXPECT_EQ(c.first, first) << c.mode;
        EXPECT_EQ(c.second, second) << c.mode;
    }
}

TEST_F(WebWizard, TheFramesTagsAreRemovedWithOtherTextKeptThenAddedOnce)
{
    WebOpts options;
    // Needed twice over: pages 3 to 5 are reached only with it, and Finish would otherwise reset
    // the custom HTML under test.
    options.advanced = 1;
    options.customHtml[WebOpts::kBeforeDrawing] = std::string("<B>x</B>") + WebOpts::kFrameBefore;
    options.customHtml[WebOpts::kAfterDrawing] = std::string(WebOpts::kFrameAfter) + "<I>y</I>";
    std::string shownOnPage4;
    const WebOpts off = Finished(options, [&](HWND window) {
        Next(window);
        // A new WebOpts has the frame on, so this click turns it off.
        Click(Page(window), WebOptsPage2::kFrameAroundPicture);
        Next(window);
        Next(window);
        SelectListEntry(Page(window), WebOptsPage4::kLocations, WebOpts::kBeforeDrawing);
        shownOnPage4 = Text(Page(window), WebOptsPage4::kCustomHtml);
        Next(window);
        Finish(window);
    });
    // Page 4 already shows the text without the tag, so the removal is done when page 2 is left
    // and does not wait for Finish.
    EXPECT_EQ("<B>x</B>", shownOnPage4);
    EXPECT_EQ(0, off.frameAroundPicture);
    // The "?" separates a slot that holds no string from one that holds an empty string, which
    // value_or("") would make look alike.
    EXPECT_EQ("<B>x</B>", off.customHtml[WebOpts::kBeforeDrawing].value_or("?"));
    EXPECT_EQ("<I>y</I>", off.customHtml[WebOpts::kAfterDrawing].value_or("?"));

    // On again: the page left twice still adds each tag once.
    const WebOpts on = Finished(off, [&](HWND window) {
        Next(window);
        Click(Page(window), WebOptsPage2::kFrameAroundPicture);
        Next(window);
        // Going back and leaving page 2 again gives the tags a second chance to be added, which
        // must not happen.
        Press(window, ID_WIZBACK);
        Next(window);
        Next(window);
        Next(window);
        Finish(window);
    });
    EXPECT_EQ(1, on.frameAroundPicture);
    EXPECT_EQ(std::string("<B>x</B>") + WebOpts::kFrameBefore, on.customHtml[WebOpts::kBeforeDrawing].value_or("?"));
    // Tags are put back at the end of the text. The closing tag stood before "<I>y</I>" at the
    // start and now follows it, so switching off and on does not restore the old order.
    EXPECT_EQ(std::string("<I>y</I>") + WebOpts::kFrameAfter, on.customHtml[WebOpts::kAfterDrawing].value_or("?"));
}

TEST_F(WebWizard, AColourIsChosenAsItsBoxIsSet)
{
    WebOpts options;
    options.advanced = 1;
    options.background = VColor(VColor::kColor, 0x1280, 0x3400, 0x56FF);
    // No override is in force, yet channels are stored. They still preset the dialog, as the third
    // recorded request shows.
    options.visitedColor = VColor(VColor::kNone, 0x7700, 0x8800, 0x9900);
    // In click order: the link box is answered, the link button cancelled, the visited box
    // cancelled, the background button answered.
    colorAnswers_ = {RGB(10, 20, 30), std::nullopt, std::nullopt, RGB(1, 2, 3)};
    std::vector<bool> enabled;
    bool visitedAfterCancel = true;
    const WebOpts after = Finished(options, [&](HWND window) {
        Next(window);
        Next(window);
        HWND page = Page(window);
        EXPECT_TRUE(Checked(page, WebOptsPage3::kOverrideBackground));
        for (int id : {WebOptsPage3::kBackgroundColor, WebOptsPage3::kLinkColor, WebOptsPage3::kVisitedColor,
                       WebOptsPage3::kActiveColor, WebOptsPage3::kImageFile})
            enabled.push_back(Enabled(page, id));
        // Link: set, chosen; then its button, cancelled.
        Click(page, WebOptsPage3::kOverrideLink);
        EXPECT_TRUE(Enabled(page, WebOptsPage3::kLinkColor));
        // Cancelling from the button keeps the colour chosen a moment before, so linkColor still
        // ends as 10, 20, 30.
        Click(page, WebOptsPage3::kLinkColor);
        // Visited: set, cancelled: nothing to override.
        Click(page, WebOptsPage3::kOverrideVisited);
        // True if either the box stayed set or its button stayed enabled; both must have gone
        // back.
        visitedAfterCancel = Checked(page, WebOptsPage3::kOverrideVisited) || Enabled(page, WebOptsPage3::kVisitedColor);
        // Background: its button, then its box off.
        Click(page, WebOptsPage3::kBackgroundColor);
        // Switching a box off opens no dialog, so the count stays at four. It also drops the
        // colour just chosen, and the background ends as kNone.
        Click(page, WebOptsPage3::kOverrideBackground);
        EXPECT_FALSE(Enabled(page, WebOptsPage3::kBackgroundColor));
        Click(page, WebOptsPage3::kUseImage);
        EXPECT_TRUE(Enabled(page, WebOptsPage3::kImageFile));
        SetText(page, WebOptsPage3::kImageFile, "tile.gif");
        Next(window);
        Next(window);
        Finish(window);
    });
    EXPECT_EQ((std::vector<bool>{true, false, false, false, false}), enabled);
    EXPECT_FALSE(visitedAfterCancel);
    ASSERT_EQ(4u, colorAsked_.size());
    // Preset from the high bytes of the stored channels.
    EXPECT_EQ(RGB(0, 0, 0), colorAsked_[0].rgbResult);
    EXPECT_EQ(RGB(10, 20, 30), colorAsked_[1].rgbResult);
    EXPECT_EQ(RGB(0x77, 0x88, 0x99), colorAsked_[2].rgbResult);
    // The low byte is dropped and not rounded: 0x1280 gives 0x12 and 0x56FF gives 0x56.
    EXPECT_EQ(RGB(0x12, 0x34, 0x56), colorAsked_[3].rgbResult);
    for (const CHOOSECOLORA& asked : colorAsked_)
        EXPECT_TRUE(asked.Flags & CC_RGBINIT);
    // On the way back each 8-bit value becomes the high byte of a 16-bit channel: 10 * 256 =
    // 0x0A00.
    EXPECT_TRUE(VColor(VColor::kColor, 10 * 256, 20 * 256, 30 * 256) == after.linkColor);
    EXPECT_EQ(VColor::kNone, after.visitedColor.kind);
    EXPECT_EQ(VColor::kNone, after.background.kind);
    EXPECT_EQ(VColor::kNone, after.activeColor.kind);
    EXPECT_EQ("tile.gif", after.backgroundImage);
}

TEST_F(WebWizard, CustomHtmlIsEditedPointByPoint)
{
    WebOpts options;
    options.advanced = 1;
    std::vector<std::string> names;
    std::string first, parentLink;
    LRESULT limit = 0;
    const WebOpts after = Finished(options, [&](HWND window) {
        ToLastPage(window);
        // Page 4 has been passed once with Next, so this also checks that it fills its list and
        // edit box when entered again.
        Press(window, ID_WIZBACK);
        HWND page = Page(window);
        HWND list = ::GetDlgItem(page, WebOptsPage4::kLocations);
        for (int n = 0; n < int(::SendMessageA(list, LB_GETCOUNT, 0, 0)); ++n) {
            char name[64] = {};
            ::SendMessageA(list, LB_GETTEXT, WPARAM(n), reinterpret_cast<LPARAM>(name));
            names.push_back(name);
        }
        first = Text(page, WebOptsPage4::kCustomHtml);
        limit = ::SendDlgItemMessageA(page, WebOptsPage4::kCustomHtml, EM_GETLIMITTEXT, 0, 0);
        SelectListEntry(page, WebOptsPage4::kLocations, WebOpts::kAfterParentLink);
        // Stored when the selection moves on. The two calls that follow select other slots, and
        // the text must stay with this one.
        SetText(page, WebOptsPage4::kCustomHtml, "<HR>\r\n<P>");
        SelectListEntry(page, WebOptsPage4::kLocations, WebOpts::kBeforeNotes); // looked at, left empty
        SelectListEntry(page, WebOptsPage4::kLocations, WebOpts::kBeforeParentLink);
        parentLink = Text(page, WebOptsPage4::kCustomHtml);
        // Clearing a slot that had a default stores an empty string. That differs from
        // kBeforeNotes, which was only looked at and stays without a value.
        SetText(page, WebOptsPage4::kCustomHtml, "");
        SelectListEntry(page, WebOptsPage4::kLocations, WebOpts::kEndOfDocument);
        // Typed, then the page left without another selection.
        SetText(page, WebOptsPage4::kCustomHtml, "<P>The end</P>");
        Next(window);
        Finish(window);
    });
    EXPECT_EQ(std::vector<std::string>(std::begin(WebOpts::kInsertionNames), std::end(WebOpts::kInsertionNames)),
              names);
    EXPECT_EQ("<CENTER> <H3>", first);
    EXPECT_EQ(LRESULT(32767), limit);
    EXPECT_EQ("Back To: ", parentLink);
    EXPECT_EQ("<HR>\r\n<P>", after.customHtml[WebOpts::kAfterParentLink].value_or("?"));
    EXPECT_FALSE(after.customHtml[WebOpts::kBeforeNotes].has_value());
    EXPECT_EQ("", after.customHtml[WebOpts::kBeforeParentLink].value_or("?"));
    EXPECT_EQ("<P>The end</P>", after.customHtml[WebOpts::kEndOfDocument].value_or("?"));
    EXPECT_EQ("<CENTER> <H3>", after.customHtml[WebOpts::kBeforeTitle].value_or("?"));
}

TEST_F(WebWizard, EveryEditTakesTheLongestStoredString)
{
    WebOptsDlg wizard("C:\\Plan.ov2");
    std::vector<LRESULT> limits;
    Run(wizard, [&](HWND window) {
        for (int n = 0; n < 5; ++n) {
            PropSheet_SetCurSel(window, nullptr, n);
            Settle(window);
            // Walks the direct children only, so an edit inside a combo box is not counted. Fields
            // that are hidden at the time, such as the two sizes, are still windows and are
            // included.
            for (HWND child = ::GetWindow(Page(window), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
                char name[16] = {};
                ::GetClassNameA(child, name, sizeof name);
                if (_stricmp(name, "Edit") == 0)
                    limits.push_back(::SendMessageA(child, EM_GETLIMITTEXT, 0, 0));
            }
        }
    });
    // Folder; two sizes; image; custom HTML; four names.
    EXPECT_EQ(std::vector<LRESULT>(9, 32767), limits);
}

TEST_F(WebWizard, NamesThatAreNotPlainFileNamesBecomeTheDefaults)
{
    struct Case {
        const char* top;
        const char* drawing;
        const char* object;
        const char* usedTop;
        const char* usedDrawing;
        const char* usedObject;
        const char* note; // what the page says about the names
    };
    const std::string rule = "File names and prefixes take no \\ / : * ? \" < > |, control characters or leading dot.";
    // With several bad names the note speaks of the first one: in the last two cases all three are
    // replaced, but only the top-level name is mentioned. A null note means the general rule is
    // shown.
    for (const Case& c :
         {Case{"home", "Chart", "Note", "home", "Chart", "Note", nullptr},
          Case{"..\\x", "Chart", "Note", "index", "Chart", "Note", "\"..\\x\" is not a plain file name: \"index\" is used instead."},
          Case{"home", "C:\\x", "Note", "home", "Dwg", "Note", "\"C:\\x\" is not a plain file name: \"Dwg\" is used instead."},
          Case{"home", "Chart", "a/b", "home", "Chart", "Obj", "\"a/b\" is not a plain file name: \"Obj\" is used instead."},
          Case{"", "", "", "index", "Dwg", "Obj", "An empty name: \"index\" is used instead."},
          Case{".hidden", "D*", "O?", "index", "Dwg", "Obj", "\".hidden\" is not a plain file name: \"index\" is used instead."}}) {
        SCOPED_TRACE(c.top);
        WebOpts options;
        options.advanced = 1;
        std::string note;
        const WebOpts after = Finished(options, [&](HWND window) {
            ToLastPage(window);
            HWND page = Page(window);
            SetText(page, WebOptsPage5::kTopLevelName, c.top);
            SetText(page, WebOptsPage5::kDrawingPrefix, c.drawing);
            SetText(page, WebOptsPage5::kObjectPrefix, c.object);
            // Read before Finish, so the note must follow the texts as they are set and not wait
            // until the page is left.
            note = Text(page, WebOptsPage5::kNameNote);
            Finish(window);
        });
        EXPECT_EQ(c.note ? std::string(c.note) : rule, note);
        EXPECT_EQ(c.usedTop, after.topLevelName);
        EXPECT_EQ(c.usedDrawing, after.drawingPrefix);
        EXPECT_EQ(c.usedObject, after.objectPrefix);
    }
}

TEST_F(WebWizard, TheLastPageShowsAndStoresItsOptions)
{
    WebOpts options = Customised();
    options.advanced = 1;
    options.drawingPrefix = "..\\up"; // as a stream may hold it
    std::string extension, top, frame, drawing, note;
    bool selected = false;
    const WebOpts after = Finished(options, [&](HWND window) {
        ToLastPage(window);
        HWND page = Page(window);
        char text[32] = {};
        ::GetDlgItemTextA(page, WebOptsPage5::kExtension, text, sizeof text);
        extension = text;
        top = Text(page, WebOptsPage5::kTopLevelName);
        frame = Text(page, WebOptsPage5::kLinkFrame);
        // A bad stored prefix is shown as it is, with the note warning about it. Finish replaces
        // it with "Dwg" even though the field was not touched.
        drawing = Text(page, WebOptsPage5::kDrawingPrefix);
        note = Text(page, WebOptsPage5::kNameNote);
        selected = Checked(page, WebOptsPage5::kSelectedOnly);
        // Index 0 replaces the stored 1, which showed as "*.html"; the entry's position is the
        // value stored.
        SelectComboEntry(page, WebOptsPage5::kExtension, 0);
        SetText(page, WebOptsPage5::kLinkFrame, "right");
        Click(page, WebOptsPage5::kSelectedOnly);
        Finish(window);
    });
    EXPECT_EQ("*.html", extension);
    EXPECT_EQ("start", top);
    EXPECT_EQ("main", frame);
    EXPECT_EQ("..\\up", drawing);
    EXPECT_EQ("\"..\\up\" is not a plain file name: \"Dwg\" is used instead.", note);
    EXPECT_TRUE(selected);
    EXPECT_EQ(0, after.pageExtension);
    EXPECT_EQ("right", after.linkFrameName);
    EXPECT_EQ("Dwg", after.drawingPrefix);
    EXPECT_EQ(0, after.selectedOnly);
}

TEST_F(WebWizard, TheFirstPageShowsAndStoresItsOptions)
{
    WebOpts options;
    options.graphicFormat = 5;
    options.hierarchyFrame = 0;
    options.masterItems = 1;
    // The box has the opposite sense to this field: 1 leaves it unchecked, and checking it below
    // stores 0.
    options.noDrawingBackground = 1;
    std::vector<std::string> formats;
    int format = -1;
    std::vector<bool> boxes;
    const WebOpts after = Finished(options, [&](HWND window) {
        HWND page = Page(window);
        HWND list = ::GetDlgItem(page, WebOptsPage1::kFormat);
        for (int n = 0; n < int(::SendMessageA(list, CB_GETCOUNT, 0, 0)); ++n) {
            char name[64] = {};
            ::SendMessageA(list, CB_GETLBTEXT, WPARAM(n), reinterpret_cast<LPARAM>(name));
            formats.push_back(name);
        }
        // The list position is the stored format number, so 5 selects the sixth entry, "TIFF File
        // *".
        format = int(::SendMessageA(list, CB_GETCURSEL, 0, 0));
        for (int id : {WebOptsPage1::kHierarchyFrame, WebOptsPage1::kMasterItems, WebOptsPage1::kDrawingBackground,
                       WebOptsPage1::kAdvanced})
            boxes.push_back(Checked(page, id));
        SetText(page, WebOptsPage1::kFolder, "C:\\Out\\Site");
        SelectComboEntry(page, WebOptsPage1::kFormat, 1);
        // Each click flips its box from the state read above, so the three fields end as 1, 0 and
        // 0.
        Click(page, WebOptsPage1::kHierarchyFrame);
        Click(page, WebOptsPage1::kMasterItems);
        Click(page, WebOptsPage1::kDrawingBackground);
        Next(window);
        Finish(window);
    });
    EXPECT_EQ((std::vector<std::string>{"JPeg File", "Windows Bitmap *", "BIF File *", "PCX File *", "TGA File *",
                                        "TIFF File *"}),
              formats);
    EXPECT_EQ(5, format);
    EXPECT_EQ((std::vector<bool>{false, true, false, false}), boxes);
    EXPECT_EQ("C:\\Out\\Site", after.exportFolder);
    EXPECT_EQ(1, after.graphicFormat);
    EXPECT_EQ(1, after.hierarchyFrame);
    EXPECT_EQ(0, after.masterItems);
    EXPECT_EQ(0, after.noDrawingBackground);
}

TEST_F(WebWizard, BrowseAsksWhereTheFilesGo)
{
    FileDialogRecorder files;
    // The first Browse gets a path and the second is cancelled, which must leave the folder field
    // as it was.
    files.QueuePath("C:\\Out\\Site");
    files.QueueCancel();
    std::vector<std::string> shown;
    WebOptsDlg wizard("C:\\Charts\\Plan.ov2");
    Run(wizard, [&](HWND window) {
        HWND page = Page(window);
        Click(page, WebOptsPage1::kBrowse);
        shown.push_back(Text(page, WebOptsPage1::kFolder));
        Click(page, WebOptsPage1::kBrowse);
        shown.push_back(Text(page, WebOptsPage1::kFolder));
        Next(window);
        Finish(window);
    });
    ASSERT_EQ(2u, files.Count());
    const FileDialogRequest& asked = files.Requests()[0];
    EXPECT_FALSE(asked.open);
    EXPECT_EQ("Export HTML...", asked.title);
    EXPECT_EQ("C:\\Charts\\Plan.web", asked.initialName);
    // Masked, so just these two flags are required and others may be set as well.
    EXPECT_EQ(DWORD(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT), asked.flags & (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
    ASSERT_EQ(1u, asked.filters.size());
    EXPECT_EQ("All Files (*.*)", asked.filters[0].first);
    EXPECT_EQ("*.*", asked.filters[0].second);
    // The second dialog starts from the folder picked in the first, so Browse takes the field's
    // current text and not the original proposal.
    EXPECT_EQ("C:\\Out\\Site", files.Requests()[1].initialName);
    EXPECT_EQ((std::vector<std::string>{"C:\\Out\\Site", "C:\\Out\\Site"}), shown);
}
