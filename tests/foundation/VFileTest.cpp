// Disk files on real files in a temporary folder: opening and its modes,
// every operation on an open and a closed file, sizes, sharing, the path and
// its name part, and the file dialogs with the filters of each file kind.
#include "foundation/VFile.h"
#include "framework/AfxMessageBox.h"
#include "resources/resource.h"

#include "support/FileDialogRecorder.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A disk file that keeps the error reports it makes.
class ReportingFile : public VFile {
public:
    // Notes a report's text before passing the operation on, so the file still behaves as a plain
    // VFile and its answers stay the base class's own. A report with a null buffer is not kept,
    // because a std::string cannot be built from null.
    uint32_t DoOperation(VStreamOp op, void* buffer, uint32_t count) override
    {
        if (op == VStreamOp::ErrorReport && buffer)
            reports.emplace_back(static_cast<const char*>(buffer));
        return VFile::DoOperation(op, buffer, count);
    }
    // In the order the reports were made. The class never empties it, so a test that opens one
    // file several times clears it between tries.
    std::vector<std::string> reports;
};

// Asks Windows for the attributes instead of opening the file, so the check cannot clash with a
// file that a test still holds open. A folder of that name would count as existing too.
bool FileExists(const std::string& path)
{
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Reads in binary mode so that line ends and zero bytes come back unchanged. A file that cannot be
// opened also gives an empty string, so an empty result alone does not prove that the file is
// there.
std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes the file or replaces what it held. The stream is a temporary that closes at the end of the
// statement, so the bytes are on file and the file is free before the test opens it.
void WriteContents(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// GoogleTest builds a new fixture, and with it a new folder_, for each test.
class VFileTest : public ::testing::Test {
protected:
    // A file named `name` in the folder, bound to `file`.
    std::string Bind(VFile& file, const char* name)
    {
        // Binding only sets the path; nothing is made on disk here, so each test decides whether
        // the file exists before it is opened. The checks are EXPECT because ASSERT cannot be used
        // in a function that returns a value.
        std::string path = folder_.File(name);
        EXPECT_TRUE(file.Init(false));
        EXPECT_TRUE(file.SetPathName(path.c_str()));
        return path;
    }

    // Outlives the VFile objects of a test, since those are locals of the test body and are
    // destroyed before the fixture.
    TempFolder folder_;
};

TEST_F(VFileTest, AMissingFileOpenedForReadingFailsAndIsNotMade)
{
    ReportingFile file;
    const std::string path = Bind(file, "missing.txt");
    // Open answers 0 on failure and leaves the object closed. The handle of a closed file is 0,
    // not the INVALID_HANDLE_VALUE that Windows answers for a failed open.
    EXPECT_EQ(file.Open(VStream::kRead), 0u);
    EXPECT_FALSE(file.IsOpenFor(VStream::kReadWrite));
    EXPECT_EQ(file.Handle(), 0);
    EXPECT_FALSE(FileExists(path));
    EXPECT_EQ(file.reports, std::vector<std::string>{"Can't Open This File.\n"});
}

TEST_F(VFileTest, AMissingFileOpenedForWritingIsMadeEmpty)
{
    for (uint32_t mode : {VStream::kWrite, VStream::kReadWrite}) {
        VFile file;
        // Each mode gets its own name, because the file made in the first round stays in the
        // folder and would no longer be missing in the second.
        const std::string path = Bind(file, mode == VStream::kWrite ? "w.txt" : "rw.txt");
        EXPECT_EQ(file.Open(mode), 1u) << mode;
        EXPECT_TRUE(file.IsOpenFor(mode));
        EXPECT_EQ(file.GetSize(), 0u);
        EXPECT_TRUE(FileExists(path));
        EXPECT_TRUE(file.Close());
        EXPECT_EQ(Contents(path), "");
    }

    // In a folder that is not there nothing can be made.
    ReportingFile lost;
    lost.Init(false);
    // Setting the path succeeds although the folder is missing: SetPathName does not need the
    // folder to exist, and the failure shows only in Open.
    ASSERT_TRUE(lost.SetPathName(folder_.File("no-folder\\new.txt").c_str()));
    EXPECT_EQ(lost.Open(VStream::kWrite), 0u);
    EXPECT_EQ(lost.reports, std::vector<std::string>{"Can't Open This File.\n"});
}

TEST_F(VFileTest, OpeningForWritingKeepsTheBytesAfterTheLastOneWritten)
{
    VFile file;
    const std::string path = Bind(file, "kept.txt");
    WriteContents(path, "hello world");
    ASSERT_TRUE(file.Open(VStream::kWrite));
    // Writing starts at position 0, so the two bytes replace "he" and the other nine stay: the
    // size is still 11.
    EXPECT_EQ(file.Write("HE", 2), 2u);
    // A write of no bytes writes nothing and cuts nothing off.
    EXPECT_EQ(file.Write("", 0), 0u);
    EXPECT_EQ(file.GetSize(), 11u);
    file.Close();
    EXPECT_EQ(Contents(path), "HEllo world");

    // Create first to replace the file.
    EXPECT_TRUE(file.Create());
    // Open keeps old contents, so emptying an existing file takes Create, here called on the
    // closed file.
    EXPECT_EQ(Contents(path), "");
}

TEST_F(VFileTest, SetPositionAnswersTheCurrentOrThePreviousPosition)
{
    VFile file;
    WriteContents(Bind(file, "seek.txt"), "0123456789");
    ASSERT_TRUE(file.Open(VStream::kRead));
    // A successful move answers the old position, here 0, so the answer cannot be used as a
    // success flag. GetPosition shows where the file really is.
    EXPECT_EQ(file.SetPosition(4), 0u);   // from 0: the position before
    EXPECT_EQ(file.GetPosition(), 4u);
    EXPECT_EQ(file.SetPosition(4), 4u);   // already there: that position
    EXPECT_EQ(file.GetPosition(), 4u);
    EXPECT_EQ(file.SetPosition(7), 4u);
    char c = 0;
    // Each digit equals its own offset, so reading '7' proves that the move to 7 took effect on
    // the file itself and not just in the number answered.
    EXPECT_EQ(file.Read(&c, 1), 1u);
    EXPECT_EQ(c, '7');
}

TEST_F(VFileTest, ReopeningAnOpenFileSwitchesItsMode)
{
    ReportingFile file;
    const std::string path = Bind(file, "modes.txt");
    WriteContents(path, "abc");
    ASSERT_TRUE(file.Open(VStream::kRead));
    EXPECT_FALSE(file.IsOpenFor(VStream::kWrite));
    // A file open for reading only takes no bytes and answers 0, without a report: the list
    // checked below holds nothing but the message from the second Open.
    EXPECT_EQ(file.Write("x", 1), 0u);

    // Opening again is reported but still succeeds. The new mode replaces the old one instead of
    // adding to it, so reading is refused from here on, and the position starts again at 0.
    ASSERT_TRUE(file.Open(VStream::kWrite));
    EXPECT_EQ(file.reports, std::vector<std::string>{"VFile Is Already Open!\n"});
    EXPECT_TRUE(file.IsOpenFor(VStream::kWrite));
    EXPECT_FALSE(file.IsOpenFor(VStream::kRead));
    EXPECT_EQ(file.GetPosition(), 0u);
    EXPECT_EQ(file.Write("x", 1), 1u);
    char c = 0;
    EXPECT_EQ(file.Read(&c, 1), 0u);
    file.Close();
    // Switching to writing did not cut the file: "x" replaced only the "a" of "abc".
    EXPECT_EQ(Contents(path), "xbc");
}

TEST_F(VFileTest, EveryOperationOnAnOpenAndAClosedFile)
{
    // One operation with the answer expected from a closed file and from an open one. The buffer
    // is the same for all of them, so a row needs only its count or mode.
    struct Case {
        const char* name;
        VStreamOp op;
        uint32_t count;
        uint32_t closed;
        uint32_t open; // open for reading and writing at position 2 of "hello"
    };
    // Open with count 0 closes, and answers 1 even when the file was closed already. A seek
    // answers the position before it, so "seek elsewhere" gives 2 and not 4. Reads and writes
    // answer bytes, so one 16-bit item counts as 2.
    const Case cases[] = {
        {"close", VStreamOp::Open, 0, 1, 1},
        {"open without a read or write bit", VStreamOp::Open, 4, 0, 0},
        {"open with mode 8", VStreamOp::Open, 8, 0, 0},
        {"test read", VStreamOp::TestMode, VStream::kRead, 0, 1},
        {"test write", VStreamOp::TestMode, VStream::kWrite, 0, 1},
        {"exists", VStreamOp::Exists, 0, 1, 1},
        {"size", VStreamOp::GetSize, 0, 0, 5},
        {"set size", VStreamOp::SetSize, 3, 0, 1},
        {"tell", VStreamOp::Tell, 0, 0, 2},
        {"seek to the position", VStreamOp::Seek, 2, 0, 2},
        {"seek elsewhere", VStreamOp::Seek, 4, 0, 2},
        {"write", VStreamOp::WriteBytes, 2, 0, 2},
        {"read", VStreamOp::ReadBytes, 2, 0, 2},
        {"read items", VStreamOp::Read16, 1, 0, 2},
        {"byte swap", VStreamOp::GetByteSwap, 0, 0, 0},
    };
    for (bool open : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (open ? " (open)" : " (closed)"));
            // A new object and freshly written contents for each case, so that a row which writes,
            // resizes or closes cannot change what the next row finds.
            ReportingFile file;
            const std::string path = Bind(file, "ops.txt");
            WriteContents(path, "hello");
            if (open) {
                // Opening does not cut the file, so "hello" keeps its five bytes. Position 2
                // leaves three of them ahead, enough for the two-byte reads.
                ASSERT_TRUE(file.Open(VStream::kReadWrite));
                file.SetPosition(2);
            }
            char buffer[8] = "XY";
            EXPECT_EQ(file.DoOperation(c.op, buffer, c.count), open ? c.open : c.closed);
            // Operations refused on a closed file fail quietly, through their answer alone. The
            // text after the check is built only when the check fails, so front() is not reached
            // on an empty list.
            EXPECT_TRUE(file.reports.empty()) << file.reports.front();
            file.Close();
            EXPECT_TRUE(FileExists(path));
        }
    }
}

