// The Text Attributes dialog, run for real with a user of the test's own,
// and the chart view's Text Attributes command built on it.
#include "FontAttrFixture.h"

#include "model/OVDocDefaults.h"
#include "support/DibSurface.h"
#include "symbols/OVObjectKind.h"
#include "framework/ShellSeam.h"
#include "resources/resource.h"
#include "shell/HelpTopics.h"
#include "text/OVFontDlg.h"
#include "text/TEEditModality.h"
#include "text/TETextAttrCommands.h"
#include "text/OVFontManagerDlg.h"

#include <fstream>
#include <functional>
#include <string>

namespace {

// Plays the user of the real dialog: one step per timer tick while it is
// up, then presses `button`. A dialog that outlasts its steps by far is
// cancelled and fails the test.
class FontDialogUser {
public:
    using Step = std::function<void(HWND dialog)>;

    // Swaps the seam's font dialog handler for one that runs the real dialog with a timer beside
    // it. next_ and pressed_ are not set back between dialogs, so one object plays one dialog; in
    // a second one the button would not be pressed again. The handler holds `this`, so the object
    // has to stay where it was built.
    FontDialogUser(std::vector<Step> steps, int button) : steps_(std::move(steps)), button_(button)
    {
        // The call hands back the handler in force before, which the destructor puts back. Users
        // that overlap must therefore end in the reverse order of their making.
        previous_ = ModalSeam::SetFontDialogHandler([this](CHOOSEFONTA& request) -> BOOL {
            ++shown;
            s_user = this;
            // A timer without a window is served by whatever loop dispatches messages on this
            // thread. RunRealFontDialog blocks, so it is the dialog's own modal loop that calls
            // Tick, and the steps run while the dialog is up.
            const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, &FontDialogUser::Tick);
            const BOOL result = ModalSeam::RunRealFontDialog(request);
            ::KillTimer(nullptr, timer);
            // KillTimer does not take back a WM_TIMER already in the queue. A late Tick finds
            // s_user null and does nothing.
            s_user = nullptr;
            return result;
        });
    }
    ~FontDialogUser() { ModalSeam::SetFontDialogHandler(previous_); }

    int shown = 0;

private:
    // Uses up the steps first, one per tick, then presses the button once, then only counts ticks
    // until the dialog has gone.
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        FontDialogUser* user = s_user;
        OVFontDlg* running = OVFontDlg::Running();
        HWND dialog = running ? running->Window() : nullptr;
        // A tick can come before the dialog has its window or after it has lost it. Returning here
        // uses up no step, so the first step still meets a dialog that exists.
        if (!user || !dialog || !::IsWindow(dialog))
            return;
        // next_ moves on before the step's body runs. A step that pumps messages itself can thus
        // be overtaken by the next step but is not entered twice.
        if (user->next_ < user->steps_.size()) {
            user->steps_[user->next_++](dialog);
            return;
        }
        // The press is posted, not sent, so the dialog handles it after this callback has
        // returned. The first tick after the steps takes pressed_ from 0 to 1 and posts; the
        // following ones only raise the count.
        if (user->pressed_++ == 0) {
            ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(user->button_, BN_CLICKED),
                           LPARAM(::GetDlgItem(dialog, user->button_)));
        } else if (user->pressed_ > 200) {
            // Reached when pressed_ gets to 201, at 10 ms a tick some two seconds or more after
            // the press. Ending the dialog here turns a hang into a failed test.
            ADD_FAILURE() << "the dialog did not close";
            ::EndDialog(dialog, IDCANCEL);
        }
    }

    // A timer callback gets no pointer of the caller's, so the running user is passed through this
    // static. It is set only while the real dialog runs.
    static inline FontDialogUser* s_user = nullptr;
    std::vector<Step> steps_;
    size_t next_ = 0;
    int pressed_ = 0;
    int button_;
    ModalSeam::FontDialogHandler previous_;
};

// Tells the dialog of a click without the button having had one. A check box does not change its
// own mark on this message, so any change State then reports was made by the dialog's code.
void Click(HWND dialog, int id)
{
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(::GetDlgItem(dialog, id)));
}

UINT State(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id); }

// For a combo box this is the text it shows, which is empty when nothing is chosen.
std::string Text(HWND dialog, int id)
{
    char text[256] = "";
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// CB_ERR, which is -1, stands for a list with nothing chosen.
LRESULT Selection(HWND dialog, int id) { return ::SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0); }

