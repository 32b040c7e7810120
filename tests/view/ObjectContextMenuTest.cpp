// The chart view's object context menu on a right click: its items and
// their states by selection, and the chosen item reaching the view.
#include "ChartViewFixture.h"

#include "foundation/VCommandCenter.h"
#include "framework/ModalSeam.h"
#include "model/OVDataKey.h"
#include "model/OVDocDefaults.h"
#include "model/OVLinkRecord.h"
#include "model/VDBAccess.h"
#include "symbols/SymbolKindRules.h"
#include "view/OVObjectVerbs.h"
#include "support/ClipboardText.h"
#include "support/MenuListing.h"
#include "support/MessagePump.h"
#include "symbols/OVObjectKind.h"
#include "view/NoteCardWindow.h"

#include <ole2.h>

#include <cstring>
#include <functional>
#include <utility>
#include <string>
#include <vector>

namespace {

// Fixture that puts a recording handler in place of the popup menu, so a test can read what the
// view asked to show and decide which item counts as chosen. Every request lands in shown, and the
// handler returns answer, which the view takes as the user's choice. A test builds a selection,
// opens the menu by RightClick or MenuOfSelection, then compares texts, ids and states.
class ObjectContextMenu : public ChartViewTest {
protected:
    void SetUp() override
    {
        ::OleInitialize(nullptr);
        GetCommandCenter().Init();
        ChartViewTest::SetUp();
        ASSERT_TRUE(NewView());
        // The lambda reads answer when a menu opens, not here, so a test may set it at any time
        // before the menu is shown.
        previous_ = ModalSeam::SetPopupMenuHandler([this](const PopupMenuRequest& request) {
            shown.push_back(request);
            return answer;
        });
        // Paste is grey or not by what the clipboard holds, so each test starts from an empty one.
        // Otherwise the expected lists would depend on what ran before.
        EmptyClipboard();
    }
    void TearDown() override
    {
        // The installed handler captures this fixture, so it has to be gone before the fixture
        // object is destroyed.
        ModalSeam::SetPopupMenuHandler(previous_);
        ChartViewTest::TearDown();
        ::OleUninitialize();
    }
    static void EmptyClipboard()
    {
        ::OleSetClipboard(nullptr);
        // Another process may hold the clipboard open, in which case it is left as it is. The ::
        // on the calls inside matters: without it EmptyClipboard would name this member and
        // recurse.
        if (::OpenClipboard(nullptr)) {
            ::EmptyClipboard();
            ::CloseClipboard();
        }
    }
    // A right click at a document point: the one menu it showed.
    PopupMenuRequest RightClick(VPoint at)
    {
        // Clearing first makes the count below apply to this click alone, so both no menu and a
        // second menu fail the test.
        shown.clear();
        Send(WM_RBUTTONDOWN, MK_RBUTTON, at);
        Send(WM_RBUTTONUP, 0, at);
        Settle();
        EXPECT_EQ(shown.size(), 1u);
        // EXPECT_EQ does not stop the test, so an empty request is returned when nothing was
        // shown, rather than calling back() on an empty vector.
        return shown.empty() ? PopupMenuRequest() : shown.back();
    }
    static UINT IdOf(const PopupMenuRequest& menu, const std::string& text)
    {
        for (const auto& item : menu.items)
            if (item.second == text)
                return item.first;
        // Zero means that no item has this text. Tests rely on it to prove that an entry is
        // absent, as with "Create Off Page Link" once a link is stored.
        return 0;
    }

