// Renumbering from the chart view: the Renumber Symbols and Set Next Number
// dialogs through the menu, with the settings remembered between openings,
// and the click-to-number mode driven by mouse messages to a zoomed,
// scrolled view.
#include "ChartViewFixture.h"

#include "commands/OVRenumberDlg.h"
#include "commands/OVSetNextNumberDlg.h"
#include "commands/RefusalBeep.h"
#include "commands/RenumberCmd.h"
#include "foundation/VCommandCenter.h"
#include "foundation/VUndoCmdList.h"
#include "framework/ModalSeam.h"
#include "model/OVDataKey.h"
#include "model/VDBAccess.h"
#include "shell/OVApp.h"
#include "support/LoopInput.h"
#include "support/MessagePump.h"
#include "symbols/OVShapeArray.h"
#include "view/ManualRenumber.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// A static inside a function, returned by reference, so that tests can set it back to 0 and the
// captureless observer below can add to it. It lives for the whole run, so a count left by one
// test reaches the next unless it is cleared.
int& Refusals()
{
    static int count = 0;
    return count;
}
// Installed by SetUp through a plain function pointer, which is why the count is not a member of
// the fixture.
void CountRefusal() { ++Refusals(); }

// Lets the tests compare numbers as decimal text instead of looking into OVValue. The buffer has
// the size that OVValue itself gives for formatting.
std::string Text(const OVValue& value)
{
    char buffer[OVValue::kFormatSize];
    value.Format(buffer);
    return buffer;
}

std::string ItemText(HWND dialog, int id)
{
    // Filled with zeros, so that a control that cannot be read gives an empty string. Text longer
    // than 63 characters is cut.
    char buffer[64] = {};
    ::GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
    return buffer;
}