// Chooses the list entry of `text` as a user does.
bool Choose(HWND dialog, int id, const char* text)
{
    // Starting at -1 searches from the top, for the whole text and without regard to case.
    // CB_SETCURSEL sends no notification of its own, so CBN_SELCHANGE is sent by hand below;
    // without it the dialog would not learn of the choice.
    const LRESULT at = ::SendDlgItemMessageA(dialog, id, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(text));
    if (at == CB_ERR)
        return false;
    ::SendDlgItemMessageA(dialog, id, CB_SETCURSEL, WPARAM(at), 0);
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(::GetDlgItem(dialog, id)));
    return true;
}

// Types into the edit of a list box with an edit (the size box).
void Type(HWND dialog, int id, const char* text)
{
    ::SetDlgItemTextA(dialog, id, text);
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_EDITCHANGE), LPARAM(::GetDlgItem(dialog, id)));
}

// Tests use the dialog in two ways. Run drives an OVFontDlg directly and looks at the attributes
// and mask it gives back; the others send the view's command with a FontDialogUser of their own
// and look at what changed in the document or the editor.
class TextAttributesDialog : public FontAttrCommands {
protected:
    // Black 12-point Arial-or-first-font, top left, opaque, plain.
    OVTextAttr Plain12() const
    {
        OVTextAttr attr;
        attr.font = 1;
        attr.size = 12;
        attr.style = 0;
        attr.justification = OVTextAttr::kTop | OVTextAttr::kLeft;
        attr.color = VColor::kBlack;
        attr.background = OVTextAttr::kOpaque;
        return attr;
    }

    // Runs the dialog on `attr` and `mask` with the user's steps and button;
    // answers what DoModal answered, `attr` and `mask` as GetAttributes gives.
    INT_PTR Run(OVTextAttr* attr, OVTextAttrMask* mask, std::vector<FontDialogUser::Step> steps, int button = IDOK)
    {
        // The user has to exist before DoModal, as its constructor puts the handler in place, and
        // it lasts until Run returns.
        FontDialogUser user(std::move(steps), button);
        OVFontDlg dialog(nullptr, *attr, *mask);
        // Copied before DoModal, so that tests can check the flags the dialog was set up with.
        request = dialog.Request();
        const INT_PTR result = dialog.DoModal();
        // Makes sure the real dialog came up, once. A DoModal that answered without it would leave
        // the steps unrun.
        EXPECT_EQ(user.shown, 1);
        *mask = dialog.GetAttributes(attr);
        return result;
    }

    CHOOSEFONTA request = {};
};

