// The program's template and document manager: the open and save dialogs'
// filters, selection and starting folder, a converted document found again
// for its path, and the save question of a new document.
#include "ShellFixture.h"

#include "framework/CDocManager.h"
#include "framework/CFrameWnd.h"
#include "framework/FrameworkIds.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "resources/resource.h"
#include "shell/OVChildFrame.h"
#include "shell/OVDocManager.h"
#include "shell/OVDocTemplate.h"
#include "support/FileDialogRecorder.h"
#include "support/Flat140File.h"
#include "support/Flat48File.h"
#include "support/LoopInput.h"
#include "support/MessageBoxRecorder.h"
#include "view/OVChartWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

using Filters = std::vector<std::pair<std::string, std::string>>;

// What a file dialog was asked with, beyond the recorder's request.
struct SeenDialog {
    // What the recorder itself reads from the dialog; the two fields below add what the tests need
    // besides.
    FileDialogRequest request;
    // Counted from 1, as OPENFILENAME does, so 1 is the first filter pair.
    DWORD filterIndex = 0;
    // Empty when the dialog was given no starting folder.
    std::string initialFolder;
};

// Answers file dialogs with the queued paths (Cancel when none is left) and
// records each.
class FileDialogs {
public:
    // Installs the handler for the object's lifetime. The lambda holds `this`, so the object must
    // stay where it is until the destructor puts the previous handler back.
    FileDialogs()
    {
        previous_ = ModalSeam::SetFileDialogHandler([this](bool open, OPENFILENAMEA& dialog) -> BOOL {
            SeenDialog seen;
            seen.request = FileDialogRecorder::RequestFrom(open, dialog);
            seen.filterIndex = dialog.nFilterIndex;
            // A std::string cannot be built from a null pointer, so a missing folder becomes an
            // empty string.
            seen.initialFolder = dialog.lpstrInitialDir ? dialog.lpstrInitialDir : "";
            // Recorded before the answer is chosen, so cancelled dialogs are counted too.
            seen_.push_back(seen);
            if (answers_.empty())
                return FALSE;
            // Copied out first, because erasing the element destroys it. Answers are used in the
            // order in which they were queued.
            std::string path = answers_.front();
            answers_.erase(answers_.begin());
            // A queued empty path uses up its turn and cancels. This lets a test cancel one dialog
            // and answer a later one.
            return !path.empty() && FileDialogRecorder::AnswerPath(dialog, path);
        });
    }
    ~FileDialogs() { ModalSeam::SetFileDialogHandler(previous_); }
    // An empty path answers Cancel.
    void Queue(const std::string& path) { answers_.push_back(path); }
    const std::vector<SeenDialog>& Seen() const { return seen_; }

private:
    std::vector<std::string> answers_;
    std::vector<SeenDialog> seen_;
    // The handler that was in place before; restoring it lets such objects nest if they end in
    // reverse order.
    ModalSeam::FileDialogHandler previous_;
};

// Gives each test a started program with the document made at start. The starting folder is static
// state that outlasts a program, so it is reset on both sides of a test and one test's last folder
// does not reach the next.
class ShellDocuments : public ::testing::Test {
protected:
    void SetUp() override
    {
        OVDocManager::ResetStartingFolder();
        ASSERT_TRUE(program.Start());
    }
    void TearDown() override
    {
        // A document still modified at the end would raise the save question. The recorder answers
        // No, so the teardown neither waits for a user nor writes a file, and it has to live until
        // CloseAndRun returns.
        MessageBoxRecorder boxes(IDNO);
        program.CloseAndRun();
        OVDocManager::ResetStartingFolder();
    }
    OVDocTemplate* Template() const
    {
        return dynamic_cast<OVDocTemplate*>(program.app->m_pDocManager->GetTemplates().front());
    }
    // Gives nullptr when no document is active or when it is not an OVDocument, so callers assert
    // on the result before using it.
    OVDocument* ActiveDocument() const
    {
        return dynamic_cast<OVDocument*>(
            static_cast<CFrameWnd*>(program.app->m_pMainWnd)->GetActiveDocument());
    }
    // Sent rather than posted: the command, with the dialogs it raises, has run by the time this
    // returns, and the tests can check results on the next line.
    void Command(UINT id) { ::SendMessageA(program.MainWindow(), WM_COMMAND, MAKEWPARAM(id, 0), 0); }
    // Ctrl and a letter on the active chart view (the main window when
    // there is none), through the loop and the frames' accelerators.
    void PressControl(char letter)
    {
        // With no document window open there may be no active frame or view, and the key then goes
        // to the main window.
        CFrameWnd* frame = static_cast<CFrameWnd*>(program.app->m_pMainWnd)->GetActiveFrame();
        CView* view = frame ? frame->GetActiveView() : nullptr;
        PressKeyThroughLoop(*program.app, view ? view->m_hWnd : program.MainWindow(), UINT(letter), kLoopControl);
    }

