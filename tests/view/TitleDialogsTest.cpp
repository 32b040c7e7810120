// The drawing title and notecard title dialogs, run live on a chart view:
// the lengths they keep, what a drawing that is gone gives, an empty
// notecard title refused and stored titles read from at most 32 bytes.
#include "ChartViewFixture.h"

#include "commands/OVDrawingTitleDlg.h"
#include "commands/OVNoteCardTitleDlg.h"
#include "framework/ModalSeam.h"
#include "model/OVDataKey.h"
#include "model/VDBAccess.h"
#include "symbols/OVObjectKind.h"

#include <functional>
#include <string>

namespace {

// Opens a chart view for each test and works a modal dialog from inside its own DoModal. Run
// installs a handler, the handler receives the live window, and Text, Caption and Press act on
// that window.
class TitleDialogs : public ChartViewTest {
protected:
    void SetUp() override
    {
        ChartViewTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use view_
        // without checking it.
        ASSERT_TRUE(NewView());
    }

    // DoModal blocks until the dialog ends, so the test's steps have to run in the callback, while
    // the window exists.
    template <typename Dialog>
    INT_PTR Run(Dialog& dialog, const std::function<void(HWND)>& user)
    {
        auto previous = ModalSeam::SetLiveDialogHandler([&](HWND window, int templateId) {
            // Both dialog classes pass through here, so both are expected to use template 1024. A
            // mismatch fails the test but still runs the user's steps.
            EXPECT_EQ(1024, templateId);
            user(window);
        });
        const INT_PTR result = dialog.DoModal();
        // The handler refers to the caller's callback, so it must not stay installed once Run has
        // returned.
        ModalSeam::SetLiveDialogHandler(previous);
        return result;
    }
    static std::string Text(HWND dialog, int id)
    {
        // Longer text is cut to fit and still ends in a zero; a control without text leaves the
        // string empty.
        char text[400] = {};
        ::GetDlgItemTextA(dialog, id, text, sizeof text);
        return text;
    }
    static std::string Caption(HWND window)
    {
        char text[400] = {};
        ::GetWindowTextA(window, text, sizeof text);
        return text;
    }
    static void Press(HWND dialog, int button)
    {
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), LPARAM(::GetDlgItem(dialog, button)));
    }
    // Stores raw bytes as the object's notecard title value.
    void StoreRaw(OVObjectId object, const std::string& bytes)
    {
        // Goes around the dialog, so a test can store bytes that the dialog would not write, such
        // as a title with no zero at its end.
        VDBAccess* fields = Document()->GetFieldsDatabase();
        OVObjectRecord* record = Record(object);
        // A fieldsRecord of 0 means the object has no stored values yet. Later calls for the same
        // object find the record made here and reuse it.
        if (!record->fieldsRecord)
            record->fieldsRecord = fields->NewRecord();
        const int32_t field = Document()->GetDataKeyField(kKeyNoteCardTitle);
        // The length comes from the string's size, not from a zero, so bytes after an embedded
        // zero are stored too.
        fields->SetField(Record(object)->fieldsRecord, uint32_t(field), bytes.data(), uint32_t(bytes.size()));
    }
};

TEST_F(TitleDialogs, DrawingTitleKeepsTwoHundredFiftyFiveCharactersAndRetitlesTheWindows)
{
    Drawing()->SetTitle("Old");
    // Cleared after SetTitle, so that a modified document further down is the dialog's doing.
    Document()->SetModifiedFlag(false);
    // Starts at -1 so that the check below proves the constructor itself sets the flag to 0; OK
    // then turns it to 1.
    int accepted = -1;
    OVDrawingTitleDlg dialog(Document(), view_->GetDrawingNumber(), Frame()->m_hWnd, &accepted);
    EXPECT_EQ(0, accepted);
    std::string shown, caption, prompt;
    const std::string typed(300, 'w');
    EXPECT_EQ(IDOK, Run(dialog, [&](HWND window) {
        shown = Text(window, OVDrawingTitleDlg::kTitleEdit);
        caption = Caption(window);
        prompt = Text(window, OVDrawingTitleDlg::kPromptText);
        ::SetDlgItemTextA(window, OVDrawingTitleDlg::kTitleEdit, typed.c_str());
        Press(window, IDOK);
    }));
    EXPECT_EQ("Old", shown);
    EXPECT_EQ("Drawing Title", caption);
    EXPECT_EQ("Enter the new drawing title:", prompt);
    EXPECT_EQ(std::string(255, 'w'), Drawing()->GetTitle());
    EXPECT_EQ(1, accepted);
    EXPECT_TRUE(Document()->IsModified());
    // Ten letters in a row show that the new title reached the frame's caption, whatever else the
    // caption holds.
    EXPECT_NE(std::string::npos, Caption(Frame()->m_hWnd).find("wwwwwwwwww")) << Caption(Frame()->m_hWnd);
}