// Runs the same attributes under three masks. A field whose mask bit is missing must open empty or
// indeterminate, and must still be undecided after an OK that touched nothing.
TEST_F(TextAttributesDialog, FieldsOpenAsTheMaskSaysAndComeBackOnOk)
{
    struct Case {
        const char* name;
        OVTextAttrMask mask;
        // listsChosen covers the colour, background and justification lists and also the Plain
        // button; styleState is the state expected of Bold, Italic and Underline alike.
        bool sizeShown, faceShown, listsChosen;
        UINT styleState;
    };
    const Case cases[] = {
        {"all uniform", kTextAttrAll, true, true, true, BST_UNCHECKED},
        {"only the font uniform", kTextAttrFont, false, true, false, BST_INDETERMINATE},
        {"nothing uniform", 0, false, false, false, BST_INDETERMINATE},
    };
    // The face expected for font 1 is asked of the font manager, so the test does not depend on a
    // particular font name.
    char displayName[32] = "";
    GetFontManager()->CopyDisplayName(1, displayName, sizeof displayName);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OVTextAttr attr = Plain12();
        OVTextAttrMask mask = c.mask;
        // Shows that the step ran. Without it the checks inside could be skipped unnoticed.
        bool looked = false;
        ASSERT_EQ(Run(&attr, &mask,
                      {[&](HWND dialog) {
                          looked = true;
                          char caption[64] = "";
                          ::GetWindowTextA(dialog, caption, sizeof caption);
                          EXPECT_STREQ(caption, "Text Attributes");
                          EXPECT_EQ(Text(dialog, OVFontDlg::kSizeList), c.sizeShown ? "12" : "");
                          EXPECT_EQ(Text(dialog, OVFontDlg::kFontList), c.faceShown ? displayName : "");
                          EXPECT_EQ(Selection(dialog, OVFontDlg::kColourList) != CB_ERR, c.listsChosen);
                          // Entry 0 of this list is opaque and entry 0 of the next is top left,
                          // the values Plain12 sets.
                          EXPECT_EQ(Selection(dialog, OVFontDlg::kBackgroundList), c.listsChosen ? 0 : CB_ERR);
                          EXPECT_EQ(Selection(dialog, OVFontDlg::kJustificationList), c.listsChosen ? 0 : CB_ERR);
                          for (int id : {OVFontDlg::kBold, OVFontDlg::kItalic, OVFontDlg::kUnderline})
                              EXPECT_EQ(State(dialog, id), c.styleState) << id;
                          // Plain is checked only when the three styles are known to be off. While
                          // they are undecided it stays unchecked, since the text might have any
                          // of them.
                          EXPECT_EQ(State(dialog, OVFontDlg::kPlain), c.listsChosen ? UINT(BST_CHECKED)
                                                                                    : UINT(BST_UNCHECKED));
                      }}),
                  IDOK);
        EXPECT_TRUE(looked);
        // These bits are the least that must be set; the comparison lets others be set as well.
        const DWORD wanted = CF_INITTOLOGFONTSTRUCT | CF_ENABLEHOOK | CF_ENABLETEMPLATE | CF_LIMITSIZE | 0x101;
        EXPECT_EQ(request.Flags & wanted, wanted);
        // The two "no selection" flags are the reverse of the mask. With only the font uniform,
        // CF_NOSIZESEL is set and CF_NOFACESEL is clear.
        EXPECT_EQ((request.Flags & CF_NOSIZESEL) != 0, !c.sizeShown);
        EXPECT_EQ((request.Flags & CF_NOFACESEL) != 0, !c.faceShown);
        // Confirming without choosing changes nothing undecided.
        const OVTextAttrMask lists = kTextAttrStyle | kTextAttrJustify | kTextAttrBackground | kTextAttrColor;
        // With only the font uniform this comes to kTextAttrFont alone, and with nothing uniform
        // to 0.
        const OVTextAttrMask decided = (c.sizeShown ? OVTextAttrMask(kTextAttrSize) : 0u) |
                                       (c.faceShown ? OVTextAttrMask(kTextAttrFont) : 0u) | (c.listsChosen ? lists : 0u);
        EXPECT_EQ(mask, decided);
        // Values are compared only where the mask vouches for them. In the third case neither
        // branch runs, as no value is decided.
        if (c.listsChosen) {
            EXPECT_TRUE(SameAttr(attr, Plain12()));
        } else if (c.faceShown) {
            EXPECT_EQ(attr.font, 1);
        }
    }
}

// Follows Bold through its states and Plain's effect on the others, then checks that the result
// holds the last click only.
TEST_F(TextAttributesDialog, StyleButtonsAreThreeStateWithPlain)
{
    OVTextAttr attr = Plain12();
    // Leaving out the Bold bit makes that button open indeterminate, while the other attributes
    // are decided.
    OVTextAttrMask mask = kTextAttrAll & ~kTextAttrBold;
    std::vector<UINT> bold;
    ASSERT_EQ(Run(&attr, &mask,
                  {[&](HWND dialog) {
                       bold.push_back(State(dialog, OVFontDlg::kBold));
                       Click(dialog, OVFontDlg::kBold);
                       bold.push_back(State(dialog, OVFontDlg::kBold));
                       Click(dialog, OVFontDlg::kBold);
                       // Two clicks have taken Bold from indeterminate to unchecked to checked, so
                       // Plain must now be off.
                       bold.push_back(State(dialog, OVFontDlg::kBold));
                       EXPECT_EQ(State(dialog, OVFontDlg::kPlain), UINT(BST_UNCHECKED));
                       Click(dialog, OVFontDlg::kUnderline);
                   },
                   [&](HWND dialog) {
                       // Plain clears the others; pressed again it stays.
                       Click(dialog, OVFontDlg::kPlain);
                       Click(dialog, OVFontDlg::kPlain);
                       EXPECT_EQ(State(dialog, OVFontDlg::kPlain), UINT(BST_CHECKED));
                       EXPECT_EQ(State(dialog, OVFontDlg::kBold), UINT(BST_UNCHECKED));
                       EXPECT_EQ(State(dialog, OVFontDlg::kUnderline), UINT(BST_UNCHECKED));
                       // From unchecked one click checks Bold. It is the only style left on, which
                       // is why the style at the end equals kBold exactly.
                       Click(dialog, OVFontDlg::kBold);
                       EXPECT_EQ(State(dialog, OVFontDlg::kPlain), UINT(BST_UNCHECKED));
                   }}),
              IDOK);
    EXPECT_EQ(bold, (std::vector<UINT>{BST_INDETERMINATE, BST_UNCHECKED, BST_CHECKED}));
    // Every style bit is decided now, Bold's too, although it was missing from the mask at the
    // start.
    EXPECT_EQ(mask & kTextAttrStyle, kTextAttrStyle);
    EXPECT_EQ(attr.style, uint32_t(OVTextAttr::kBold));
}