// BM_CLICK makes the button notify its dialog as a mouse click would. Being sent and not posted,
// it has been handled when Click returns, so the controls can be read straight away.
void Click(HWND dialog, int id) { ::SendMessageA(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

bool Checked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// A point of the view where no symbol of the tests lies.
const VPoint kEmpty(300, 420);

// Shown while the dialog runs (the live dialog may not be on screen yet).
bool Visible(HWND dialog, int id) { return (::GetWindowLongA(::GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0; }

// What the Renumber Symbols dialog showed.
struct Shown {
    // The table in TheDialogOpensWithTheRememberedSettings fills these fields by position, so a
    // field added or moved here must be matched there.
    bool automatic = false, manual = false, selected = false, visible = false;
    bool comboVisible = false, checksEnabled = false;
    // Also what CB_GETCURSEL answers when the list has no selection.
    int order = -1;
    std::string start, step;
};

// Takes a copy of the state, because the controls are gone once the dialog has ended and the
// expectations are checked after that.
Shown Read(HWND dialog)
{
    Shown shown;
    shown.automatic = Checked(dialog, OVRenumberDlg::kAutomaticRadio);
    shown.manual = Checked(dialog, OVRenumberDlg::kManualRadio);
    shown.selected = Checked(dialog, OVRenumberDlg::kSelectedCheck);
    shown.visible = Checked(dialog, OVRenumberDlg::kVisibleCheck);
    shown.comboVisible = Visible(dialog, OVRenumberDlg::kOrderCombo);
    // True only when both checks are enabled, so a false does not tell which of them is disabled.
    shown.checksEnabled = ::IsWindowEnabled(::GetDlgItem(dialog, OVRenumberDlg::kSelectedCheck)) &&
                          ::IsWindowEnabled(::GetDlgItem(dialog, OVRenumberDlg::kVisibleCheck));
    shown.order = int(::SendDlgItemMessageA(dialog, OVRenumberDlg::kOrderCombo, CB_GETCURSEL, 0, 0));
    shown.start = ItemText(dialog, OVRenumberDlg::kStartEdit);
    shown.step = ItemText(dialog, OVRenumberDlg::kStepEdit);
    return shown;
}

// Fixture with a zoomed, scrolled view, a shape whose symbols get numbers, and helpers that drive
// the dialogs and the mouse. Rectangles are given as top, left, bottom, right and points as
// vertical, horizontal, all in document coordinates.
class RenumberView : public ChartViewTest {
protected:
    RenumberView() { recording = false; }
    void SetUp() override
    {
        ChartViewTest::SetUp();
        // The command center is shared by all the tests, so it is initialised here and again in
        // TearDown to keep commands from passing between them.
        GetCommandCenter().Init();
        remembered.m_pMainWnd = mainFrame;
        // A failed ASSERT here leaves SetUp and skips the test body, but TearDown still runs, so
        // TearDown has to cope with a half-made fixture.
        ASSERT_TRUE(NewView());
        Document()->GetDefaults()->askDrawingTitle = 0;
        OVShapeArray* shapes = Document()->GetShapeArray();
        ASSERT_TRUE(shapes->AddBuiltInShapes(OVShapeArray::kAllBuiltInShapes));
        numbered = shapes->GetShapeAt(1); // shows its number
        SizeFrame(700, 500);
        // The zoom comes first, because the scroll size is worked out for it and the scroll
        // position must lie within that size. With both away from their plain values, document and
        // client coordinates differ, and a conversion left out would make the clicks miss.
        view_->SetZoom(150);
        view_->SetScrollSizeForZoom();
        view_->ScrollToDevicePoint(POINT{45, 30});
        // Cleared before the observer goes in, so each test counts from 0.
        Refusals() = 0;
        previousBeep = SetRefusalBeepObserver(&CountRefusal);
    }
    void TearDown() override
    {
        // Undoes SetUp before the base class takes the window down: the observer goes back, no
        // dialog handler stays behind, and the application object lets go of the main frame while
        // that still exists.
        SetRefusalBeepObserver(previousBeep);
        ModalSeam::SetLiveDialogHandler(nullptr);
        remembered.m_pMainWnd = nullptr;
        GetCommandCenter().Init();
        ChartViewTest::TearDown();
    }

    // Adds a symbol on top of those already there, so the order of the calls is the stacking order
    // from back to front. The symbol takes the drawing's next number and moves it on by the step.
    OVObjectId Symbol(VRect rect)
    {
        const OVObjectId id = AddObject(numbered, rect);
        Record(id)->shadowStyle = 0;
        return id;
    }
    // "-" for none.
    std::string Number(OVObjectId id)
    {
        VDBAccess* fields = Document()->GetFieldsDatabase();
        const uint32_t field = uint32_t(Document()->GetDataKeyField(kKeySymbolNumber));
        OVValue value;
        // The length is tested before the read, so a field that is absent or of another size
        // answers "-" and not the text of a value that was never filled.
        if (fields->GetFieldLength(Record(id)->fieldsRecord, field) != sizeof(OVValue))
            return "-";
        fields->GetField(Record(id)->fieldsRecord, field, &value, sizeof value);
        return Text(value);
    }
    // Keeps the order of the ids given, not that of the drawing, so expected lists are written in
    // the order of the call.
    std::vector<std::string> Numbers(const std::vector<OVObjectId>& ids)
    {
        std::vector<std::string> numbers;
        for (OVObjectId id : ids)
            numbers.push_back(Number(id));
        return numbers;
    }
    // Runs a menu item whose dialog `steps` drive.
    void WithDialog(UINT command, int templateId, const std::function<void(HWND)>& steps)
    {
        int shown = 0;
        // The handler runs while Command is still inside the modal dialog. Capturing locals by
        // reference is therefore sound, as long as the handler is taken out before this function
        // returns.
        ModalSeam::SetLiveDialogHandler([&](HWND dialog, int id) {
            EXPECT_EQ(templateId, id);
            ++shown;
            steps(dialog);
        });
        Command(command);
        ModalSeam::SetLiveDialogHandler(nullptr);
        // Catches a menu item that opens no dialog, in which case the steps and the expectations
        // inside them would silently not run.
        EXPECT_EQ(1, shown);
        // The dialog may post a command instead of running it at once. Settle lets it run, so
        // callers can look at the numbers directly afterwards.
        Settle();
    }
    // Runs a dialog made for the view with `steps` on its live window and
    // answers how it ended: a dialog the steps leave open ends with IDCANCEL.
    template <class Dialog>
    INT_PTR RunDialog(const std::function<void(HWND)>& steps)
    {
        ModalSeam::SetLiveDialogHandler([&](HWND dialog, int) { steps(dialog); });
        // Made here and not through the menu, because the result of DoModal tells a dialog that
        // was accepted from one that stayed open.
        Dialog dialog(view_);
        const INT_PTR result = dialog.DoModal();
        ModalSeam::SetLiveDialogHandler(nullptr);
        Settle();
        return result;
    }
    static void Type(HWND dialog, const std::string& start, const std::string& step)
    {
        ::SetDlgItemTextA(dialog, OVRenumberDlg::kStartEdit, start.c_str());
        ::SetDlgItemTextA(dialog, OVRenumberDlg::kStepEdit, step.c_str());
    }
    static void PressRenumber(HWND dialog) { Click(dialog, OVRenumberDlg::kRenumberButton); }
    // Sends what a press of the Cancel button would send, without needing the button's window.
    static void Cancel(HWND dialog) { ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }
    // Starts the click-to-number mode through the dialog.
    void StartManual(const std::string& start = "1", const std::string& step = "1")
    {
        WithDialog(OVChartWindow::kRenumberCommand, OVRenumberDlg::kTemplateId, [&](HWND dialog) {
            Click(dialog, OVRenumberDlg::kManualRadio);
            Type(dialog, start, step);
            PressRenumber(dialog);
        });
        // An ASSERT in a helper ends the helper alone: the calling test goes on after the failure.
        ASSERT_NE(nullptr, view_->GetManualRenumber());
    }
    // Vertical comes first, as in every VPoint here: VRect(60, 60, 110, 140) gives (85, 100).
    VPoint Centre(OVObjectId id)
    {
        const VRect r = Record(id)->bounds;
        return VPoint(int16_t((r.top + r.bottom) / 2), int16_t((r.left + r.right) / 2));
    }
    void Press(VPoint point, WPARAM keys = MK_LBUTTON)
    {
        Send(WM_LBUTTONDOWN, keys, point);
        // Windows reports the keys as they are after the release, so the left button is taken out
        // of the mask while Shift stays: MK_LBUTTON | MK_SHIFT goes down and MK_SHIFT alone comes
        // up.
        Send(WM_LBUTTONUP, keys & ~WPARAM(MK_LBUTTON), point);
    }
    void PressOn(OVObjectId id) { Press(Centre(id)); }
    // Pixels of the painted view inside an object's place that differ
    // between two paints.
    int ChangedIn(const DibSurface& a, const DibSurface& b, OVObjectId id)
    {
        // The place is converted with the present zoom and scroll position, so both paints must
        // have been made with these. The margin of two pixels takes in an outline drawn on or just
        // outside the edge.
        const VRect inner = view_->ConvertRect(Record(id)->bounds, VModalityHost::kDocument, VModalityHost::kClient);
        int changed = 0;
        for (int y = inner.top - 2; y <= inner.bottom + 2; ++y)
            for (int x = inner.left - 2; x <= inner.right + 2; ++x)
                if (a.Pixel(x, y) != b.Pixel(x, y))
                    ++changed;
        return changed;
    }

    OVApp remembered; // made after the fixture's application: it is the program's
    int32_t numbered = 0;
    // Stays null when SetUp stops early, and TearDown then installs no observer.
    RefusalBeepObserver previousBeep = nullptr;
};

// Covers settings never stored, stored automatic and stored manual order. The start and step come
// from the drawing (12 and 3), the rest from the application object. Each case also switches to
// manual and back to see the order list and the checks follow the radio buttons.
TEST_F(RenumberView, TheDialogOpensWithTheRememberedSettings)
{
    Drawing()->SetNextNumber(OVValue::FromInt(12));
    Drawing()->SetNumberStep(OVValue::FromInt(3));
    // In the first row nothing counts as remembered, so order 3, manual and selected are ignored
    // and the dialog shows automatic, visible and order 0. In the last row the list is hidden by
    // manual order but still holds its remembered entry 1.
    const struct {
        int32_t set;
        int32_t order;
        uint8_t manual, selected, visible;
        Shown expected;
    } cases[] = {
        {0, 3, 1, 1, 0, {true, false, false, true, true, true, 0, "12", "3"}},
        {1, 2, 0, 1, 0, {true, false, true, false, true, true, 2, "12", "3"}},
        {1, 1, 1, 0, 1, {false, true, false, true, false, false, 1, "12", "3"}},
    };
    for (const auto& c : cases) {
        // Packs the case into one number for the failure message: the second row reads 102, for
        // set 1, manual 0, order 2.
        SCOPED_TRACE(c.set * 100 + c.manual * 10 + c.order);
        remembered.m_bRenumberSet = c.set;
        remembered.m_nRenumberOrder = c.order;
        remembered.m_bRenumberManual = c.manual;
        remembered.m_bRenumberSelected = c.selected;
        remembered.m_bRenumberVisible = c.visible;
        Shown shown, manual, automatic;
        std::string caption;
        WithDialog(OVChartWindow::kRenumberCommand, OVRenumberDlg::kTemplateId, [&](HWND dialog) {
            char text[64] = {};
            ::GetWindowTextA(dialog, text, sizeof text);
            caption = text;
            shown = Read(dialog);
            Click(dialog, OVRenumberDlg::kManualRadio);
            manual = Read(dialog);
            Click(dialog, OVRenumberDlg::kAutomaticRadio);
            automatic = Read(dialog);
            Cancel(dialog);
        });
        EXPECT_EQ("Renumber Symbols", caption);
        const Shown& e = c.expected;
        EXPECT_EQ(e.automatic, shown.automatic);
        EXPECT_EQ(e.manual, shown.manual);
        EXPECT_EQ(e.selected, shown.selected);
        EXPECT_EQ(e.visible, shown.visible);
        EXPECT_EQ(e.comboVisible, shown.comboVisible);
        EXPECT_EQ(e.checksEnabled, shown.checksEnabled);
        EXPECT_EQ(e.order, shown.order);
        EXPECT_EQ(e.start, shown.start);
        EXPECT_EQ(e.step, shown.step);
        EXPECT_FALSE(manual.comboVisible);
        EXPECT_FALSE(manual.checksEnabled);
        EXPECT_TRUE(automatic.comboVisible);
        EXPECT_TRUE(automatic.checksEnabled);
        EXPECT_EQ(c.set, remembered.m_bRenumberSet) << "Cancel remembers nothing";
    }
}

// Runs the four automatic orders one after another on the same three symbols, each run numbering
// over the last.
TEST_F(RenumberView, RenumberPostsTheOrderOfTheListAndRemembersIt)
{
    // Stacking order a, b, c: a above and right of b, c above and left of both.
    const OVObjectId a = Symbol(VRect(150, 300, 200, 380));
    const OVObjectId b = Symbol(VRect(250, 150, 300, 230));
    const OVObjectId c = Symbol(VRect(60, 60, 110, 140));
    // Each row holds the numbers of a, b and c, not the order of the visit. Horizontal goes by
    // rows from the top, c, a, b, so a gets 15, b 20 and c 10. Vertical goes by columns from the
    // left, c, b, a. That equals front to back for this layout.
    const std::vector<std::vector<std::string>> expected = {
        {"10", "15", "20"}, // back to front
        {"20", "15", "10"}, // front to back
        {"15", "20", "10"}, // horizontal
        {"20", "15", "10"}, // vertical
    };
    for (int order = 0; order < 4; ++order) {
        SCOPED_TRACE(order);
        WithDialog(OVChartWindow::kRenumberCommand, OVRenumberDlg::kTemplateId, [&](HWND dialog) {
            ::SendDlgItemMessageA(dialog, OVRenumberDlg::kOrderCombo, CB_SETCURSEL, WPARAM(order), 0);
            Type(dialog, "10", "5");
            PressRenumber(dialog);
        });
        EXPECT_EQ(expected[size_t(order)], Numbers({a, b, c}));
        // Three symbols from 10 in steps of 5 use 10, 15 and 20, and the number after the last is
        // left for the next symbol.
        EXPECT_EQ("25", Text(Drawing()->GetNextNumber()));
        EXPECT_EQ(1, remembered.m_bRenumberSet);
        EXPECT_EQ(order, remembered.m_nRenumberOrder);
        // The steps touch neither the radio buttons nor the checks, so these are the dialog's own
        // defaults, written back by the Renumber button.
        EXPECT_EQ(0, remembered.m_bRenumberManual);
        EXPECT_EQ(0, remembered.m_bRenumberSelected);
        EXPECT_EQ(1, remembered.m_bRenumberVisible);
    }
    // One undo step back to the last numbering but one.
    ASSERT_TRUE(GetCommandCenter().Undo(view_));
    // The vertical run left 20, 15, 10, which differs from the horizontal result in every place,
    // so an undo that did nothing would show.
    EXPECT_EQ(expected[2], Numbers({a, b, c}));
}

TEST_F(RenumberView, AStartOrStepThatIsNoNumberChangesNothing)
{
    const OVObjectId a = Symbol(VRect(60, 60, 110, 140));
    const std::string before = Number(a);
    const std::string next = Text(Drawing()->GetNextNumber());
    // The first start has the letter O in place of a zero. The others are empty text, a letter,
    // and a number with two points, so text that merely begins like a number is refused too.
    const struct {
        const char* start;
        const char* step;
        int refused; // the edit left selected
    } cases[] = {
        {"1O", "1", OVRenumberDlg::kStartEdit},
        {"", "1", OVRenumberDlg::kStartEdit},
        {"5", "x", OVRenumberDlg::kStepEdit},
        {"5", "1.2.3", OVRenumberDlg::kStepEdit},
    };
    for (bool manual : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(manual ? "manual " : "automatic ") + c.start + " / " + c.step);
            Refusals() = 0;
            // Starts as a selection that EM_GETSEL cannot answer. With the empty start the
            // expected selection is 0 to 0, and only selStart at 1 shows that the message was
            // answered.
            DWORD selStart = 1, selEnd = 0;
            // The selection is read inside the steps, while the edit still exists. The steps leave
            // the dialog open on purpose, so IDCANCEL below means that Renumber did not close it.
            const INT_PTR result = RunDialog<OVRenumberDlg>([&](HWND dialog) {
                if (manual)
                    Click(dialog, OVRenumberDlg::kManualRadio);
                Type(dialog, c.start, c.step);
                PressRenumber(dialog);
                ::SendDlgItemMessageA(dialog, c.refused, EM_GETSEL, WPARAM(&selStart), LPARAM(&selEnd));
            });
            EXPECT_EQ(IDCANCEL, result) << "the dialog stays open";
            EXPECT_EQ(1, Refusals());
            EXPECT_EQ(0u, selStart);
            // The whole text is selected, ready to be typed over: for "1.2.3" from 0 to 5.
            EXPECT_EQ(DWORD(std::string(c.refused == OVRenumberDlg::kStartEdit ? c.start : c.step).size()), selEnd);
            EXPECT_EQ(before, Number(a));
            EXPECT_EQ(next, Text(Drawing()->GetNextNumber()));
            EXPECT_EQ(nullptr, view_->GetManualRenumber()) << "no mode started";
            EXPECT_EQ(0, remembered.m_bRenumberSet);
        }
    }
}

// The refused pairs come first and the accepted one last, because each round opens the dialog on
// what the rounds before left in the drawing: 7 and -2 until "40" and "3" are stored.
TEST_F(RenumberView, SetNextNumberStoresBothOnlyWhenBothAreNumbers)
{
    Drawing()->SetNextNumber(OVValue::FromInt(7));
    Drawing()->SetNumberStep(OVValue::FromInt(-2));
    const struct {
        const char* next;
        const char* step;
        bool stored;
    } cases[] = {
        {"4O", "3", false}, {"40", "3x", false}, {"", "3", false}, {"40", "3", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.next) + " / " + c.step);
        Refusals() = 0;
        std::string shownNext, shownStep, caption;
        const std::string nextBefore = Text(Drawing()->GetNextNumber());
        const INT_PTR result = RunDialog<OVSetNextNumberDlg>([&](HWND dialog) {
            char text[64] = {};
            ::GetWindowTextA(dialog, text, sizeof text);
            caption = text;
            shownNext = ItemText(dialog, OVSetNextNumberDlg::kNextEdit);
            shownStep = ItemText(dialog, OVSetNextNumberDlg::kStepEdit);
            ::SetDlgItemTextA(dialog, OVSetNextNumberDlg::kNextEdit, c.next);
            ::SetDlgItemTextA(dialog, OVSetNextNumberDlg::kStepEdit, c.step);
            ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
        // RunDialog answers IDCANCEL for a dialog its steps left open, so any result but IDOK
        // counts as open.
        const bool open = result != IDOK;
        EXPECT_EQ("Set Next Number", caption);
        EXPECT_EQ(nextBefore, shownNext);
        if (c.stored) {
            EXPECT_EQ("-2", shownStep) << "a negative step shows its sign";
            EXPECT_FALSE(open);
            EXPECT_EQ("40", Text(Drawing()->GetNextNumber()));
            EXPECT_EQ("3", Text(Drawing()->GetNumberStep()));
            EXPECT_TRUE(Document()->IsModified());
        } else {
            EXPECT_TRUE(open);
            EXPECT_EQ(1, Refusals());
            // In two of these rows one of the fields is a good number. The drawing still holds
            // both old values, so nothing is stored halfway.
            EXPECT_EQ("7", Text(Drawing()->GetNextNumber()));
            EXPECT_EQ("-2", shownStep);
            EXPECT_TRUE(Drawing()->GetNumberStep().Number().IsNegative());
        }
    }
    // The next symbol takes the number set.
    const OVObjectId fresh = Symbol(VRect(60, 60, 110, 140));
    EXPECT_EQ("40", Number(fresh));
    // The new symbol used 40 and the step of 3 was added, so both stored values are in use.
    EXPECT_EQ("43", Text(Drawing()->GetNextNumber()));
}

// ---- The click-to-number mode ---------------------------------------------------------

TEST_F(RenumberView, ManualModeNumbersInClickOrder)
{
    const OVObjectId a = Symbol(VRect(60, 60, 110, 140));
    const OVObjectId b = Symbol(VRect(60, 200, 110, 280));
    const OVObjectId c = Symbol(VRect(180, 60, 230, 140));
    const OVObjectId d = Symbol(VRect(180, 200, 230, 280));
    const std::vector<std::string> before = Numbers({a, b, c, d});
    StartManual("100", "10");
    EXPECT_EQ(1, remembered.m_bRenumberManual);
    EXPECT_EQ(ManualRenumber::kCursor, view_->GetViewCursor());
    // c, a, b, then b again (out) and d, then b a third time (at the end).
    for (OVObjectId id : {c, a, b, b, d, b})
        PressOn(id);
    // The list grows c, then c a, then c a b. The second click on b leaves c a, d makes it c a d,
    // and the third click puts b at the end, not back in its old place.
    EXPECT_EQ((std::vector<OVObjectId>{c, a, d, b}), view_->GetManualRenumber()->ClickList());
    EXPECT_EQ(before, Numbers({a, b, c, d})) << "nothing is numbered before the end";
    Press(kEmpty); // empty space
    Settle();
    EXPECT_EQ(nullptr, view_->GetManualRenumber());
    EXPECT_EQ(OVChartWindow::kCursorArrow, view_->GetViewCursor());
    // The click order c, a, d, b takes 100, 110, 120 and 130, listed here as a, b, c, d. The next
    // number is then 140.
    EXPECT_EQ((std::vector<std::string>{"110", "130", "100", "120"}), Numbers({a, b, c, d}));
    EXPECT_EQ("140", Text(Drawing()->GetNextNumber()));
    ASSERT_TRUE(GetCommandCenter().Undo(view_));
    EXPECT_EQ(before, Numbers({a, b, c, d})) << "one undo step";
}

TEST_F(RenumberView, APickIsHighlightedUntilPickedAgainAndARepaintKeepsIt)
{
    const OVObjectId a = Symbol(VRect(60, 60, 110, 140));
    const OVObjectId b = Symbol(VRect(60, 200, 110, 280));
    // Painted before the mode starts, as the picture that all later paints are compared with.
    DibSurface plain(700, 500);
    Paint(plain);
    StartManual();
    PressOn(a);
    // Each paint goes to a new surface, so an outline found there was drawn by the paint itself
    // and is not left over from the click.
    DibSurface picked(700, 500);
    Paint(picked);
    // A lower bound and not an exact count: it asks for a clear outline without fixing how its
    // lines are drawn.
    EXPECT_GT(ChangedIn(plain, picked, a), 20) << "a is outlined";
    EXPECT_EQ(0, ChangedIn(plain, picked, b));
    PressOn(a);
    DibSurface unpicked(700, 500);
    Paint(unpicked);
    EXPECT_EQ(0, ChangedIn(plain, unpicked, a)) << "the second click takes it out";
    // The third click on a picks it again, and b joins it without taking the outline off a.
    PressOn(a);
    PressOn(b);
    DibSurface both(700, 500);
    Paint(both);
    EXPECT_GT(ChangedIn(plain, both, a), 20);
    EXPECT_GT(ChangedIn(plain, both, b), 20);
}

TEST_F(RenumberView, AShiftClickOnEmptySpaceOrAMenuCommandCancels)
{
    const OVObjectId a = Symbol(VRect(60, 60, 110, 140));
    const OVObjectId b = Symbol(VRect(60, 200, 110, 280));
    const std::vector<std::string> before = Numbers({a, b});
    // Shift click on empty space.
    StartManual("50");
    PressOn(b);
    // The same place as the click that finishes a run; Shift alone turns it into a cancel, and the
    // pick of b is dropped.
    Press(kEmpty, MK_LBUTTON | MK_SHIFT);
    Settle();
    EXPECT_EQ(nullptr, view_->GetManualRenumber());
    EXPECT_EQ(OVChartWindow::kCursorArrow, view_->GetViewCursor());
    EXPECT_EQ(before, Numbers({a, b}));
    // Select All through its accelerator: the mode ends, the command runs.
    StartManual("50");
    PressOn(b);
    // Goes through the message loop because accelerators are translated there: a key sent straight
    // to the window would not become the Select All command.
    PressKeyThroughLoop(app, view_->m_hWnd, 'A', kLoopControl);
    Settle();
    EXPECT_EQ(nullptr, view_->GetManualRenumber());
    EXPECT_EQ(before, Numbers({a, b}));
    EXPECT_EQ(2, Drawing()->CountSelected()) << "the command ran";
    // With the mode over this is an ordinary click. Had the pick of b survived, it would now be
    // numbered 50.
    Press(kEmpty);
    Settle();
    EXPECT_EQ(before, Numbers({a, b})) << "a later click on empty space numbers nothing";
}

TEST_F(RenumberView, KeysReachTheViewAndADeletedPickLeavesTheOrder)
{
    const OVObjectId a = Symbol(VRect(60, 60, 110, 140));
    const OVObjectId b = Symbol(VRect(60, 200, 110, 280));
    const OVObjectId c = Symbol(VRect(180, 60, 230, 140));
    const std::string numberOfB = Number(b);
    // Selected before the mode starts, because clicks in the mode pick symbols for numbering.
    // Delete works on this selection and so removes b alone.
    Select({b});
    StartManual("1");
    PressOn(a);
    PressOn(b);
    PressOn(c);
    PressKeyThroughLoop(app, view_->m_hWnd, VK_DELETE);
    Settle();
    ASSERT_FALSE(Record(b)->IsListed()) << "Delete reached the view";
    ASSERT_NE(nullptr, view_->GetManualRenumber()) << "a key does not end the mode";
    // The deleted symbol leaves the list without disturbing the others, and c moves up to second
    // place.
    EXPECT_EQ((std::vector<OVObjectId>{a, c}), view_->GetManualRenumber()->ClickList());
    Press(kEmpty);
    Settle();
    // The numbers have no gap: a gets 1 and c gets 2. The record of b can still be read after the
    // deletion and keeps the number it had.
    EXPECT_EQ((std::vector<std::string>{"1", numberOfB, "2"}), Numbers({a, b, c}));
    EXPECT_EQ("3", Text(Drawing()->GetNextNumber()));
}

TEST_F(RenumberView, AClickOnEmptySpacePostsOneCommandEvenWithNothingPicked)
{
    const OVObjectId a = Symbol(VRect(60, 60, 110, 140));
    const std::string before = Number(a);
    StartManual("9", "2");
    VUndoCmdList* history = GetCommandCenter().UndoList();
    const uint32_t count = history->GetCount();
    Press(kEmpty);
    // An ASSERT, because the entry read next exists only if a command was added. Entries count
    // from 1, so GetCount() is the index of the newest.
    ASSERT_EQ(count + 1, history->GetCount());
    EXPECT_NE(nullptr, dynamic_cast<RenumberCmd*>(history->EntryAt(history->GetCount())->command));
    // The command is in the history before it has run, so the number and the drawing's settings
    // are looked at only after Settle.
    EXPECT_TRUE(GetCommandCenter().IsPending());
    Settle();
    EXPECT_EQ(before, Number(a));
    // No symbol used a number, so the start of 9 is also the next one.
    EXPECT_EQ("9", Text(Drawing()->GetNextNumber())) << "the run sets the next number and step";
    EXPECT_EQ("2", Text(Drawing()->GetNumberStep()));
}

TEST_F(RenumberView, AfterAManualRunTheDialogOpensInManualOrder)
{
    Symbol(VRect(60, 60, 110, 140));
    StartManual();
    // Ends the run without a pick, which is enough here: manual order was remembered when the
    // dialog started the mode.
    Press(kEmpty);
    Settle();
    Shown shown;
    WithDialog(OVChartWindow::kRenumberCommand, OVRenumberDlg::kTemplateId, [&](HWND dialog) {
        shown = Read(dialog);
        Cancel(dialog);
    });
    EXPECT_TRUE(shown.manual);
    EXPECT_FALSE(shown.automatic);
    EXPECT_FALSE(shown.comboVisible);
    EXPECT_FALSE(shown.checksEnabled);
}

} // namespace
