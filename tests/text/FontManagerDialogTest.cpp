// The Font Manager dialog, run for real and driven through its controls:
// the working copy, the Fonts menu and what OK and Cancel leave behind.
#include <gtest/gtest.h>

#include "foundation/imgPort.h"
#include "framework/ModalSeam.h"
#include "framework/ShellSeam.h"
#include "shell/HelpTopics.h"
#include "support/DibSurface.h"
#include "support/TempFolder.h"
#include "text/FontManager.h"
#include "text/OVFontManagerDlg.h"

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Dialog = OVFontManagerDlg;

// A main window whose menu bar holds Format (position 2) with its Fonts
// menu (position 2), and a font manager of the census that fills it.
class FontManagerDialog : public ::testing::Test {
protected:
    // A fatal failure in here skips the test body, but TearDown still runs, so TearDown has to
    // cope with a fixture that was only partly set up.
    void SetUp() override
    {
        // The profile lies in the temporary folder, so the settings that destroying the manager
        // writes out never reach a real profile.
        ASSERT_TRUE(CreateFontManager(::GetModuleHandleA(nullptr), folder.File("fonts.ini").c_str()));
        fonts = GetFontManager();
        // Several tests pick fonts by fixed number or row, so a shorter census would leave them
        // without the font they mean.
        ASSERT_GE(fonts->Count(), 4);
        HMENU bar = ::CreateMenu();
        HMENU format = ::CreatePopupMenu();
        ::AppendMenuA(bar, MF_POPUP, UINT_PTR(::CreatePopupMenu()), "&File");
        ::AppendMenuA(bar, MF_POPUP, UINT_PTR(::CreatePopupMenu()), "&Edit");
        ::AppendMenuA(bar, MF_POPUP, UINT_PTR(format), "F&ormat");
        ::AppendMenuA(format, MF_STRING, 1, "&Size");
        ::AppendMenuA(format, MF_STRING, 2, "&Style");
        ::AppendMenuA(format, MF_POPUP, UINT_PTR(::CreatePopupMenu()), "&Fonts");
        // A hidden STATIC window is enough to carry a menu bar. Once the bar is attached,
        // destroying the window also destroys the bar and its pop-ups, so TearDown frees no menu
        // by itself.
        window = ::CreateWindowExA(0, "STATIC", "Orvanta", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, bar,
                                   nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        fonts->SetMainWindow(window);
        // No font starts in the menu and none is displayed as another.
        for (int32_t font = 1; font <= fonts->Count(); ++font) {
            OVFontEntry* entry = fonts->GetFontEntry(font);
            entry->flags &= uint8_t(~(OVFontEntry::kInFontsMenu | OVFontEntry::kSubstituted));
            entry->substitute = 0;
        }
    }
    void TearDown() override
    {
        // Puts back the handler that was in force before this fixture was constructed, so that no
        // later test finds this one's.
        ModalSeam::SetLiveDialogHandler(previous);
        // The window is still null when SetUp stopped before creating it.
        if (window)
            ::DestroyWindow(window);
        DestroyFontManager();
    }

    // Runs the dialog; `user` drives the live dialog, then `button` is pressed.
    INT_PTR Run(std::function<void(HWND, Dialog&)> user, int button)
    {
        // The dialog outlives the modal loop because the handler holds a reference to it and hands
        // it to `user` while DoModal is still running.
        Dialog dialog;
        // The handler runs inside DoModal with the live window. An ASSERT that fails in `user`
        // leaves only that lambda, so the button is still pressed afterwards and the modal loop
        // can end.
        auto handler = [&](HWND hwnd, int templateId) {
            EXPECT_EQ(templateId, int(Dialog::kTemplateId));
            user(hwnd, dialog);
            ::SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), LPARAM(::GetDlgItem(hwnd, button)));
        };
        auto outer = ModalSeam::SetLiveDialogHandler(handler);
        const INT_PTR result = dialog.DoModal();
        ModalSeam::SetLiveDialogHandler(outer);
        return result;
    }

    HMENU FontsMenu() const { return fonts->FontsMenu(); }
    // Lists command ids in menu order. GetMenuItemCount answers -1 for a menu that does not exist,
    // so the loop is skipped and the list comes back empty.
    std::vector<UINT> MenuIds() const
    {
        std::vector<UINT> ids;
        for (int i = 0; i < ::GetMenuItemCount(FontsMenu()); ++i)
            ids.push_back(::GetMenuItemID(FontsMenu(), i));
        return ids;
    }
    // The flag in the entry and the item in the menu are separate things: AddFontMenuItem adds the
    // item, and the flag is what the dialog's check box starts from. Setting just one of them
    // gives the mismatch that MenuItemsGoAndComeInFontOrder needs.
    void PutInMenu(int32_t font)
    {
        fonts->GetFontEntry(font)->flags |= OVFontEntry::kInFontsMenu;
        ASSERT_TRUE(fonts->AddFontMenuItem(font));
    }

    TempFolder folder;
    FontManager* fonts = nullptr;
    HWND window = nullptr;
    // This initializer runs when the fixture is constructed, before SetUp: it saves the handler in
    // force and leaves none until Run installs its own.
    ModalSeam::LiveDialogHandler previous = ModalSeam::SetLiveDialogHandler(nullptr);
};