TEST_F(TextAttributesDialog, BottomFullGivesItsWordAndBothJustificationBits)
{
    OVTextAttr attr = Plain12();
    // Starting from an empty mask, any bit found afterwards comes from the one choice made in the
    // step.
    OVTextAttrMask mask = 0;
    ASSERT_EQ(Run(&attr, &mask, {[](HWND dialog) { EXPECT_TRUE(Choose(dialog, OVFontDlg::kJustificationList, "Bottom Full")); }}),
              IDOK);
    // The value joins two bits, 0x40 and 0x08, as the entry settles two directions at once. The
    // mask matches this with two bits of its own, 0x200000 and 0x800.
    EXPECT_EQ(attr.justification, 0x48);
    EXPECT_EQ(mask & 0x200800u, 0x200800u);
    EXPECT_EQ(mask & ~0x200800u, 0u) << "nothing else was decided";
}

// Looks at the sample three times: with Italic undecided, with everything decided, and with a size
// that is refused.
TEST_F(TextAttributesDialog, TheSampleShowsOnlyWhatIsDecided)
{
    OVTextAttr attr = Plain12();
    OVTextAttrMask mask = kTextAttrAll & ~kTextAttrItalic;
    const RECT pane = {0, 0, 120, 60};
    const COLORREF grey = RGB(0xC0, 0xC0, 0xC0);
    struct Look {
        bool valid;
        int grey;
    };
    std::vector<Look> looks;
    // Draws the running dialog's sample into a bitmap of the test's own instead of reading the
    // screen. It works only inside a step, because Running() has to give the dialog that is up.
    auto look = [&](HWND) {
        const OVFontSample& sample = OVFontDlg::Running()->Sample();
        DibSurface surface(pane.right, pane.bottom);
        sample.Draw(surface.DC(), pane);
        looks.push_back({sample.IsValid(), surface.CountPixels(pane, grey)});
    };
    // Looks and changes are separate steps, so each falls on its own tick and the order is look,
    // Italic, look, size, look.
    ASSERT_EQ(Run(&attr, &mask,
                  {look, [](HWND dialog) { Click(dialog, OVFontDlg::kItalic); }, look,
                   [](HWND dialog) { Type(dialog, OVFontDlg::kSizeList, "1000"); }, look}),
              IDOK);
    // Asserted before the entries are read, as a missing look would make the indexing below run
    // past the end.
    ASSERT_EQ(looks.size(), 3u);
    // 120 by 60 gives 7200 pixels. An empty pane has all of them in the background grey; any drawn
    // text leaves fewer.
    const int all = pane.right * pane.bottom;
    EXPECT_FALSE(looks[0].valid) << "an undecided Italic leaves the pane empty";
    EXPECT_EQ(looks[0].grey, all);
    EXPECT_TRUE(looks[1].valid);
    EXPECT_LT(looks[1].grey, all) << "the sample text is drawn";
    EXPECT_FALSE(looks[2].valid) << "1000 is no size";
    EXPECT_EQ(looks[2].grey, all);
    // OK is still accepted with the refused size, but the size comes back undecided, so a caller
    // that heeds the mask leaves the old size alone.
    EXPECT_EQ(mask & kTextAttrSize, 0u);
    // One click took Italic from indeterminate to unchecked. Off is a decision too, so the bit is
    // set.
    EXPECT_EQ(mask & kTextAttrItalic, kTextAttrItalic);
}

