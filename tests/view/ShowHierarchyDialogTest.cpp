// The Show Hierarchy dialog, live on a chart view: one tree item and list
// item per drawing, the tree expanded with the current drawing selected,
// children in the stacking order of their owner symbols, equal titles as
// separate list items, the view combo, and the pick-end mode with the
// document's pending link.
#include "ChartViewFixture.h"

#include "commands/OVShowHierarchyDlg.h"
#include "framework/ModalSeam.h"
#include "model/OVLinkRecord.h"
#include "symbols/OVObjectKind.h"

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Runs the real modal dialog with a callback in the user's place and compares what its controls
// held with the document's drawings. A test first builds the hierarchy with AddLower, then hands
// Run a callback; Run shows the dialog, lets the callback act on it and returns the DoModal
// result. The static helpers read and drive the controls through window messages, so they need a
// live dialog handle and are called from inside the callback. Results are copied into locals there
// and checked after the dialog has closed.
class ShowHierarchyDialog : public ChartViewTest {
protected:
    void SetUp() override
    {
        ChartViewTest::SetUp();
        // A failed assertion returns from SetUp here, so the title is not set on a drawing that
        // has no view.
        ASSERT_TRUE(NewView());
        Drawing()->SetTitle("Top");
    }

    // A lower-level drawing titled `title` under a new symbol of `parent`.
    int32_t AddLower(int32_t parent, const char* title)
    {
        OVDocument* document = Document();
        const OVObjectId symbol = document->GetDrawing(parent)->NewObject(kKindRectangle);
        // Created with zeros for its owner; the link to the parent is then written by hand on both
        // sides.
        const int32_t lower = document->NewDrawing(0, 0, false);
        OVDrawing* drawing = document->GetDrawing(lower);
        // The lower drawing names its parent drawing and the symbol that owns it. The symbol's
        // lowerDrawing must name this drawing in turn, or the hierarchy can be followed in one
        // direction only.
        drawing->stored.parentDrawing = parent;
        drawing->stored.parentSymbol = symbol;
        drawing->SetTitle(title);
        document->GetDrawing(parent)->GetObject(symbol)->lowerDrawing = lower;
        return lower;
    }

    // The callback must end by sending a command that closes the dialog, such as OK, Cancel or a
    // double click in the list. A null `view` means the fixture's own view.
    INT_PTR Run(int mode, const std::function<void(HWND)>& user, OVChartWindow* view = nullptr)
    {
        // The handler captures this call's parameters by reference, so it must not stay installed
        // after Run returns; the previous one is put back as soon as DoModal ends.
        auto previous = ModalSeam::SetLiveDialogHandler([&](HWND dialog, int templateId) {
            EXPECT_EQ(279, templateId);
            user(dialog);
        });
        OVShowHierarchyDlg dialog(view ? view : view_, mode);
        const INT_PTR result = dialog.DoModal();
        ModalSeam::SetLiveDialogHandler(previous);
        return result;
    }