// LB_SETCURSEL sends no notification, so LBN_SELCHANGE has to be sent by hand or the dialog would
// not notice the new row. Rows count from 0 and fonts from 1: row 2 is font 3.
void SelectRow(HWND dialog, int row)
{
    ::SendDlgItemMessageA(dialog, Dialog::kFontList, LB_SETCURSEL, WPARAM(row), 0);
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(Dialog::kFontList, LBN_SELCHANGE),
                   LPARAM(::GetDlgItem(dialog, Dialog::kFontList)));
}

// The display font list's fonts, in order.
std::vector<int32_t> DisplayFonts(HWND dialog)
{
    // Each combo box item carries its font number as item data, so the result does not depend on
    // the texts shown.
    std::vector<int32_t> shown;
    const LRESULT count = ::SendDlgItemMessageA(dialog, Dialog::kDisplayFontList, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        shown.push_back(int32_t(::SendDlgItemMessageA(dialog, Dialog::kDisplayFontList, CB_GETITEMDATA, WPARAM(i), 0)));
    return shown;
}

// CB_GETCURSEL answers -1 when nothing is selected. That becomes 0, which is never a font number.
int32_t ChosenDisplayFont(HWND dialog)
{
    const LRESULT at = ::SendDlgItemMessageA(dialog, Dialog::kDisplayFontList, CB_GETCURSEL, 0, 0);
    return at < 0 ? 0 : int32_t(::SendDlgItemMessageA(dialog, Dialog::kDisplayFontList, CB_GETITEMDATA, WPARAM(at), 0));
}

// Looks the font up by its item data, since a font's place in the list differs from its number as
// soon as some font is left out. As with the list box, the selection message is silent and
// CBN_SELCHANGE has to follow it.
void ChooseDisplayFont(HWND dialog, int32_t font)
{
    const std::vector<int32_t> shown = DisplayFonts(dialog);
    for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i] == font) {
            ::SendDlgItemMessageA(dialog, Dialog::kDisplayFontList, CB_SETCURSEL, WPARAM(i), 0);
            ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(Dialog::kDisplayFontList, CBN_SELCHANGE),
                           LPARAM(::GetDlgItem(dialog, Dialog::kDisplayFontList)));
            return;
        }
    // A non-fatal failure, so that the caller goes on and the live dialog can still be closed.
    ADD_FAILURE() << "font " << font << " is not offered";
}