    ShellProgram program;
};

TEST_F(ShellDocuments, TheOpenDialogOffersEveryKindTheProgramReadsStartingWithCommonTypes)
{
    // Nothing is queued, so the dialog is cancelled and the test looks only at what it was asked
    // with.
    FileDialogs dialogs;
    Command(ID_FILE_OPEN);
    ASSERT_EQ(dialogs.Seen().size(), 1u);
    const SeenDialog& open = dialogs.Seen()[0];
    EXPECT_TRUE(open.request.open);
    EXPECT_EQ(open.request.filters, (Filters{{"Common Types", "*.OV2;*.OVT;*.OV;*.PDX"},
                                             {"Orvanta Files (*.OV2)", "*.OV2"},
                                             {"Template Files (*.OVT)", "*.OVT"},
                                             {"Orvanta 4.x Files (*.OV)", "*.OV"},
                                             {"Pondelix Files (*.PDX)", "*.PDX"},
                                             {"All Files (*.*)", "*.*"}}));
    // Filter indexes start at 1, so this is "Common Types", the first pair above.
    EXPECT_EQ(open.filterIndex, 1u);
    EXPECT_EQ(open.request.defaultExtension, "OV2");
    EXPECT_TRUE(open.request.flags & OFN_HIDEREADONLY);
    EXPECT_TRUE(open.request.flags & OFN_OVERWRITEPROMPT);
    EXPECT_EQ(open.request.owner, program.MainWindow());
}