TEST_F(VFileTest, TheSizeSetSmallerAndLargerReadsBack)
{
    VFile file;
    const std::string path = Bind(file, "size.txt");
    WriteContents(path, "0123456789");
    ASSERT_TRUE(file.Open(VStream::kReadWrite));
    // Placed beyond the size set next, to show that the position may lie past the end of the file:
    // it stays 6 while the size is 4.
    file.SetPosition(6);
    ASSERT_TRUE(file.SetSize(4));
    EXPECT_EQ(file.GetSize(), 4u);
    EXPECT_EQ(file.GetPosition(), 6u); // setting the size leaves the position
    ASSERT_TRUE(file.SetSize(8));
    EXPECT_EQ(file.GetSize(), 8u);
    file.Close();
    // The length is given because the text holds zero bytes and would otherwise end at the first.
    // Growing from 4 to 8 fills with zeros; the old "4567" does not come back.
    EXPECT_EQ(Contents(path), std::string("0123\0\0\0\0", 8));

    // Only a file open for writing takes a size.
    ASSERT_TRUE(file.Open(VStream::kRead));
    // A refused resize leaves the size as it was, at 8.
    EXPECT_FALSE(file.SetSize(2));
    EXPECT_EQ(file.GetSize(), 8u);
}

TEST_F(VFileTest, AFileHeldForWritingIsRefusedToASecondFile)
{
    VFile writer;
    const std::string path = Bind(writer, "held.txt");
    WriteContents(path, "kept");
    ASSERT_TRUE(writer.Open(VStream::kWrite));
    // A writer shuts out readers as well as other writers. The second object stays closed after
    // the refusal and reports it.
    for (uint32_t mode : {VStream::kRead, VStream::kWrite, VStream::kReadWrite}) {
        ReportingFile second;
        Bind(second, "held.txt");
        EXPECT_EQ(second.Open(mode), 0u) << mode;
        EXPECT_FALSE(second.IsOpenFor(VStream::kReadWrite));
        EXPECT_FALSE(second.reports.empty());
    }
    // The writer wrote nothing, so "kept" must survive both its own opening and the three refused
    // ones.
    writer.Close();
    EXPECT_EQ(Contents(path), "kept");

    // Readers share a file; a writer is refused while one reads it.
    VFile reader, secondReader, lateWriter;
    Bind(reader, "held.txt");
    Bind(secondReader, "held.txt");
    Bind(lateWriter, "held.txt");
    // The refusal works the other way round too: the file opened first is a reader here, and the
    // one turned away is the writer.
    ASSERT_TRUE(reader.Open(VStream::kRead));
    EXPECT_TRUE(secondReader.Open(VStream::kRead));
    EXPECT_FALSE(lateWriter.Open(VStream::kWrite));
}