std::string Text(HWND dialog, int id)
{
    // Starts out empty so that a control without text, or a missing one, gives an empty string.
    // Longer texts are cut at 63 characters.
    char text[64] = "";
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

TEST_F(FontManagerDialog, ScalesAreKeptInRangeWhileTheEditKeepsItsText)
{
    // One value typed into one of the two scale edits, and the value the working copy must hold
    // afterwards.
    struct Case {
        int edit;
        const char* typed;
        int16_t stored;
    };
    // The dialog keeps both scales within 50 to 150: 300 is stored as 150, 7 as 50, and 120 or 80
    // unchanged. This is narrower than reading the profile, where 300 becomes 200.
    const Case cases[] = {
        {Dialog::kWidthEdit, "300", 150}, {Dialog::kWidthEdit, "7", 50},  {Dialog::kWidthEdit, "120", 120},
        {Dialog::kHeightEdit, "300", 150}, {Dialog::kHeightEdit, "7", 50}, {Dialog::kHeightEdit, "80", 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit == Dialog::kWidthEdit ? "kerning " : "leading ") + c.typed);
        ASSERT_EQ(Run(
                      [&](HWND dialog, Dialog& shown) {
                          SelectRow(dialog, 2);
                          // Holds for each case only because the end of the loop sets both scales
                          // back to 100.
                          EXPECT_EQ(Text(dialog, c.edit), "100");
                          ::SetDlgItemTextA(dialog, c.edit, c.typed);
                          // Setting the text makes the edit send EN_CHANGE at once, so the working
                          // copy already has the new value before a button is pressed.
                          const OVFontEntry& entry = shown.Items()[2].entry;
                          EXPECT_EQ(c.edit == Dialog::kWidthEdit ? entry.widthPercent : entry.heightPercent, c.stored);
                          // Only the stored value is limited. Rewriting the edit at each change
                          // would disturb typing: the 1 of "120" would turn into 50 before the
                          // next digit came.
                          EXPECT_EQ(Text(dialog, c.edit), c.typed);
                          // Column 3 of a row shows the width scale and column 4 the height scale,
                          // both taken from the limited value and not from the edit.
                          EXPECT_EQ(shown.RowTexts(2)[c.edit == Dialog::kWidthEdit ? 3 : 4], std::to_string(c.stored));
                      },
                      IDOK),
                  IDOK);
        const OVFontEntry* entry = fonts->GetFontEntry(3);
        EXPECT_EQ(c.edit == Dialog::kWidthEdit ? entry->widthPercent : entry->heightPercent, c.stored);
        entry = fonts->GetFontEntry(3);
        // The manager lives on across the cases and each new dialog copies its entries, so a value
        // left here would show up in the next case.
        fonts->GetFontEntry(3)->widthPercent = fonts->GetFontEntry(3)->heightPercent = 100;
    }
}

TEST_F(FontManagerDialog, ChoosingTheFontItselfRemovesItsSubstitution)
{
    // Font 3 was displayed as font 4 before the dialog opened.
    ASSERT_EQ(fonts->AddFont(fonts->FontName(3), fonts->GetFontEntry(3)->type, 4), 3);
    char ownName[32] = "";
    fonts->CopyFontName(3, ownName, sizeof ownName);
    ASSERT_EQ(Run(
                  [&](HWND dialog, Dialog& shown) {
                      // Column 2 names the font that this row is displayed as, which is the
                      // substitute for as long as there is one.
                      EXPECT_EQ(shown.RowTexts(2)[2], fonts->FontName(4));
                      SelectRow(dialog, 2);
                      EXPECT_EQ(ChosenDisplayFont(dialog), 4);
                      // A font's own number is in the list of its own row, and choosing it means
                      // no substitute instead of a font standing in for itself.
                      ChooseDisplayFont(dialog, 3);
                      EXPECT_FALSE(shown.Items()[2].entry.IsSubstituted());
                      EXPECT_EQ(shown.RowTexts(2)[2], ownName);
                      // Another row takes back the font offered for this one.
                      SelectRow(dialog, 1);
                      // Font 3 is absent from row 1's list although its substitution has just been
                      // removed; it was there only while its own row was selected.
                      const std::vector<int32_t> offered = DisplayFonts(dialog);
                      EXPECT_EQ(std::count(offered.begin(), offered.end(), 3), 0);
                      ChooseDisplayFont(dialog, 4);
                  },
                  IDOK),
              IDOK);
    // After OK both choices are in the manager: font 3 stands for itself again and font 2 is
    // displayed as font 4.
    EXPECT_EQ(fonts->SubstituteOf(3), 0);
    EXPECT_EQ(fonts->SubstituteOf(2), 4);
}

TEST_F(FontManagerDialog, AVirtualFontIsListedButNotOffered)
{
    // The new font is appended, so its number is also the count of fonts and its row is the last
    // one.
    const int32_t missing = fonts->AddFont("Orvanta Missing Face", kFontVirtual, 1);
    ASSERT_GT(missing, 0);
    ASSERT_EQ(Run(
                  [&](HWND dialog, Dialog& shown) {
                      const std::vector<std::string> row = shown.RowTexts(size_t(missing - 1));
                      // Stops before the indexing below could run past a short row. It leaves only
                      // the lambda, and Cancel is still pressed.
                      ASSERT_EQ(row.size(), 5u);
                      EXPECT_EQ(row[0], "Orvanta Missing Face");
                      EXPECT_EQ(row[1], "Virtual");
                      EXPECT_EQ(row[2], fonts->FontName(1));
                      EXPECT_EQ(shown.RowTexts(0)[1], "TrueType");
                      SelectRow(dialog, missing - 1);
                      const std::vector<int32_t> offered = DisplayFonts(dialog);
                      EXPECT_EQ(std::count(offered.begin(), offered.end(), missing), 0);
                      // The fonts offered stand in ascending order of their numbers, not in
                      // alphabetical order.
                      EXPECT_TRUE(std::is_sorted(offered.begin(), offered.end()));
                      EXPECT_EQ(ChosenDisplayFont(dialog), 1);
                  },
                  IDCANCEL),
              IDCANCEL);
}