TEST_F(ShellDocuments, SaveAsOffersTheProgramsTypeWritesTheFileAndTheNextDialogStartsInItsFolder)
{
    // The first dialog starts where the profile says.
    program.WriteProfile("HelpInfo", "DocPath", program.folder.Path().c_str());
    FileDialogs dialogs;
    dialogs.Queue(program.folder.File("first"));
    Command(ID_FILE_SAVE_AS);
    ASSERT_EQ(dialogs.Seen().size(), 1u);
    const SeenDialog& save = dialogs.Seen()[0];
    EXPECT_FALSE(save.request.open);
    EXPECT_EQ(save.request.filters, (Filters{{"Orvanta Files (*.OV2)", "*.OV2"}, {"All Files (*.*)", "*.*"}}));
    EXPECT_EQ(save.filterIndex, 1u);
    EXPECT_EQ(save.initialFolder, program.folder.Path());
    EXPECT_EQ(save.request.initialName, "Untitled.OV2");
    // The answer was "first", without an extension, but the file on disk is "first.OV2": the
    // program's own extension was added on the way.
    EXPECT_NE(::GetFileAttributesA(program.folder.File("first.OV2").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(program.MainTitle(), "Orvanta 5.50 - first.OV2");

    // A file chosen in another folder: the next dialog starts there.
    std::string other = program.folder.File("other");
    ASSERT_TRUE(::CreateDirectoryA(other.c_str(), nullptr));
    dialogs.Queue(other + "\\second.OV2");
    Command(ID_FILE_SAVE_AS);
    // The second save leaves the queue empty; this entry cancels the Open dialog, of which only
    // the starting folder matters.
    dialogs.Queue(std::string());
    Command(ID_FILE_OPEN);
    // `save` refers into the recorded list, which may move as it grows, so the third dialog is
    // read through Seen() again and not through an older reference.
    ASSERT_EQ(dialogs.Seen().size(), 3u);
    // Taken from the chosen file's path and therefore ending in a backslash, unlike the folder
    // from the profile in the first dialog.
    EXPECT_EQ(dialogs.Seen()[2].initialFolder, other + "\\");
}

TEST_F(ShellDocuments, YesForAModifiedUntitledDocumentAsksANameAndSaves)
{
    OVDocument* document = ActiveDocument();
    ASSERT_TRUE(document);
    // The document has no path yet, so answering Yes has to lead on to a name dialog before
    // anything can be written.
    document->SetModifiedFlag(true);
    FileDialogs dialogs;
    dialogs.Queue(program.folder.File("kept.OV2"));
    // Must exist before the command is sent, because the box is raised and answered inside that
    // call.
    MessageBoxRecorder boxes(IDYES);
    Command(ID_FILE_CLOSE);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().owner, program.MainWindow());
    EXPECT_EQ(dialogs.Seen().size(), 1u);
    EXPECT_NE(::GetFileAttributesA(program.folder.File("kept.OV2").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(program.app->m_pDocManager->GetOpenDocumentCount(), 0);
}

TEST_F(ShellDocuments, AFileThatDoesNotOpenIsSaidInABoxOwnedByTheMainWindow)
{
    // A compound file without the document's streams, and a file that is
    // no compound file at all.
    const std::string emptyPath = program.folder.File("empty.OV2");
    // StgCreateDocfile takes a wide path. Copying char by char is enough as long as the path is
    // plain ASCII.
    const std::wstring empty(emptyPath.begin(), emptyPath.end());
    IStorage* storage = nullptr;
    ASSERT_EQ(::StgCreateDocfile(empty.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage),
              S_OK);
    // The storage was created for exclusive use. Releasing this sole reference closes it, without
    // which the program would meet a sharing failure instead of the missing streams.
    storage->Release();
    HANDLE text = ::CreateFileA(program.folder.File("text.OV2").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                                nullptr);
    DWORD written = 0;
    ::WriteFile(text, "not a chart", 11, &written, nullptr);
    ::CloseHandle(text);

    // Another window is active: the boxes are still the main window's.
    HWND other = ::CreateWindowA("STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                                 nullptr);
    ::SetActiveWindow(other);
    // The condition the test rests on: a box that took the active window as its owner would now
    // name `other` and fail below.
    ASSERT_EQ(::GetActiveWindow(), other);
    for (const char* name : {"empty.OV2", "text.OV2"}) {
        MessageBoxRecorder boxes;
        EXPECT_FALSE(program.app->OpenDocumentFile(program.folder.File(name).c_str())) << name;
        // How many boxes a failed open raises is left open; at least one is required, and the
        // owner is checked for each.
        ASSERT_GE(boxes.Count(), 1u) << name;
        for (const MessageBoxRequest& box : boxes.Requests())
            EXPECT_EQ(box.owner, program.MainWindow()) << name << ": " << box.text;
        // The one document is the one made at start; a failed open must leave no half-made
        // document behind.
        EXPECT_EQ(program.app->m_pDocManager->GetOpenDocumentCount(), 1) << name;
    }
    ::DestroyWindow(other);
}

// A document that comes out of every open modified, as a converted file does.
class ConvertedDocument : public OVDocument {
    DECLARE_RUNTIME_CLASS(ConvertedDocument)
public:
    // Built by the template through its runtime class, so it needs this constructor without
    // arguments.
    ConvertedDocument() : OVDocument(true) {}
    // Fixed at true, so whatever the open does to the modified flag, the document still reads as
    // modified afterwards.
    bool IsModified() const override { return true; }
    // Lets the document close without a save question, which would otherwise come up in the
    // teardown.
    bool SaveModified() override { return true; }
};
IMPLEMENT_DYNCREATE(ConvertedDocument, OVDocument)

TEST_F(ShellDocuments, AConvertedDocumentStaysUntitledAndIsFoundAgainForItsPathInAnyCase)
{
    // A file to open: the first document saved.
    FileDialogs dialogs;
    dialogs.Queue(program.folder.File("old.OV2"));
    Command(ID_FILE_SAVE_AS);
    ASSERT_NE(::GetFileAttributesA(program.folder.File("old.OV2").c_str()), INVALID_FILE_ATTRIBUTES);
    // Were the saved document still open under this path, the open below could find it instead of
    // reading the file through the converting template.
    program.app->CloseAllDocuments(false);

    auto* converting = new OVDocTemplate(IDR_DOCTYPE, RUNTIME_CLASS(ConvertedDocument), RUNTIME_CLASS(OVChildFrame),
                                         RUNTIME_CLASS(OVChartWindow));
    CDocManager& manager = *program.app->m_pDocManager;
    // The converting template is asked first.
    std::vector<CDocTemplate*>& templates = const_cast<std::vector<CDocTemplate*>&>(manager.GetTemplates());
    // GetTemplates gives a const list, hence the cast. The front place matters because the
    // program's own template also handles .OV2 files.
    templates.insert(templates.begin(), converting);

    CDocument* first = manager.OpenDocumentFile(program.folder.File("old.OV2").c_str());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetTitle(), "Untitled 1");
    EXPECT_TRUE(first->GetPathName().empty());
    auto* converted = dynamic_cast<OVDocument*>(first);
    ASSERT_TRUE(converted);
    // The path name is empty, so that a plain save cannot go back to the source file. The
    // remembered path is kept apart from it and lets the second open find this document.
    EXPECT_FALSE(converted->GetRememberedPath().empty());

    std::string upper = program.folder.File("OLD.ov2");
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    // Folder and extension change case as well as the name.
    for (char& c : upper)
        c = char(::toupper(static_cast<unsigned char>(c)));
    // The same pointer and an unchanged count show that the open document was returned and no
    // second one was made.
    EXPECT_EQ(manager.OpenDocumentFile(upper.c_str()), first);
    EXPECT_EQ(manager.GetOpenDocumentCount(), 1);
}

// Reads in binary mode, so line-end bytes come through unchanged. A file that cannot be opened
// gives an empty vector.
std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A chart of two symbols joined by a line in each older format.
std::vector<uint8_t> OlderFile(bool header140)
{
    // Both branches build the same picture, differing in the format and the symbol's kind number.
    // The line runs from 50, 60 to 100, 60: 50 is the third bound of the first symbol, 100 the
    // first bound of the second, and 60 lies midway between 10 and 110.
    if (header140) {
        flat140::File file;
        file.drawings[2].objects.push_back(flat140::Object(5, 10, 10, 50, 110));
        file.drawings[2].objects.back().data = flat140::TextRecord("Start");
        file.drawings[2].objects.push_back(flat140::Object(5, 100, 10, 140, 110));
        file.drawings[2].AddLine(1, 2, {{50, 60}, {100, 60}});
        return file.Bytes();
    }
    flat48::File file;
    file.drawings[2].objects.push_back(flat48::Object(4, 10, 10, 50, 110));
    file.drawings[2].objects.back().data = flat48::TextRecord("Start");
    file.drawings[2].objects.push_back(flat48::Object(4, 100, 10, 140, 110));
    file.drawings[2].AddLine(1, 2, {{50, 60}, {100, 60}});
    return file.Bytes();
}

TEST_F(ShellDocuments, AnOlderFileOpensUntitledAndModifiedIsFoundAgainAndSavesOnlyUnderANewName)
{
    // Both formats run in one program, so the second round starts from what the first left: the
    // reopened saved document.
    for (bool header140 : {false, true}) {
        SCOPED_TRACE(header140 ? "140-byte header" : "48-byte header");
        const std::string name = header140 ? "Old140.PDX" : "Old48.OV";
        const std::string path = program.folder.File(name);
        const std::vector<uint8_t> bytes = OlderFile(header140);
        {
            // The inner block closes the stream, so the bytes are on disk before the program opens
            // the file.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        CDocManager& manager = *program.app->m_pDocManager;
        // Later counts are relative to this one. It is 1 in the first round, for the document made
        // at start, and 1 in the second, for the one reopened at the end of the first.
        const int open = manager.GetOpenDocumentCount();
        ASSERT_GE(open, 1);

        FileDialogs dialogs;
        dialogs.Queue(path);
        PressControl('O');
        ASSERT_EQ(manager.GetOpenDocumentCount(), open + 1);
        OVDocument* converted = ActiveDocument();
        ASSERT_TRUE(converted);
        EXPECT_TRUE(converted->IsModified());
        EXPECT_TRUE(converted->GetPathName().empty());
        // rfind with position 0 tests for a prefix: it gives 0 if the title starts with "Untitled
        // " and npos otherwise. The number after it is left open.
        EXPECT_EQ(converted->GetTitle().rfind("Untitled ", 0), 0u) << converted->GetTitle();
        OVDrawing* top = converted->GetDrawing(converted->GetTopDrawing());
        ASSERT_TRUE(top);
        // Two symbols and the line that joins them.
        EXPECT_EQ(top->objects.Count(), 3);

        // Another document in front; opening the file again, named in
        // other letters, brings the converted one forward and reads nothing.
        PressControl('N');
        // The converted document must not be in front here, or the check after the second open
        // would pass without anything being brought forward.
        ASSERT_NE(ActiveDocument(), converted);
        std::string upper = path;
        for (char& c : upper)
            c = char(::toupper(static_cast<unsigned char>(c)));
        dialogs.Queue(upper);
        PressControl('O');
        EXPECT_EQ(ActiveDocument(), converted);
        // The converted document and the one just made. Reading the file a second time would give
        // open + 3.
        EXPECT_EQ(manager.GetOpenDocumentCount(), open + 2);

        // Save asks for a name; Cancel writes nothing.
        const size_t asked = dialogs.Seen().size();
        dialogs.Queue(std::string());
        PressControl('S');
        ASSERT_EQ(dialogs.Seen().size(), asked + 1);
        EXPECT_FALSE(dialogs.Seen().back().request.open);
        EXPECT_TRUE(converted->IsModified());
        // Compared byte for byte, so a rewrite that kept the size would be noticed too.
        EXPECT_EQ(FileBytes(path), bytes);

        // A name of its own for each round, so that the second cannot pass on the file written by
        // the first.
        const std::string saved = program.folder.File(header140 ? "Saved140.OV2" : "Saved48.OV2");
        dialogs.Queue(saved);
        PressControl('S');
        ASSERT_EQ(dialogs.Seen().size(), asked + 2);
        EXPECT_FALSE(dialogs.Seen().back().request.open);
        // S_OK means a compound file; an ordinary file gives S_FALSE, which would fail here.
        EXPECT_EQ(::StgIsStorageFile(std::wstring(saved.begin(), saved.end()).c_str()), S_OK);
        EXPECT_FALSE(converted->IsModified());
        EXPECT_EQ(::lstrcmpiA(converted->GetPathName().c_str(), saved.c_str()), 0) << converted->GetPathName();
        // The old file is as it was.
        EXPECT_EQ(FileBytes(path), bytes);

        // The saved file reads back as the program's own document.
        program.app->CloseAllDocuments(false);
        dialogs.Queue(saved);
        Command(ID_FILE_OPEN);
        CDocument* reopened = ActiveDocument();
        ASSERT_TRUE(reopened);
        auto* document = dynamic_cast<OVDocument*>(reopened);
        ASSERT_TRUE(document);
        // The counterpart of the check after conversion: a file in the program's own format opens
        // unmodified.
        EXPECT_FALSE(document->IsModified());
        EXPECT_EQ(document->GetDrawing(document->GetTopDrawing())->objects.Count(), 3);
    }
}

} // namespace