TEST_F(TextAttributesDialog, ASubstitutedFontKeepsItsNumberUnlessAnotherIsChosen)
{
    FontManager* fonts = GetFontManager();
    const int32_t missing = fonts->AddFont("Orvanta Missing Face", kFontVirtual, 1);
    ASSERT_GT(missing, 0);
    char shown[32] = "";
    fonts->CopyDisplayName(missing, shown, sizeof shown);
    for (bool chooseAnother : {false, true}) {
        SCOPED_TRACE(chooseAnother ? "another face" : "the face shown");
        OVTextAttr attr = Plain12();
        attr.font = missing;
        OVTextAttrMask mask = kTextAttrAll;
        std::string other;
        ASSERT_EQ(Run(&attr, &mask,
                      {[&](HWND dialog) {
                          EXPECT_EQ(Text(dialog, OVFontDlg::kFontList), shown);
                          // In the first run the face is only looked at, and OK follows with
                          // nothing chosen.
                          if (!chooseAnother)
                              return;
                          const LRESULT count = ::SendDlgItemMessageA(dialog, OVFontDlg::kFontList, CB_GETCOUNT, 0, 0);
                          for (LRESULT i = 0; i < count && other.empty(); ++i) {
                              char face[64] = "";
                              ::SendDlgItemMessageA(dialog, OVFontDlg::kFontList, CB_GETLBTEXT, WPARAM(i), LPARAM(face));
                              // The face has to differ from the one shown and be known to the font
                              // manager, so that the check at the end has a number other than 0 to
                              // compare with.
                              if (::lstrcmpiA(face, shown) != 0 && fonts->FindFontByName(face) != 0)
                                  other = face;
                          }
                          // A failure here leaves only this step, not the test. The user still
                          // presses OK and the dialog closes.
                          ASSERT_FALSE(other.empty());
                          EXPECT_TRUE(Choose(dialog, OVFontDlg::kFontList, other.c_str()));
                      }}),
                  IDOK);
        EXPECT_NE(mask & kTextAttrFont, 0u);
        // When no other face was chosen the number is `missing` itself, not that of the face
        // displayed in its place.
        EXPECT_EQ(attr.font, chooseAnother ? fonts->FindFontByName(other.c_str()) : missing);
    }
}

// The click on Bold makes a change that Cancel has to throw away, so untouched defaults prove more
// than that nothing was done.
TEST_F(TextAttributesDialog, CancelGivesNothing)
{
    ASSERT_TRUE(NewView());
    const OVTextAttr before = Document()->GetDefaults()->GetTextAttr();
    FontDialogUser user({[](HWND dialog) { Click(dialog, OVFontDlg::kBold); }}, IDCANCEL);
    view_->OnCmdMsg(OVFontDlg::kCommandId, CmdCode::Command, nullptr);
    // Run before the checks, so that a change merely queued by the command would show up too.
    GetCommandCenter().RunPendingCommands();
    EXPECT_EQ(user.shown, 1);
    EXPECT_TRUE(SameAttr(Document()->GetDefaults()->GetTextAttr(), before));
    // An undo entry would mean that a command had been carried out even though the attributes look
    // the same.
    EXPECT_FALSE(GetCommandCenter().CanUndo(view_));
}