TEST_F(FontManagerDialog, MenuItemsGoAndComeInFontOrder)
{
    // Font 1 belongs in the menu but has no item there (as past the span
    // the menu was built from); fonts 2 and 5 have theirs.
    fonts->GetFontEntry(1)->flags |= OVFontEntry::kInFontsMenu;
    PutInMenu(2);
    PutInMenu(5);
    const UINT base = UINT(FontManager::kMenuCommandBase);
    // An item's id is the base plus the font number. Font 1 is flagged yet absent, and the dialog
    // has to leave it that way.
    ASSERT_EQ(MenuIds(), (std::vector<UINT>{base + 2, base + 5}));
    ASSERT_EQ(Run(
                  [&](HWND dialog, Dialog&) {
                      // Row 3 is font 4, which joins the menu, and row 1 is font 2, which leaves
                      // it. BM_CLICK toggles the box and sends its notification like a real click.
                      SelectRow(dialog, 3);
                      EXPECT_EQ(::IsDlgButtonChecked(dialog, Dialog::kInFontsMenu), UINT(BST_UNCHECKED));
                      ::SendDlgItemMessageA(dialog, Dialog::kInFontsMenu, BM_CLICK, 0, 0);
                      SelectRow(dialog, 1);
                      EXPECT_EQ(::IsDlgButtonChecked(dialog, Dialog::kInFontsMenu), UINT(BST_CHECKED));
                      ::SendDlgItemMessageA(dialog, Dialog::kInFontsMenu, BM_CLICK, 0, 0);
                  },
                  IDOK),
              IDOK);
    // Font 4 goes in front of font 5, not to the end. A place counted from the flags would be
    // wrong here: font 1 is flagged without an item, so the count would put font 4 after font 5.
    EXPECT_EQ(MenuIds(), (std::vector<UINT>{base + 4, base + 5}));
    EXPECT_TRUE(fonts->GetFontEntry(4)->IsInFontsMenu());
    EXPECT_FALSE(fonts->GetFontEntry(2)->IsInFontsMenu());
    char text[64] = "";
    ::GetMenuStringA(FontsMenu(), base + 4, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, fonts->FontName(4));
}

TEST_F(FontManagerDialog, NoMenuItemGetsAnIdPastTheFontsRange)
{
    char name[32];
    // Virtual fonts fill the list up to 101, just far enough to have fonts on both sides of the
    // last usable menu id.
    for (int i = 0; fonts->Count() < 101; ++i) {
        std::snprintf(name, sizeof name, "Orvanta Filler %d", i);
        ASSERT_GT(fonts->AddFont(name, kFontVirtual, 1), 0);
    }
    ASSERT_EQ(Run(
                  [&](HWND dialog, Dialog&) {
                      // Rows 100 and 98 are fonts 101 and 99. The font past the range comes first,
                      // so the refusal of its item must not keep the next font from getting one.
                      for (int row : {100, 98}) {
                          SelectRow(dialog, row);
                          ::SendDlgItemMessageA(dialog, Dialog::kInFontsMenu, BM_CLICK, 0, 0);
                      }
                  },
                  IDOK),
              IDOK);
    EXPECT_TRUE(fonts->GetFontEntry(101)->IsInFontsMenu()) << "the choice is kept";
    EXPECT_EQ(MenuIds(), (std::vector<UINT>{UINT(FontManager::kMenuCommandBase + 99)}));
}