TEST_F(VFileTest, AReadOnlyFileIsRefusedForWriting)
{
    ReportingFile file;
    const std::string path = Bind(file, "readonly.txt");
    WriteContents(path, "fixed");
    ASSERT_TRUE(::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    for (uint32_t mode : {VStream::kWrite, VStream::kReadWrite}) {
        // The same object is used for both modes, so the report of the first round must go before
        // the second is compared.
        file.reports.clear();
        EXPECT_EQ(file.Open(mode), 0u) << mode;
        // A read-only file gives a different message from a missing one, which is reported as
        // "Can't Open This File."
        EXPECT_EQ(file.reports, std::vector<std::string>{"Error Opening File.\n"});
    }
    // Create is refused as well, and without harm: the text read below is still the whole "fixed".
    EXPECT_FALSE(file.Create());
    ASSERT_TRUE(file.Open(VStream::kRead));
    // Five letters and the ending zero that EXPECT_STREQ needs.
    char text[6] = {};
    EXPECT_EQ(file.Read(text, 5), 5u);
    EXPECT_STREQ(text, "fixed");
}

TEST_F(VFileTest, DeleteClosesAndRemovesTheFile)
{
    VFile file;
    const std::string path = Bind(file, "gone.txt");
    ASSERT_TRUE(file.Open(VStream::kWrite));
    // The file is still open here, and Delete closes it first. The path stays bound to the object
    // afterwards, so FileName still answers the old name.
    EXPECT_TRUE(file.Delete());
    EXPECT_FALSE(file.IsOpenFor(VStream::kReadWrite));
    EXPECT_FALSE(FileExists(path));
    // With the file gone there is nothing left to delete, and the second call answers false.
    EXPECT_FALSE(file.Delete());
    EXPECT_FALSE(file.Exists());
    EXPECT_STREQ(file.FileName(), "gone.txt");
}

TEST_F(VFileTest, ARelativePathResolvesAndKeepsItsName)
{
    ASSERT_TRUE(::CreateDirectoryA(folder_.File("sub").c_str(), nullptr));
    // The current folder belongs to the whole process, so it is kept and put back. Windows would
    // also refuse to remove the temporary folder while the process stands inside it.
    char previous[MAX_PATH];
    ::GetCurrentDirectoryA(MAX_PATH, previous);
    ASSERT_TRUE(::SetCurrentDirectoryA(folder_.File("sub").c_str()));
    VFile file;
    file.Init(false);
    ASSERT_TRUE(file.SetPathName("..\\relative.txt"));
    // The answer is stored and checked only after the old folder is back, since a failing ASSERT
    // here would leave the test at once and skip that step.
    const bool opened = file.Open(VStream::kWrite) != 0;
    ::SetCurrentDirectoryA(previous);
    ASSERT_TRUE(opened);
    file.Close();
    // From "sub", the path "..\relative.txt" leads one level up, to the temporary folder itself.
    EXPECT_TRUE(FileExists(folder_.File("relative.txt")));
    EXPECT_STREQ(file.FileName(), "relative.txt");
    // The path was set as a relative one and reads as a full one after Open. The comparison
    // ignores case, as Windows does for file names.
    EXPECT_EQ(::lstrcmpiA(file.PathName(), folder_.File("relative.txt").c_str()), 0) << file.PathName();
}

TEST(VFilePath, SetPathNameSplitsTheNameOff)
{
    // The name is what follows the last backslash: in "C:\work\chart.ov2" that is at index 7 and
    // the name starts at 8. A backslash at index 0 does not split, so "\chart.ov2" is all name,
    // and a path that ends in a backslash has an empty name.
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"C:\\work\\chart.ov2", "chart.ov2"},
        {"chart.ov2", "chart.ov2"},
        {"\\chart.ov2", "\\chart.ov2"},
        {"C:\\work\\", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        VFile file;
        file.Init(false);
        ASSERT_TRUE(file.SetPathName(c.path));
        EXPECT_STREQ(file.PathName(), c.path);
        EXPECT_STREQ(file.FileName(), c.name) << c.path;
    }
}