// Sends the same command twice, first with a symbol selected and then with none, and checks that
// its target changes and that one Undo brings back the former attributes.
TEST_F(TextAttributesDialog, TheViewsCommandChangesTheSelectionOrTheDefaultsWithUndo)
{
    ASSERT_TRUE(NewView());
    const OVObjectId symbol = TextObject(kKindRectangle, VRect(20, 20, 200, 300), "styled");
    ASSERT_NE(symbol, 0);
    const OVTextAttr symbolBefore = TextAttrOf(*Drawing()->GetObject(symbol));
    const OVTextAttr defaultsBefore = Document()->GetDefaults()->GetTextAttr();
    // Ends with Bold checked whatever state it opened in: a checked or indeterminate button takes
    // one click to unchecked, and the second click then checks it. The size is typed if the list
    // has no 14.
    auto makeBoldAnd14 = [](HWND dialog) {
        if (State(dialog, OVFontDlg::kBold) != BST_UNCHECKED)
            Click(dialog, OVFontDlg::kBold);
        Click(dialog, OVFontDlg::kBold);
        if (!Choose(dialog, OVFontDlg::kSizeList, "14"))
            Type(dialog, OVFontDlg::kSizeList, "14");
    };
    // The selected pass has to come first, since the second one deselects the symbol and nothing
    // selects it again.
    for (bool selected : {true, false}) {
        SCOPED_TRACE(selected ? "the selection" : "the defaults");
        if (!selected)
            Drawing()->SelectObject(false, symbol);
        {
            FontDialogUser user({makeBoldAnd14}, IDOK);
            CCmdUI* none = nullptr;
            // Asking for a handler must not open the dialog. The count of 1 below covers this call
            // and the command together.
            EXPECT_TRUE(view_->OnCmdMsg(OVFontDlg::kCommandId, CmdCode::HasHandler, none));
            view_->OnCmdMsg(OVFontDlg::kCommandId, CmdCode::Command, nullptr);
            EXPECT_EQ(user.shown, 1);
        }
        // The change is a queued command; before this the attributes would still be the old ones.
        GetCommandCenter().RunPendingCommands();
        const OVTextAttr now = selected ? TextAttrOf(*Drawing()->GetObject(symbol))
                                        : Document()->GetDefaults()->GetTextAttr();
        // Both sets were taken before the loop. The second pass therefore also shows that the
        // first left no trace in the defaults.
        const OVTextAttr& before = selected ? symbolBefore : defaultsBefore;
        // Only the bold bit is added, so other style bits the target had must survive, as must its
        // font.
        EXPECT_EQ(now.style, before.style | OVTextAttr::kBold);
        EXPECT_EQ(now.size, 14);
        EXPECT_EQ(now.font, before.font);
        ASSERT_TRUE(GetCommandCenter().Undo(view_));
        GetCommandCenter().RunPendingCommands();
        const OVTextAttr undone = selected ? TextAttrOf(*Drawing()->GetObject(symbol))
                                           : Document()->GetDefaults()->GetTextAttr();
        EXPECT_TRUE(SameAttr(undone, before));
    }
}

TEST_F(TextAttributesDialog, TheDocumentsFontManagerLaysTextsOutAgainOnOkOnly)
{
    ASSERT_TRUE(NewView());
    const OVObjectId symbol = TextObject(kKindRectangle, VRect(20, 20, 200, 300), "laid out");
    ASSERT_NE(symbol, 0);
    // Taken while the layout is stored; both passes compare with these bytes.
    const std::vector<uint8_t> laidOut = StoredBytes(symbol);
    CCmdUI* none = nullptr;
    EXPECT_TRUE(Document()->OnCmdMsg(ID_WINDOW_FONT_MANAGER, CmdCode::HasHandler, none));
    // Cancel comes first because OK changes the stored bytes, after which a comparison for Cancel
    // would fail.
    for (int button : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(button == IDOK ? "OK" : "Cancel");
        int shown = 0;
        // Presses the button from inside the live dialog, after checking that it is the font
        // manager's. The handler in force before is kept and put back after the command.
        auto outer = ModalSeam::SetLiveDialogHandler([&](HWND dialog, int templateId) {
            EXPECT_EQ(templateId, int(OVFontManagerDlg::kTemplateId));
            ++shown;
            ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), LPARAM(::GetDlgItem(dialog, button)));
        });
        // The command counts as handled after Cancel as well; the answer does not tell which
        // button was pressed.
        EXPECT_TRUE(Document()->OnCmdMsg(ID_WINDOW_FONT_MANAGER, CmdCode::Command, nullptr));
        ModalSeam::SetLiveDialogHandler(outer);
        EXPECT_EQ(shown, 1);
        // Compares two conditions: the bytes must differ after OK and must be equal after Cancel.
        EXPECT_EQ(StoredBytes(symbol) != laidOut, button == IDOK) << "the stored layout is cleared";
    }
}