TEST_F(FontManagerDialog, CancelChangesNothing)
{
    PutInMenu(2);
    // Copies of the entries, not pointers, since the manager's own entries are what might change.
    std::vector<OVFontEntry> before;
    for (int32_t font = 1; font <= fonts->Count(); ++font)
        before.push_back(*fonts->GetFontEntry(font));
    const std::vector<UINT> menuBefore = MenuIds();
    ASSERT_EQ(Run(
                  [&](HWND dialog, Dialog& shown) {
                      SelectRow(dialog, 1);
                      ::SendDlgItemMessageA(dialog, Dialog::kInFontsMenu, BM_CLICK, 0, 0);
                      ::SetDlgItemTextA(dialog, Dialog::kWidthEdit, "140");
                      ChooseDisplayFont(dialog, 1);
                      SelectRow(dialog, 3);
                      ::SendDlgItemMessageA(dialog, Dialog::kInFontsMenu, BM_CLICK, 0, 0);
                      // Proves that the edits did reach the working copy, so that the unchanged
                      // entries below are the work of Cancel.
                      EXPECT_EQ(shown.Items()[1].entry.widthPercent, 140);
                  },
                  IDCANCEL),
              IDCANCEL);
    EXPECT_EQ(MenuIds(), menuBefore);
    ASSERT_EQ(int32_t(before.size()), fonts->Count());
    for (int32_t font = 1; font <= fonts->Count(); ++font)
        EXPECT_EQ(std::memcmp(&before[size_t(font - 1)], fonts->GetFontEntry(font), sizeof(OVFontEntry)), 0) << font;
}

TEST_F(FontManagerDialog, HelpOpensItsTopic)
{
    const std::string helpFile = folder.File("Orvanta.hlp");
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the dialog asks for help.
    std::ofstream(helpFile) << "help";
    SetHelpModulePath(folder.File("orvanta.exe"));
    std::vector<std::string> keywords;
    // Catches the WinHelp call so that no help viewer starts, and answers TRUE as a successful
    // call would.
    auto outer = ShellSeam::SetWinHelpHandler([&](HWND, const char*, UINT command, ULONG_PTR data) -> BOOL {
        // The data is a string pointer only for HELP_KEY. Any other command is recorded as an
        // empty keyword, which makes the comparison below fail instead of reading a number as a
        // pointer.
        keywords.push_back(command == HELP_KEY && data ? reinterpret_cast<const char*>(data) : "");
        return TRUE;
    });
    Run([](HWND dialog, Dialog&) { ::SendMessageA(dialog, WM_HELP, 0, 0); }, IDCANCEL);
    ShellSeam::SetWinHelpHandler(outer);
    // The module path is shared state outside the fixture, so it is cleared before the temporary
    // folder disappears.
    SetHelpModulePath("");
    std::string keyword;
    GetHelpTopic(Dialog::kHelpTopic, keyword);
    // Comparing the whole list also shows that help was opened exactly once.
    EXPECT_EQ(keywords, std::vector<std::string>{keyword});
}

TEST_F(FontManagerDialog, RowsAreDrawnWhiteWithTheirTextsAndInvertedWhenSelected)
{
    struct Counts {
        int white, black;
    };
    std::vector<Counts> counts;
    Run(
        [&](HWND dialog, Dialog&) {
            RECT list;
            ::GetClientRect(::GetDlgItem(dialog, Dialog::kFontList), &list);
            const RECT row = {0, 0, list.right, 16};
            std::unique_ptr<DibSurface> surface;
            // Sends WM_DRAWITEM directly with a memory surface as its target, so the result does
            // not depend on the window being visible. With `fresh` false the pixels of the
            // previous call stay, as they do on screen when only the selection changes.
            auto draw = [&](UINT action, UINT state, bool fresh) {
                // The grey start counts as neither black nor white, so parts of the row that are
                // not painted add to neither number.
                if (fresh)
                    surface = std::make_unique<DibSurface>(row.right, row.bottom, RGB(0x80, 0x80, 0x80));
                DRAWITEMSTRUCT item = {};
                item.CtlType = ODT_LISTBOX;
                item.CtlID = UINT(Dialog::kFontList);
                item.itemID = 0;
                item.itemAction = action;
                item.itemState = state;
                item.hwndItem = ::GetDlgItem(dialog, Dialog::kFontList);
                item.hDC = surface->DC();
                item.rcItem = row;
                item.itemData = 0;
                ::SendMessageA(dialog, WM_DRAWITEM, WPARAM(Dialog::kFontList), LPARAM(&item));
                counts.push_back({surface->CountPixels(row, RGB(255, 255, 255)), surface->CountPixels(row, RGB(0, 0, 0))});
            };
            // Draws 0 and 1 are a plain and a selected row, each in full. Draw 2 lays down a plain
            // row again, and draw 3 only changes its selection, on the same surface.
            draw(ODA_DRAWENTIRE, 0, true);
            draw(ODA_DRAWENTIRE, ODS_SELECTED, true);
            draw(ODA_DRAWENTIRE, 0, true);
            draw(ODA_SELECT, ODS_SELECTED, false);
        },
        IDCANCEL);
    ASSERT_EQ(counts.size(), 4u);
    EXPECT_GT(counts[0].white, counts[0].black * 4) << "a white row";
    EXPECT_GT(counts[0].black, 0) << "with its texts";
    EXPECT_GT(counts[1].black, counts[1].white * 4) << "a selected row is inverted";
    // Inverting the plain row must give the same black count as drawing it selected from the
    // start.
    EXPECT_EQ(counts[3].black, counts[1].black) << "a selection change inverts the drawn row";
}