TEST(VFilePath, SetFileNameKeepsTheFolder)
{
    VFile file;
    // After Init the whole path is the name part.
    ASSERT_TRUE(file.Init(false, "C:\\work\\first.ov2"));
    EXPECT_STREQ(file.PathName(), "C:\\work\\first.ov2");
    // SetPathName splits the path, which fixes the folder part as "C:\work\". SetFileName then
    // replaces only what follows it.
    ASSERT_TRUE(file.SetPathName("C:\\work\\old.txt"));
    ASSERT_TRUE(file.SetFileName("new.txt"));
    EXPECT_STREQ(file.PathName(), "C:\\work\\new.txt");
    EXPECT_STREQ(file.FileName(), "new.txt");
    // A null name is refused and leaves the path unchanged.
    EXPECT_FALSE(file.SetFileName(nullptr));
    EXPECT_STREQ(file.PathName(), "C:\\work\\new.txt");
}

TEST(VFilePath, APathThatDoesNotFitIsRefusedAndTheOldOneKept)
{
    const std::string folder = "C:\\work\\";
    // Exactly kMaxPathLength characters are accepted, so the limit does not count the ending zero.
    // One character more is refused.
    const std::string fits(VFile::kMaxPathLength, 'p');
    const std::string tooLong(VFile::kMaxPathLength + 1, 'p');
    VFile file;
    file.Init(false);
    ASSERT_TRUE(file.SetPathName(fits.c_str()));
    ASSERT_TRUE(file.SetPathName("C:\\work\\old.txt"));
    EXPECT_FALSE(file.SetPathName(tooLong.c_str()));
    EXPECT_STREQ(file.PathName(), "C:\\work\\old.txt");

    // A name that fits alone but not after the folder.
    const std::string name(VFile::kMaxPathLength - folder.size() + 1, 'n');
    EXPECT_FALSE(file.SetFileName(name.c_str()));
    EXPECT_STREQ(file.PathName(), "C:\\work\\old.txt");
    // The folder takes 8 characters, so the refused name makes a path of kMaxPathLength + 1.
    // Dropping one letter brings it to exactly the limit.
    EXPECT_TRUE(file.SetFileName(name.substr(1).c_str()));
    EXPECT_EQ(std::string(file.PathName()), folder + name.substr(1));

    VFile named;
    // Init holds to the same limit, and on refusal leaves an empty path rather than a shortened
    // one.
    EXPECT_FALSE(named.Init(false, tooLong.c_str()));
    EXPECT_STREQ(named.PathName(), "");
}