    // Stores a link of `kind` to `target` (0 for none) on the object.
    void StoreLink(OVObjectId id, uint8_t kind, int32_t target)
    {
        // Zeroed first, so the members not set below go into the stored bytes as zero.
        OVLinkRecord link = {};
        link.ownerDrawing = Drawing()->GetNumber();
        link.targetDrawing = target;
        link.symbol = id;
        link.kind = kind;
        std::strcpy(link.address, kind == OVLinkRecord::kWeb ? "http://example.org/" : "notepad.exe");
        uint8_t bytes[OVLinkRecord::kStoredSize];
        link.Write(bytes);
        VDBAccess* fields = Document()->GetFieldsDatabase();
        // A fieldsRecord of 0 means the object has no record yet, so one is made before the field
        // is set. An existing record is kept, with its other fields.
        if (!Record(id)->fieldsRecord)
            Record(id)->fieldsRecord = fields->NewRecord();
        const int32_t field = Document()->GetDataKeyField(kKeyOffPageConectors);
        fields->SetField(Record(id)->fieldsRecord, uint32_t(field), bytes, sizeof bytes);
    }
    // The menu of the current selection, shown at a client point.
    PopupMenuRequest MenuOfSelection()
    {
        shown.clear();
        EXPECT_TRUE(view_->ShowObjectContextMenu(VPoint(10, 10)));
        EXPECT_EQ(shown.size(), 1u);
        return shown.empty() ? PopupMenuRequest() : shown.back();
    }