// The leftmost column of `area` that holds a pixel other than white, or -1.
int LeftmostInk(const DibSurface& surface, const RECT& area)
{
    // Columns form the outer loop, so the first pixel found is the leftmost one whatever its
    // height.
    for (int x = area.left; x < area.right; ++x)
        for (int y = area.top; y < area.bottom; ++y)
            if (surface.Pixel(x, y) != RGB(255, 255, 255))
                return x;
    return -1;
}

// Where the leftmost ink of `text` falls when the row's texts draw it with
// its reference point at x = 0.
int InkOffset(const std::string& text)
{
    // Measures the blank space that the first glyph itself brings, so that the test below need not
    // know the font's shapes.
    DibSurface surface(200, 20);
    imgPort port;
    port.BeginDraw(surface.DC(), nullptr, false);
    port.DrawTextAtWith(text.c_str(), int(text.size()), VPoint(1, 0), 1, 10, 0, VColor::kBlack, 0x11);
    port.EndDraw();
    return LeftmostInk(surface, RECT{0, 0, 200, 20});
}

TEST_F(FontManagerDialog, EachTextOfARowStandsTwoUnitsRightOfItsColumnsLeftEdge)
{
    // Stays -1 if the handler never ran or no ink was found, which the checks after Run would then
    // report.
    int nameInk = -1, kerningInk = -1, kerningColumn = -1;
    Run(
        [&](HWND dialog, Dialog&) {
            HWND list = ::GetDlgItem(dialog, Dialog::kFontList);
            RECT client, listRect, kerning, leading;
            ::GetClientRect(list, &client);
            ::GetWindowRect(list, &listRect);
            ::GetWindowRect(::GetDlgItem(dialog, Dialog::kKerningHeader), &kerning);
            ::GetWindowRect(::GetDlgItem(dialog, Dialog::kLeadingHeader), &leading);
            // Both rectangles are in screen coordinates, so their difference is the header's left
            // edge measured from the list's.
            kerningColumn = kerning.left - listRect.left;
            const RECT row = {0, 0, client.right, 16};
            DibSurface surface(row.right, row.bottom);
            DRAWITEMSTRUCT item = {};
            item.CtlType = ODT_LISTBOX;
            item.CtlID = UINT(Dialog::kFontList);
            item.itemAction = ODA_DRAWENTIRE;
            item.hwndItem = list;
            item.hDC = surface.DC();
            item.rcItem = row;
            ::SendMessageA(dialog, WM_DRAWITEM, WPARAM(Dialog::kFontList), LPARAM(&item));
            RECT type;
            ::GetWindowRect(::GetDlgItem(dialog, Dialog::kTypeHeader), &type);
            // The search ends where the next column begins, so ink of the type text cannot be
            // taken for the name.
            nameInk = LeftmostInk(surface, RECT{0, 0, type.left - listRect.left, row.bottom});
            kerningInk = LeftmostInk(surface, RECT{kerningColumn, 0, leading.left - listRect.left, row.bottom});
        },
        IDCANCEL);
    char name[64] = "";
    fonts->CopyFontName(1, name, sizeof name);
    ASSERT_GT(kerningColumn, 0);
    // If the first glyph starts one pixel right of its reference point, the name's ink must begin
    // at 3: two units of margin plus that one.
    EXPECT_EQ(nameInk, 2 + InkOffset(name)) << name;
    EXPECT_EQ(kerningInk, kerningColumn + 2 + InkOffset(std::to_string(fonts->GetFontEntry(1)->widthPercent)));
}

} // namespace