    // A copy of one tree row that stays valid after the dialog and its HTREEITEMs are gone.
    struct TreeItem {
        std::string title;
        int32_t drawing;
        // The root level is 0 and each level of children adds one.
        int depth;
        bool expanded;
    };
    // Flattens the tree in pre-order: each item comes before its children, and a whole subtree
    // before the next sibling. A flat list with depths is therefore enough to check the nesting.
    static std::vector<TreeItem> Tree(HWND dialog)
    {
        std::vector<TreeItem> items;
        HWND tree = ::GetDlgItem(dialog, OVShowHierarchyDlg::kTree);
        // Held in a std::function because the lambda has to call itself by name for the children.
        std::function<void(HTREEITEM, int)> walk = [&](HTREEITEM item, int depth) {
            for (; item; item = TreeView_GetNextSibling(tree, item)) {
                char text[128] = {};
                TVITEMA data = {};
                data.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE | TVIF_HANDLE;
                data.hItem = item;
                data.pszText = text;
                data.cchTextMax = sizeof text;
                // The control reports only the state bits named in this mask.
                data.stateMask = TVIS_EXPANDED;
                ::SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
                const HTREEITEM child = TreeView_GetChild(tree, item);
                // An item without children counts as expanded, since there is nothing to open; a
                // test can then demand the flag of every row, leaves included.
                items.push_back({text, int32_t(data.lParam), depth, !child || (data.state & TVIS_EXPANDED) != 0});
                walk(child, depth + 1);
            }
        };
        walk(TreeView_GetRoot(tree), 0);
        return items;
    }
    // Returns 0 both when nothing is selected and when the item cannot be read.
    static int32_t SelectedTreeDrawing(HWND dialog)
    {
        HWND tree = ::GetDlgItem(dialog, OVShowHierarchyDlg::kTree);
        TVITEMA data = {};
        data.mask = TVIF_PARAM | TVIF_HANDLE;
        data.hItem = TreeView_GetSelection(tree);
        if (!data.hItem || !::SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data)))
            return 0;
        return int32_t(data.lParam);
    }
    // Title and drawing number of each list row, in the order the list box shows them.
    static std::vector<std::pair<std::string, int32_t>> List(HWND dialog)
    {
        std::vector<std::pair<std::string, int32_t>> items;
        HWND list = ::GetDlgItem(dialog, OVShowHierarchyDlg::kList);
        const LRESULT count = ::SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            // LB_GETTEXT takes no buffer size, so titles used in these tests must fit into 127
            // characters.
            char text[128] = {};
            ::SendMessageA(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
            items.emplace_back(text, int32_t(::SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0)));
        }
        return items;
    }
    // Sends the notification a click would cause. SendMessage returns only after the dialog has
    // handled it, so its effect can be checked at once.
    static void Press(HWND dialog, int button)
    {
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), LPARAM(::GetDlgItem(dialog, button)));
    }
    static void ChooseView(HWND dialog, int index)
    {
        // CB_SETCURSEL does not notify the parent, so CBN_SELCHANGE has to be sent separately or
        // the dialog would not switch. Index 0 is the tree and 1 the list.
        HWND combo = ::GetDlgItem(dialog, OVShowHierarchyDlg::kViewCombo);
        ::SendMessageA(combo, CB_SETCURSEL, WPARAM(index), 0);
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(OVShowHierarchyDlg::kViewCombo, CBN_SELCHANGE), LPARAM(combo));
    }
    // Tests the control's own style bit; IsWindowVisible would also depend on whether its parents
    // are visible.
    static bool Shown(HWND dialog, int id) { return (::GetWindowLongA(::GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0; }
};

TEST_F(ShowHierarchyDialog, OneDrawingGivesOneItemOfEachAndOkRaisesItsWindow)
{
    std::vector<TreeItem> tree;
    std::vector<std::pair<std::string, int32_t>> list;
    std::string caption;
    // Each flag starts at the opposite of its expected value, so a callback that never ran fails
    // the test.
    bool promptShown = true, treeShown = false, listShown = true;
    const INT_PTR result = Run(OVShowHierarchyDlg::kNormal, [&](HWND dialog) {
        tree = Tree(dialog);
        list = List(dialog);
        char text[128] = {};
        ::GetWindowTextA(dialog, text, sizeof text);
        caption = text;
        promptShown = Shown(dialog, OVShowHierarchyDlg::kPickEndPrompt);
        treeShown = Shown(dialog, OVShowHierarchyDlg::kTree);
        listShown = Shown(dialog, OVShowHierarchyDlg::kList);
        Press(dialog, IDOK);
    });
    EXPECT_EQ(IDOK, result);
    ASSERT_EQ(1u, tree.size());
    EXPECT_EQ("Top", tree[0].title);
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ(view_->GetDrawingNumber(), list[0].second);
    EXPECT_EQ(Document()->GetTitle(), caption);
    EXPECT_FALSE(promptShown);
    EXPECT_TRUE(treeShown);
    EXPECT_FALSE(listShown);
    EXPECT_EQ(static_cast<OVDrawingWindow*>(view_), Drawing()->FindWindow(true)) << "the current window is raised, none opens";
}

TEST_F(ShowHierarchyDialog, TheTreeFollowsTheOwnersStackingOrderExpandedWithTheCurrentDrawingSelected)
{
    const int32_t top = view_->GetDrawingNumber();
    // Beta is added before Alpha, so stacking order and alphabetical order differ and the tree can
    // be told from a sorted one.
    const int32_t b = AddLower(top, "Beta");
    const int32_t a = AddLower(top, "Alpha");
    const int32_t c = AddLower(b, "Gamma");
    // The two equal titles have different owners and lie at different depths, 2 under Alpha and 3
    // under Gamma.
    const int32_t same1 = AddLower(a, "Same");
    const int32_t same2 = AddLower(c, "Same");
    // The view shows Gamma.
    ASSERT_TRUE(view_->AttachDrawing(c));
    std::vector<TreeItem> tree;
    std::vector<std::pair<std::string, int32_t>> list;
    int32_t selected = 0, listSelected = -1;
    bool listShown = false, treeHidden = false;
    Run(OVShowHierarchyDlg::kNormal, [&](HWND dialog) {
        tree = Tree(dialog);
        list = List(dialog);
        selected = SelectedTreeDrawing(dialog);
        const LRESULT index = ::SendDlgItemMessageA(dialog, OVShowHierarchyDlg::kList, LB_GETCURSEL, 0, 0);
        // LB_GETCURSEL gives a negative value without a selection, which must not be used as an
        // index.
        listSelected = index < 0 ? -1 : list[size_t(index)].second;
        ChooseView(dialog, 1);
        listShown = Shown(dialog, OVShowHierarchyDlg::kList);
        treeHidden = !Shown(dialog, OVShowHierarchyDlg::kTree);
        ChooseView(dialog, 0);
        Press(dialog, IDCANCEL);
    });
    ASSERT_EQ(6u, tree.size());
    // Pre-order with depths: Beta's whole branch, Gamma and the second Same, comes before Alpha
    // although Alpha sorts first.
    const std::vector<std::pair<int32_t, int>> expected = {{top, 0}, {b, 1}, {c, 2}, {same2, 3}, {a, 1}, {same1, 2}};
    for (size_t i = 0; i < tree.size(); ++i) {
        EXPECT_EQ(expected[i].first, tree[i].drawing) << i;
        EXPECT_EQ(expected[i].second, tree[i].depth) << i;
        EXPECT_TRUE(tree[i].expanded) << i;
    }
    EXPECT_EQ(c, selected);
    EXPECT_EQ(c, listSelected);
    ASSERT_EQ(6u, list.size());
    // Sorted by title the rows are Alpha, Beta, Gamma, Same, Same, Top, which puts the equal pair
    // at 3 and 4.
    EXPECT_EQ("Alpha", list[0].first);
    EXPECT_EQ("Same", list[3].first);
    EXPECT_EQ("Same", list[4].first);
    EXPECT_NE(list[3].second, list[4].second) << "equal titles are two items, each with its drawing";
    EXPECT_TRUE(listShown);
    EXPECT_TRUE(treeHidden);
}

TEST_F(ShowHierarchyDialog, EachOfTwoEqualTitlesOpensItsOwnDrawing)
{
    const int32_t top = view_->GetDrawingNumber();
    const int32_t first = AddLower(top, "Same");
    const int32_t second = AddLower(top, "Same");
    // Nothing is assumed about which of the equal rows comes first: each pass accepts either
    // drawing, and the checks after the loop require that both were opened.
    for (int pick = 0; pick < 2; ++pick) {
        int32_t picked = 0;
        Run(OVShowHierarchyDlg::kNormal, [&](HWND dialog) {
            ChooseView(dialog, 1);
            const auto list = List(dialog);
            // `seen` advances only on a matching title, so pick 0 takes the first Same row and
            // pick 1 the second.
            for (size_t i = 0, seen = 0; i < list.size(); ++i)
                if (list[i].first == "Same" && int(seen++) == pick) {
                    ::SendDlgItemMessageA(dialog, OVShowHierarchyDlg::kList, LB_SETCURSEL, WPARAM(i), 0);
                    picked = list[i].second;
                }
            // A double click in the list is OK.
            ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(OVShowHierarchyDlg::kList, LBN_DBLCLK),
                           LPARAM(::GetDlgItem(dialog, OVShowHierarchyDlg::kList)));
        });
        ASSERT_TRUE(picked == first || picked == second);
        EXPECT_NE(nullptr, Document()->GetDrawing(picked)->FindWindow(true)) << "the chosen drawing has its window";
    }
    EXPECT_NE(nullptr, Document()->GetDrawing(first)->FindWindow(true));
    EXPECT_NE(nullptr, Document()->GetDrawing(second)->FindWindow(true));
}