    std::vector<PopupMenuRequest> shown;
    // The command id handed back as the user's choice; 0 stands for a menu closed without one.
    UINT answer = 0;
    ModalSeam::PopupMenuHandler previous_;
};

using Items = std::vector<std::string>;

// No object is added, so the click hits nothing and every edit item is grey. Text on the clipboard
// then changes the entry at index 2, Paste, and no other.
TEST_F(ObjectContextMenu, EmptySpaceGivesTheEditAndRotateItemsGreyAndPasteByTheClipboard)
{
    const Items grey = {"Cut (grey)", "Copy (grey)", "Paste (grey)", "Clear (grey)", "Duplicate (grey)", "-",
                        "Rotate (grey)", "Flip Horizontal (grey)", "Flip Vertical (grey)"};
    EXPECT_EQ(ListedItems(RightClick(VPoint(300, 300))), grey);
    ASSERT_TRUE(PutClipboardText("only text"));
    Items withText = grey;
    withText[2] = "Paste";
    EXPECT_EQ(ListedItems(RightClick(VPoint(300, 300))), withText);
}

TEST_F(ObjectContextMenu, TheSelectionDecidesTheItems)
{
    const OVObjectId box = AddObject(kKindRectangle, VRect(20, 30, 120, 230));
    const OVObjectId line1 = AddObject(kKindConnectingLine, VRect(300, 30, 310, 230));
    const OVObjectId line2 = AddObject(kKindConnectingLine, VRect(400, 30, 410, 230));
    const OVObjectId free = AddObject(kKindLine, VRect(500, 30, 510, 230));
    const Items edit = {"Cut", "Copy", "Paste (grey)", "Clear", "Duplicate", "-", "Rotate", "Flip Horizontal",
                        "Flip Vertical"};
    // Appends the entries special to a selection to a copy of the common edit items, so edit
    // itself stays usable for the next case.
    auto with = [&](Items tail) {
        Items all = edit;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    struct Case {
        const char* name;
        std::vector<OVObjectId> selection;
        Items items;
    };
    const Case cases[] = {
        {"one rectangle", {box},
         with({"-", "Choose Symbol on Palette", "Change Shape", "-", "Create Notecard", "Create Lower Level",
               "Create Off Page Link"})},
        {"two lines", {line1, line2}, with({"Swap Arrows", "-", "Copy Line Path (grey)", "Apply Line Path (grey)"})},
        {"a line with a free line", {line1, free}, with({"Swap Arrows"})},
        {"a line with a rectangle", {line1, box}, edit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one drawing, so the previous case's selection is dropped before this
        // one's is made.
        Drawing()->SelectAll(false);
        for (OVObjectId id : c.selection)
            Drawing()->SelectObject(true, id);
        shown.clear();
        ASSERT_TRUE(view_->ShowObjectContextMenu(VPoint(10, 10)));
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(ListedItems(shown.back()), c.items);
    }
    // The second argument tells whether a kKindLine object counts as a line. With line1 and free
    // selected the answer is false without it and true with it. An empty selection counts as all
    // lines, while a null drawing never does.
    Drawing()->SelectAll(false);
    EXPECT_TRUE(SelectionIsAllLines(Drawing(), false));
    Drawing()->SelectObject(true, line1);
    Drawing()->SelectObject(true, free);
    EXPECT_FALSE(SelectionIsAllLines(Drawing(), false));
    EXPECT_TRUE(SelectionIsAllLines(Drawing(), true));
    EXPECT_FALSE(SelectionIsAllLines(nullptr, true));
}

TEST_F(ObjectContextMenu, TheChosenItemReachesTheView)
{
    Document()->GetDefaults()->askNotecardTitle = 0;
    const OVObjectId box = AddObject(kKindRectangle, VRect(20, 30, 120, 230));
    answer = OVChartWindow::kCreateNotecardCommand;
    // The point (60, 100) lies within the rectangle's bounds, so the menu is the one for box.
    const PopupMenuRequest menu = RightClick(VPoint(60, 100));
    EXPECT_EQ(IdOf(menu, "Create Notecard"), OVChartWindow::kCreateNotecardCommand);
    // Counts only notecard windows that belong to box. Exactly one is expected, so a command that
    // ran twice would fail as surely as one that never ran.
    int notes = 0;
    for (CView* view : Document()->GetViews())
        if (auto* note = dynamic_cast<NoteCardWindow*>(view))
            notes += note->GetNotecardObject() == box ? 1 : 0;
    EXPECT_EQ(notes, 1);
}

TEST_F(ObjectContextMenu, OneConnectingLineGivesItsPaletteAndLineItemsAndWhatItsKindAllows)
{
    const OVObjectId line = AddObject(kKindConnectingLine, VRect(300, 30, 310, 230));
    Select({line});
    // A single connecting line has Copy Line Path enabled, whereas two selected lines show it
    // grey.
    Items expected = {"Cut", "Copy", "Paste (grey)", "Clear", "Duplicate", "-", "Rotate", "Flip Horizontal",
                      "Flip Vertical", "-", "Choose Symbol on Palette", "Swap Arrows", "-", "Copy Line Path",
                      "Apply Line Path (grey)"};
    // The separator is expected only if at least one of the three entries follows it. What the
    // kind allows is asked of the rule functions, so this test checks that the menu agrees with
    // them and not which answers they give.
    if (CanHaveLowerLevel(kKindConnectingLine) || CanHaveNotecard(kKindConnectingLine) ||
        CanHaveLink(kKindConnectingLine)) {
        expected.push_back("-");
        if (CanHaveNotecard(kKindConnectingLine))
            expected.push_back("Create Notecard");
        if (CanHaveLowerLevel(kKindConnectingLine))
            expected.push_back("Create Lower Level");
        if (CanHaveLink(kKindConnectingLine))
            expected.push_back("Create Off Page Link");
    }
    EXPECT_EQ(ListedItems(MenuOfSelection()), expected);
}

TEST_F(ObjectContextMenu, AStoredLinkIsFollowedByTheCommandOfItsKind)
{
    const struct {
        const char* name;
        uint8_t kind;
        int32_t target;
        UINT command;
    } cases[] = {
        {"web link", OVLinkRecord::kWeb, 0, 35692},
        {"program link", OVLinkRecord::kProgram, 0, 35693},
        {"off-page connector", OVLinkRecord::kOffPage, 1, 32904},
    };
    // Each case adds a fresh box on the same spot as the earlier ones. The overlap is harmless
    // because the menu is opened for the selection and not by a click.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const OVObjectId box = AddObject(kKindRectangle, VRect(20, 30, 120, 230));
        StoreLink(box, c.kind, c.target);
        Select({box});
        const PopupMenuRequest menu = MenuOfSelection();
        EXPECT_EQ(IdOf(menu, "Follow Link"), c.command);
        // Follow Link takes the place of the create entry, so a linked object must not offer both;
        // 0 is IdOf's result for a missing text.
        EXPECT_EQ(IdOf(menu, "Create Off Page Link"), 0u);
    }
}

TEST_F(ObjectContextMenu, NoSymbolEntriesOnTheMasterPageInAShapesDesignOrInPlace)
{
    const OVObjectId box = AddObject(kKindRectangle, VRect(20, 30, 120, 230));
    const Items plain = {"Cut", "Copy", "Paste (grey)", "Clear", "Duplicate", "-", "Rotate", "Flip Horizontal",
                         "Flip Vertical", "-", "Choose Symbol on Palette", "Change Shape"};
    // Only the address of this frame is used and no window is created for it. It is declared
    // outside the loop so that it outlives the time the document points to it.
    CFrameWnd inPlace;
    const struct {
        const char* name;
        std::function<void(bool)> set;
    } cases[] = {
        {"master page", [&](bool on) { Document()->SetMasterPageDrawing(on ? view_->GetDrawingNumber() : 0); }},
        {"shape design",
         [&](bool on) {
             // Only the one bit is set or cleared, so the drawing's other flags survive the case.
             if (on)
                 Drawing()->stored.flags |= OVDrawingStoredPart::kShapeDesign;
             else
                 Drawing()->stored.flags &= ~OVDrawingStoredPart::kShapeDesign;
         }},
        {"in place", [&](bool on) { Document()->SetInPlaceFrame(on ? &inPlace : nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Select({box});
        c.set(true);
        EXPECT_EQ(ListedItems(MenuOfSelection()), plain);
        // Undoing the state and finding the notecard entry back shows that the state alone had
        // removed it, and leaves the next case a normal drawing.
        c.set(false);
        EXPECT_EQ(IdOf(MenuOfSelection(), "Create Notecard"), OVChartWindow::kCreateNotecardCommand);
    }
}

// An embedded object's verbs as a test gives them.
class FakeVerbs : public OVObjectVerbs {
public:
    explicit FakeVerbs(std::wstring name, bool opens) : name_(std::move(name)), opens_(opens) {}
    // The wide name is narrowed by NarrowName, the conversion the third case below is about. An
    // empty result is reported as having no name.
    bool GetShortTypeName(std::string* name) override
    {
        *name = NarrowName(name_.c_str(), name_.size());
        return !name->empty();
    }
    // Decides whether "Open" is listed after "Edit": the 40-character case passes false and
    // expects Edit alone.
    bool CanActivate() override { return opens_; }

private:
    std::wstring name_;
    bool opens_;
};

TEST_F(ObjectContextMenu, AnEmbeddedObjectsVerbsComeUnderItsTypeNameOfAtMostThirtyTwoCharacters)
{
    const OVObjectId object = AddObject(kKindOleObject, VRect(20, 30, 120, 230));
    // Forty w's must come back as 32. In the last case U+0152 has to become byte 8C and U+20AC
    // byte 80, as in Windows code page 1252; taking low bytes would give 52 and AC instead.
    const struct {
        const char* name;
        std::wstring type;
        bool opens;
        std::string title;
        std::vector<std::pair<UINT, std::string>> verbs;
    } cases[] = {
        {"short", L"Chart", true, "Chart", {{57872, "Edit"}, {57873, "Open"}}},
        {"40 characters", std::wstring(40, L'w'), false, std::string(32, 'w'), {{57872, "Edit"}}},
        // The code page's own characters, not each one's low byte.
        {"not Latin-1", L"\u0152uvre \u20ac", true, "\x8Cuvre \x80", {{57872, "Edit"}, {57873, "Open"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeVerbs verbs(c.type, c.opens);
        // The finder refers to this iteration's verbs object and answers for the one embedded
        // object only.
        auto previous = OVObjectVerbs::SetFinder([&](OVChartWindow&, OVObjectId id) {
            return id == object ? &verbs : nullptr;
        });
        Select({object});
        const PopupMenuRequest menu = MenuOfSelection();
        // Restored before the ASSERT lines, since a failing one leaves the test at once and the
        // finder would keep a reference to a destroyed verbs object.
        OVObjectVerbs::SetFinder(previous);
        ASSERT_FALSE(menu.items.empty());
        ASSERT_EQ(menu.states.size(), menu.items.size());
        // The verbs form a submenu that is the last entry. items, states and popupItems run in
        // parallel, so the same last index gives its title, its MF_POPUP flag and its contents.
        EXPECT_TRUE(menu.states.back() & MF_POPUP);
        EXPECT_EQ(menu.items.back().second, c.title);
        ASSERT_EQ(menu.popupItems.size(), menu.items.size());
        EXPECT_EQ(menu.popupItems.back(), c.verbs);
    }
}

TEST_F(ObjectContextMenu, SwapArrowsChosenSwapsTheLinesArrows)
{
    const OVObjectId line = AddObject(kKindConnectingLine, VRect(300, 30, 310, 230));
    // The two ends must differ, or a swap could not be told from no change: 0 and 5 become 5 and
    // 0.
    Record(line)->beginLineEnd = 0;
    Record(line)->endLineEnd = 5;
    Select({line});
    answer = 50911;
    MenuOfSelection();
    // Choosing the item only leaves a command pending, and MenuOfSelection pumps no messages, so
    // the command is run here before the line is looked at.
    GetCommandCenter().RunPendingCommands();
    EXPECT_EQ(Record(line)->beginLineEnd, 5);
    EXPECT_EQ(Record(line)->endLineEnd, 0);
}

// What a timer read from the real menu while it was shown.
struct ShownMenu {
    std::vector<std::string> items;
    // Timer calls so far, used as the limit on waiting and printed when the comparison fails.
    int ticks = 0;
};
// A timer procedure gets no pointer of the caller's, so the result is kept in a static that both
// the test and the callback can reach.
ShownMenu& RealMenu()
{
    static ShownMenu menu;
    return menu;
}

// Runs inside the real menu's own message loop, which dispatches WM_TIMER while the call that
// opened the menu is still blocked. It finds the menu by its system window class, #32768, and asks
// that window for its handle with MN_GETHMENU.
void CALLBACK ReadShownMenu(HWND, UINT, UINT_PTR timer, DWORD)
{
    ShownMenu& shown = RealMenu();
    ++shown.ticks;
    HWND window = ::FindWindowA("#32768", nullptr);
    HMENU menu = window ? reinterpret_cast<HMENU>(::SendMessageA(window, MN_GETHMENU, 0, 0)) : nullptr;
    if (menu) {
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
            char text[256] = "";
            ::GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
            const UINT state = ::GetMenuState(menu, UINT(i), MF_BYPOSITION);
            // Written in the same notation as the expected lists, with "-" for a separator and "
            // (grey)" after a disabled text, so the two can be compared directly.
            shown.items.push_back(state & MF_SEPARATOR ? "-" : std::string(text) + (state & MF_GRAYED ? " (grey)" : ""));
        }
    }
    // Read, or given up on: the menu ends either way, so that the test never waits.
    if (menu || shown.ticks > 40) {
        ::KillTimer(nullptr, timer);
        ::EndMenu();
    }
}

TEST_F(ObjectContextMenu, TheRealMenuShowsTheItemsAndEndsWithoutAChoice)
{
    const OVObjectId box = AddObject(kKindRectangle, VRect(20, 30, 120, 230));
    Select({box});
    // Without a handler the view shows the real menu. TearDown puts the earlier handler back.
    ModalSeam::SetPopupMenuHandler(nullptr);
    // The static outlives a test run, so it is reset or a repeated run would append to the old
    // items.
    RealMenu() = ShownMenu();
    // The timer must be set before the menu opens, because the next call does not return until the
    // menu ends. At 50 ms a tick, the limit of 40 ticks gives up after about two seconds.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &ReadShownMenu);
    ASSERT_NE(timer, 0u);
    EXPECT_TRUE(view_->ShowObjectContextMenu(VPoint(60, 100)));
    ::KillTimer(nullptr, timer);
    const Items expected = {"Cut", "Copy", "Paste (grey)", "Clear", "Duplicate", "-", "Rotate", "Flip Horizontal",
                            "Flip Vertical", "-", "Choose Symbol on Palette", "Change Shape", "-", "Create Notecard",
                            "Create Lower Level", "Create Off Page Link"};
    EXPECT_EQ(RealMenu().items, expected) << RealMenu().ticks << " ticks";
    // Ending the menu must not act as a choice: no lower level has been made for the box.
    EXPECT_EQ(Record(box)->lowerDrawing, 0) << "nothing was chosen";
}

} // namespace