TEST_F(TitleDialogs, DrawingTitleOfADrawingThatIsGoneOnlyAccepts)
{
    Document()->SetModifiedFlag(false);
    int accepted = 0;
    // The document has no drawing 9999. OK still ends the dialog with IDOK and sets accepted to 1,
    // but the typed title is stored nowhere and the document stays unmodified.
    OVDrawingTitleDlg dialog(Document(), 9999, Frame()->m_hWnd, &accepted);
    // A text the dialog does not show, so that the empty string below proves the edit field was
    // read.
    std::string shown = "unset";
    EXPECT_EQ(IDOK, Run(dialog, [&](HWND window) {
        shown = Text(window, OVDrawingTitleDlg::kTitleEdit);
        ::SetDlgItemTextA(window, OVDrawingTitleDlg::kTitleEdit, "New");
        Press(window, IDOK);
    }));
    EXPECT_EQ("", shown);
    EXPECT_EQ(1, accepted);
    EXPECT_FALSE(Document()->IsModified());
}

TEST_F(TitleDialogs, NotecardTitleStoresThirtyTwoCharactersAndRefusesAnEmptyOne)
{
    const OVObjectId symbol = AddObject(kKindRectangle, VRect(10, 10, 60, 90));
    // The dialog takes its object from the view's selection, so the symbol has to be selected
    // before the dialog runs.
    Select({symbol});
    std::string caption, prompt;
    {
        OVNoteCardTitleDlg empty(view_);
        EXPECT_EQ(IDCANCEL, Run(empty, [&](HWND window) {
            ::SetDlgItemTextA(window, OVNoteCardTitleDlg::kTitleEdit, "");
            Press(window, IDOK);
        })) << "an empty title keeps the dialog open; left open it ends with IDCANCEL";
    }
    const std::string typed = "0123456789abcdefghijklmnopqrstuvwxyzABCD"; // 40
    OVNoteCardTitleDlg dialog(view_);
    EXPECT_EQ(IDOK, Run(dialog, [&](HWND window) {
        caption = Caption(window);
        prompt = Text(window, OVNoteCardTitleDlg::kPromptText);
        ::SetDlgItemTextA(window, OVNoteCardTitleDlg::kTitleEdit, typed.c_str());
        Press(window, IDOK);
    }));
    EXPECT_EQ("Notecard Title", caption);
    EXPECT_EQ("Enter the new Notecard Title:", prompt);
    // The first 32 of the 40 characters are the ten digits and the letters a to v.
    EXPECT_EQ(typed.substr(0, 32), OVNoteCardTitleDlg::ReadTitle(*Document(), view_->GetDrawingNumber(), symbol));
    // Stored with its terminating zero.
    const int32_t field = Document()->GetDataKeyField(kKeyNoteCardTitle);
    EXPECT_EQ(33u, Document()->GetFieldsDatabase()->GetFieldLength(Record(symbol)->fieldsRecord, uint32_t(field)));
}

TEST_F(TitleDialogs, NotecardTitleShowsAtMostThirtyTwoStoredBytes)
{
    const OVObjectId symbol = AddObject(kKindRectangle, VRect(10, 10, 60, 90));
    Select({symbol});
    struct Case {
        std::string stored;
        std::string shown;
    };
    // The first value is 10 bytes: five letters, a zero and four more letters. Reading stops at
    // the zero, or after 32 bytes if none comes earlier.
    const Case cases[] = {
        {std::string("Short\0tail", 10), "Short"},
        {std::string(32, 'k'), std::string(32, 'k')},      // no terminating zero
        {std::string(60, 'm'), std::string(32, 'm')},      // longer than the dialog's field
    };
    for (const Case& c : cases) {
        StoreRaw(symbol, c.stored);
        OVNoteCardTitleDlg dialog(view_);
        std::string shown;
        Run(dialog, [&](HWND window) {
            shown = Text(window, OVNoteCardTitleDlg::kTitleEdit);
            // Cancel closes the dialog without storing the shown title, so the next case starts
            // from the bytes it writes itself.
            Press(window, IDCANCEL);
        });
        EXPECT_EQ(c.shown, shown);
    }
}

TEST_F(TitleDialogs, NotecardTitleWithoutASelectedObjectOnlyCloses)
{
    // The object is added but not selected, so the dialog has nothing to title: it shows an empty
    // field, and OK closes it without a change to the document.
    AddObject(kKindRectangle, VRect(10, 10, 60, 90));
    Document()->SetModifiedFlag(false);
    OVNoteCardTitleDlg dialog(view_);
    std::string shown = "unset";
    EXPECT_EQ(IDOK, Run(dialog, [&](HWND window) {
        shown = Text(window, OVNoteCardTitleDlg::kTitleEdit);
        ::SetDlgItemTextA(window, OVNoteCardTitleDlg::kTitleEdit, "Card");
        Press(window, IDOK);
    }));
    EXPECT_EQ("", shown);
    EXPECT_FALSE(Document()->IsModified());
}

} // namespace