TEST_F(ShowHierarchyDialog, PickEndModeShowsItsPromptAndCancelLeavesNothingPending)
{
    const int32_t lower = AddLower(view_->GetDrawingNumber(), "Lower");
    // The test begins the link itself, since the pick-end dialog works on one that is already
    // pending.
    ASSERT_NE(nullptr, Document()->BeginPendingLink());
    EXPECT_EQ(nullptr, Document()->BeginPendingLink()) << "one link is pending at a time";
    bool prompt = false;
    EXPECT_EQ(IDCANCEL, Run(OVShowHierarchyDlg::kPickEnd, [&](HWND dialog) {
        prompt = Shown(dialog, OVShowHierarchyDlg::kPickEndPrompt);
        Press(dialog, IDCANCEL);
    }));
    EXPECT_TRUE(prompt);
    EXPECT_FALSE(Document()->HasPendingLink());
    EXPECT_EQ(nullptr, Document()->GetPendingLink());

    // OK opens the chosen drawing and the link stays pending.
    ASSERT_NE(nullptr, Document()->BeginPendingLink());
    EXPECT_EQ(IDOK, Run(OVShowHierarchyDlg::kPickEnd, [&](HWND dialog) {
        HWND tree = ::GetDlgItem(dialog, OVShowHierarchyDlg::kTree);
        // Lower is the root's only child, so the first child is the drawing to open.
        TreeView_SelectItem(tree, TreeView_GetChild(tree, TreeView_GetRoot(tree)));
        Press(dialog, IDOK);
    }));
    EXPECT_TRUE(Document()->HasPendingLink());
    EXPECT_NE(nullptr, Document()->GetDrawing(lower)->FindWindow(true));
    // Taking the link ends its pending state and hands the block to the caller, who has to free
    // it.
    const OVDocument::BlockHandle taken = Document()->TakePendingLink();
    EXPECT_NE(0u, taken);
    EXPECT_FALSE(Document()->HasPendingLink());
    Document()->FreeBlock(taken);
}

} // namespace