TEST(VFilePath, GetPathAndFileNameCutToTheBuffer)
{
    VFile file;
    file.Init(false);
    file.SetPathName("C:\\work\\chart.ov2");
    // The size includes the ending zero: 5 leaves room for four characters, "char" or "C:\w", and
    // 10 holds all nine of "chart.ov2" but cuts the path after nine. A size of 1 leaves just the
    // zero.
    const struct {
        int size;
        const char* name;
        const char* path;
    } cases[] = {
        {5, "char", "C:\\w"},
        {10, "chart.ov2", "C:\\work\\c"},
        {64, "chart.ov2", "C:\\work\\chart.ov2"},
        {1, "", ""},
    };
    for (const auto& c : cases) {
        char name[64], path[64];
        file.GetFileName(name, c.size);
        file.GetPathName(path, c.size);
        EXPECT_STREQ(name, c.name) << c.size;
        EXPECT_STREQ(path, c.path) << c.size;
    }
    // Nothing is written for a size below 1 or a null buffer.
    char untouched[4] = "xyz";
    file.GetFileName(untouched, 0);
    file.GetPathName(untouched, -1);
    file.GetFileName(nullptr, 10);
    EXPECT_STREQ(untouched, "xyz");
}

TEST(VFilePath, SetFileNameIsRefusedWhileOpen)
{
    // Declared before the file so that it is destroyed after it.
    TempFolder folder;
    VFile file;
    file.Init(false);
    file.SetPathName(folder.File("open.txt").c_str());
    ASSERT_TRUE(file.Open(VStream::kWrite));
    // The name cannot change under an open file. The same call is accepted once the file is
    // closed.
    EXPECT_FALSE(file.SetFileName("other.txt"));
    EXPECT_STREQ(file.FileName(), "open.txt");
    file.Close();
    EXPECT_TRUE(file.SetFileName("other.txt"));
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST(VFileDialogs, EachKindsFilterAndDefaultExtensionReachTheDialog)
{
    const Pairs allFiles = {{"All Files (*.*)", "*.*"}};
    // Kinds given as bare numbers, -1 among them, get the plain all-files list and no extension.
    const struct {
        int kind;
        Pairs filters;
        const char* extension;
    } cases[] = {
        {VFile::kShapeFiles, {{"All Files (*.*)", "*.*"}, {"Glyphery! Shapes", "*.GLY"}}, ""},
        {VFile::kTextFiles, {{"Text Files (*.txt)", "*.TXT"}, {"All Files (*.*)", "*.*"}}, "TXT"},
        {VFile::kTemplateFiles, {{"Template Files (*.ovt)", "*.OVT"}, {"All Files (*.*)", "*.*"}}, "OVT"},
        {VFile::kTemplateOrChartFiles,
         {{"Template Files (*.ovt)", "*.OVT"}, {"Orvanta Files (*.ov2)", "*.OV2"}, {"All Files (*.*)", "*.*"}},
         "OVT"},
        {VFile::kMacChartFiles, {{"Orvanta Mac Files (*.ov2)", "*.OV2"}, {"All Files (*.*)", "*.*"}}, "OV2"},
        {0, allFiles, ""},
        {1, allFiles, ""},
        {7, allFiles, ""},
        {-1, allFiles, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        FileDialogRecorder recorder;
        VFile file;
        file.Init(false);
        file.SetPathName("C:\\work\\start.ov2");
        // No answer is queued, so both dialogs end without a choice and the path stays as set.
        // That lets the second dialog start from the same name.
        EXPECT_FALSE(file.ChooseFileToSave("Save", c.kind));
        EXPECT_FALSE(file.ChooseFileToOpen("Open", c.kind));
        ASSERT_EQ(recorder.Count(), 2u);
        // Requests are kept in the order of the calls, the save dialog first.
        const FileDialogRequest& save = recorder.Requests()[0];
        const FileDialogRequest& open = recorder.Requests()[1];
        EXPECT_FALSE(save.open);
        EXPECT_TRUE(open.open);
        EXPECT_EQ(save.filters, c.filters);
        EXPECT_EQ(open.filters, c.filters);
        // Only the save dialog is given the kind's extension; the open dialog gets none, whatever
        // the kind.
        EXPECT_EQ(save.defaultExtension, c.extension);
        EXPECT_EQ(open.defaultExtension, "");
        // Only the low 16 bits are compared, so flags above them do not matter here. Both dialogs
        // share 0x804; saving adds 0x2 and opening adds 0x1000.
        EXPECT_EQ(save.flags & 0xFFFF, DWORD(0x806));
        EXPECT_EQ(open.flags & 0xFFFF, DWORD(0x1804));
        EXPECT_EQ(save.owner, nullptr);
        EXPECT_EQ(save.initialName, "C:\\work\\start.ov2");
        EXPECT_EQ(open.initialName, "C:\\work\\start.ov2");
    }
}

TEST(VFileDialogs, TheTitlesOfTheDialogsInUseReachTheDialog)
{
    const struct {
        bool open;
        UINT titleId; // 0: the literal title
        const char* title;
        int kind;
        size_t filters;
        const char* firstPattern;
    } cases[] = {
        {true, IDS_TITLE_IMPORT_SHAPES, "Import Shapes", VFile::kTemplateOrChartFiles, 3, "*.OVT"},
        {false, IDS_TITLE_SAVE_TEMPLATE, "Save Template", VFile::kTemplateFiles, 2, "*.OVT"},
        {false, IDS_TITLE_EXPORT_TEXT, "Export Text", VFile::kTextFiles, 2, "*.TXT"},
        {false, 0, "Export Hierarchy", VFile::kTextFiles, 2, "*.TXT"},
        {false, IDS_TITLE_EXPORT_NOTECARDS, "Export Notecards", VFile::kTextFiles, 2, "*.TXT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const std::string title = c.titleId ? AfxLoadString(c.titleId) : std::string(c.title);
        // Checks the text in the resources first, so that a changed string is told apart from a
        // title lost on the way to the dialog.
        EXPECT_EQ(title, c.title);
        FileDialogRecorder recorder;
        VFile file;
        file.Init(false);
        EXPECT_FALSE(c.open ? file.ChooseFileToOpen(title.c_str(), c.kind)
                            : file.ChooseFileToSave(title.c_str(), c.kind));
        ASSERT_EQ(recorder.Count(), 1u);
        EXPECT_EQ(recorder.Last().open, c.open);
        EXPECT_EQ(recorder.Last().title, c.title);
        // Must hold before front() is used, which needs at least one filter.
        ASSERT_EQ(recorder.Last().filters.size(), c.filters);
        EXPECT_EQ(recorder.Last().filters.front().second, c.firstPattern);
    }
}

TEST(VFileDialogs, OkTakesThePathAndTheNameFromTheOffset)
{
    const struct {
        bool open;
        const char* answer;
        const char* path;
        const char* name;
    } cases[] = {
        {true, "C:\\work\\chart.ov2", "C:\\work\\chart.ov2", "chart.ov2"},
        {false, "C:\\work\\notes", "C:\\work\\notes.TXT", "notes.TXT"},
        {false, "D:\\a.b\\c.txt", "D:\\a.b\\c.txt", "c.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        FileDialogRecorder recorder;
        recorder.QueuePath(c.answer);
        VFile file;
        file.Init(false);
        file.SetPathName("C:\\old\\start.txt");
        EXPECT_TRUE(c.open ? file.ChooseFileToOpen("Open", VFile::kTextFiles)
                           : file.ChooseFileToSave("Save", VFile::kTextFiles));
        EXPECT_STREQ(file.PathName(), c.path);
        EXPECT_STREQ(file.FileName(), c.name);
    }
}

TEST(VFileDialogs, CancelAnswersFalseAndKeepsThePath)
{
    for (bool open : {true, false}) {
        FileDialogRecorder recorder;
        recorder.QueueCancel();
        VFile file;
        file.Init(false);
        file.SetPathName("C:\\work\\chart.ov2");
        EXPECT_FALSE(open ? file.ChooseFileToOpen("Open", VFile::kMacChartFiles)
                          : file.ChooseFileToSave("Save", VFile::kMacChartFiles));
        // A cancelled dialog is shown once and not offered again.
        EXPECT_EQ(recorder.Count(), 1u);
        EXPECT_STREQ(file.PathName(), "C:\\work\\chart.ov2");
        EXPECT_STREQ(file.FileName(), "chart.ov2");
    }
}

TEST(VFileDialogs, AChosenPathThatDoesNotFitIsRefusedWithAMessage)
{
    const std::string folder = "C:\\work\\";
    // Exactly kMaxPathLength characters, folder included; tooLong is one more.
    const std::string longest = folder + std::string(VFile::kMaxPathLength - folder.size(), 'n');
    const std::string tooLong = longest + "n";
    for (bool open : {true, false}) {
        SCOPED_TRACE(open ? "open" : "save");
        FileDialogRecorder dialogs;
        MessageBoxRecorder messages(IDOK);
        // Answers are taken in the order queued: the first choice is refused and the second
        // accepted.
        dialogs.QueuePath(tooLong);
        dialogs.QueuePath(longest);
        VFile file;
        file.Init(false);
        file.SetPathName("C:\\work\\chart.ov2");
        // Captures by reference, so both tries work on the same file and the second follows the
        // refused first.
        auto choose = [&] {
            return open ? file.ChooseFileToOpen("Open", VFile::kAllFiles)
                        : file.ChooseFileToSave("Save", VFile::kAllFiles);
        };
        EXPECT_FALSE(choose());
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Last().text, "The file name specified is not valid.");
        EXPECT_STREQ(file.PathName(), "C:\\work\\chart.ov2");
        EXPECT_STREQ(file.FileName(), "chart.ov2");

        EXPECT_TRUE(choose());
        // Still the one message from the refused try; the accepted path adds none.
        EXPECT_EQ(messages.Count(), 1u);
        EXPECT_EQ(file.PathName(), longest);
        EXPECT_EQ(std::string(file.FileName()), longest.substr(folder.size()));
    }
}

} // namespace