TEST_F(TextAttributesDialog, HelpKeyAndHelpRequestOpenItsTopic)
{
    // The module path is pointed at the test's folder, where this help file lies, so the test
    // needs no installed help.
    std::ofstream(folder.File("Orvanta.hlp")) << "help";
    SetHelpModulePath(folder.File("orvanta.exe"));
    std::vector<std::string> keywords;
    // Records the help calls in place of WinHelp and answers TRUE, so no help window opens. A call
    // with another command is recorded as an empty entry and still counts.
    auto outer = ShellSeam::SetWinHelpHandler([&](HWND, const char*, UINT command, ULONG_PTR data) -> BOOL {
        keywords.push_back(command == HELP_KEY && data ? reinterpret_cast<const char*>(data) : "");
        return TRUE;
    });
    OVTextAttr attr = Plain12();
    OVTextAttrMask mask = kTextAttrAll;
    Run(&attr, &mask,
        {[](HWND dialog) {
            ::SendMessageA(dialog, WM_KEYDOWN, VK_F1, 0);
            ::SendMessageA(dialog, WM_HELP, 0, 0);
        }},
        IDCANCEL);
    // Put back before `keywords` goes, as the handler holds a reference to it.
    ShellSeam::SetWinHelpHandler(outer);
    SetHelpModulePath("");
    std::string keyword;
    GetHelpTopic(OVFontDlg::kHelpTopic, keyword);
    // Two entries mean that F1 and WM_HELP each opened the topic, and each just once.
    EXPECT_EQ(keywords, (std::vector<std::string>{keyword, keyword}));
}

// While a text is being edited, the command must work on the editor's text and leave the editing
// in progress.
TEST_F(TextAttributesDialog, WhileTextIsEditedTheEditorsAttributesAreEdited)
{
    ASSERT_TRUE(NewView());
    const OVObjectId symbol = AddObject(kKindRectangle, VRect(20, 20, 200, 300));
    ASSERT_NE(symbol, 0);
    const int32_t field = Document()->GetDataKeyField(kKeySymbolText);
    VRect rect;
    ASSERT_TRUE(Drawing()->GetObjectManager(symbol)->GetTextRect(Drawing()->GetNumber(), symbol, field, &rect));
    OVDrawingWindow* window = view_;
    ASSERT_TRUE(window->BeginTextEdit(symbol, field, rect, 0, 0, 0));
    GetCommandCenter().RunPendingCommands();
    for (char c : std::string("edited"))
        ::SendMessageA(view_->m_hWnd, WM_CHAR, WPARAM(c), 1);
    // The cast also checks the kind of modality: the commands below exist only for the text
    // editor.
    auto* editor = dynamic_cast<TEEditModality*>(view_->GetEditModality());
    ASSERT_NE(editor, nullptr);
    // The selection is set before the attributes are collected, so that the record, the dialog and
    // the later record speak of the same text.
    editor->DoCommand(TEEditModality::kSetSelectionStartCommand, 1);
    editor->DoCommand(TEEditModality::kSetSelectionEndCommand, -1);
    TEEditModality::AttributeRecord before{};
    ASSERT_TRUE(editor->DoCommand(TEAttrCommand::kCollectAttributes, intptr_t(&before)));
    // Bold has to be off at the start, or finding it on afterwards would prove nothing and the
    // single click would switch it off.
    ASSERT_EQ(before.attr.style & OVTextAttr::kBold, 0u);
    std::string sizeShown;
    {
        FontDialogUser user({[&](HWND dialog) {
                                 sizeShown = Text(dialog, OVFontDlg::kSizeList);
                                 Click(dialog, OVFontDlg::kBold);
                             }},
                            IDOK);
        view_->OnCmdMsg(OVFontDlg::kCommandId, CmdCode::Command, nullptr);
        EXPECT_EQ(user.shown, 1);
    }
    EXPECT_EQ(sizeShown, std::to_string(before.attr.size)) << "the dialog opened on the editor's attributes";
    // The dialog must not have ended the editing; `editor` is used again right below.
    ASSERT_TRUE(view_->IsTextEditing());
    TEEditModality::AttributeRecord after{};
    // Collected without running pending commands first, so the change has to reach the editor by
    // the time the command returns.
    ASSERT_TRUE(editor->DoCommand(TEAttrCommand::kCollectAttributes, intptr_t(&after)));
    EXPECT_NE(after.attr.style & OVTextAttr::kBold, 0u);
    EXPECT_EQ(after.attr.size, before.attr.size);
    ::SendMessageA(view_->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
    GetCommandCenter().RunPendingCommands();
}

} // namespace
