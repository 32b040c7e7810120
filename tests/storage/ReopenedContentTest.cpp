// What a document holds after it is opened is what it holds after it is
// saved and opened again: every drawing, object record and fields record
// compared before and after, for documents as they come from files (damaged
// ones too), after an edit and after Import Shapes.
#include <gtest/gtest.h>

#include "commands/DeleteObjectCmd.h"
#include "foundation/VDirectory.h"
#include "framework/AfxProfile.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/VDBAccess.h"
#include "storage/StoredStream.h"
#include "symbols/OVBoundText.h"
#include "symbols/OVIdList.h"
#include "symbols/OVLineConnection.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapeArray.h"
#include "support/DocumentContent.h"
#include "support/FileDialogRecorder.h"
#include "support/KeptDocuments.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempFolder.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct DocumentCloser {
    void operator()(OVDocument* document) const { document->OnCloseDocument(); }
};
using DocumentPtr = std::unique_ptr<OVDocument, DocumentCloser>;

// Objects kept for undo; a document just opened has none.
std::vector<std::string> UnlistedObjects(OVDocument& document)
{
    std::vector<std::string> unlisted;
    for (int32_t number = document.FirstDrawing(); number != 0; number = document.NextDrawing(number)) {
        OVDrawing* drawing = document.GetDrawing(number);
        for (OVObjectId id = 1; id < drawing->objects.Capacity(); ++id)
            if (const OVObjectRecord* record = drawing->objects.GetRecord(id); record && !record->IsListed())
                unlisted.push_back("drawing " + std::to_string(number) + " object " + std::to_string(id));
    }
    return unlisted;
}

class ReopenedContentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousProfile_ = AfxProfile::FileName();
        AfxProfile::SetFileName(folder_.File("Orvanta.ini"));
    }
    void TearDown() override { AfxProfile::SetFileName(previousProfile_); }

    std::string Kept(const char* name)
    {
        const std::string path = CopyKeptDocument(folder_, name);
        EXPECT_FALSE(path.empty()) << name;
        return path;
    }
    static DocumentPtr Open(const std::string& path)
    {
        DocumentPtr document(OVDocument::CreateObject());
        document->SetAutoDelete(false);
        if (!document->OnOpenDocument(path.c_str()))
            return nullptr;
        return document;
    }
    // Saves under a new name and lets go of the file, so that another
    // document can open it.
    static bool SaveAs(OVDocument& document, const std::string& path)
    {
        document.SetModifiedFlag(true);
        const bool saved = document.DoSave(path.c_str());
        document.SetRootStorage(nullptr);
        return saved;
    }
    // The document's content, and the content of its copy saved and opened
    // again; both empty when either step fails.
    void SaveAndReopen(OVDocument& document, DocumentContent& before, DocumentContent& after)
    {
        before = ContentOf(document);
        const std::string copy = folder_.File("copy " + std::to_string(++copies_) + ".OV2");
        ASSERT_TRUE(SaveAs(document, copy));
        DocumentPtr reopened = Open(copy);
        ASSERT_TRUE(reopened);
        after = ContentOf(*reopened);
    }

    TempFolder folder_;
    std::string previousProfile_;
    int copies_ = 0;
};

TEST_F(ReopenedContentTest, DocumentsFromFilesReopenAsTheyOpened)
{
    // An intact chart; objects stored as not listed, which the writer leaves
    // out, among them a group that others name as theirs; drawings that no
    // saved chart reaches (a top drawing of 0, shape ids the list lost)
    // whose lower levels still name their parents.
    for (const char* name : {"intact-original.ov2", "unlisted-group.ov2", "unlisted-parent-link.ov2"}) {
        SCOPED_TRACE(name);
        MessageBoxRecorder recorder;
        DocumentPtr document = Open(Kept(name));
        ASSERT_TRUE(document);
        EXPECT_EQ(std::vector<std::string>(), UnlistedObjects(*document));
        DocumentContent before, after;
        SaveAndReopen(*document, before, after);
        ExpectSameContent(before, after);
        for (const MessageBoxRequest& request : recorder.Requests())
            ADD_FAILURE() << "message " << request.caption << ": " << request.text;
    }
}

// The ids a list field of an object names (LineConnInfo of a symbol,
// BoundTxtInfo of a line), free slots left out.
std::vector<int32_t> ListedIds(OVDocument& document, OVDrawing& drawing, OVObjectId object, int key)
{
    VDBAccess* fields = document.GetFieldsDatabase();
    const uint32_t record = drawing.GetObject(object)->fieldsRecord;
    const uint32_t field = uint32_t(document.GetDataKeyField(key));
    std::vector<uint8_t> bytes(fields->GetFieldLength(record, field));
    if (!bytes.empty())
        fields->GetField(record, field, bytes.data(), uint32_t(bytes.size()));
    std::vector<int32_t> ids;
    for (int32_t id : OVIdList::ReadSlots(bytes.data(), uint32_t(bytes.size())))
        if (id != 0)
            ids.push_back(id);
    return ids;
}

// The line a text's placement names, 0 for none.
OVObjectId LineOfText(OVDocument& document, OVDrawing& drawing, OVObjectId text)
{
    VDBAccess* fields = document.GetFieldsDatabase();
    const uint32_t record = drawing.GetObject(text)->fieldsRecord;
    const uint32_t field = uint32_t(document.GetDataKeyField(kKeyBoundTxtInfo));
    uint8_t bytes[OVBoundTextInfo::kStoredSize] = {};
    OVBoundTextInfo info;
    if (fields->GetFieldLength(record, field) < sizeof bytes ||
        fields->GetField(record, field, bytes, sizeof bytes) != sizeof bytes ||
        !OVBoundTextInfo::Read(bytes, sizeof bytes, &info))
        return 0;
    return info.line;
}

TEST_F(ReopenedContentTest, AfterADeletionWhatStaysNamesNothingThatIsGoneAndUndoGivesItBack)
{
    // In the chart: line 12 joins symbols 2 and 5 and carries text 22;
    // line 13 joins symbols 3 and 8 and carries text 23; symbol 8 has
    // lines 13 and 18.
    struct Case {
        const char* what;
        OVObjectId selected;
    } const cases[] = {
        {"a line with a bound text", 12},
        {"a text bound to a line", 22},
        {"a symbol with its lines, one with a text", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageBoxRecorder recorder;
        DocumentPtr document = Open(Kept("intact-original.ov2"));
        ASSERT_TRUE(document);
        OVDrawing* top = document->GetDrawing(document->GetTopDrawing());
        ASSERT_EQ(12, LineOfText(*document, *top, 22));
        ASSERT_EQ(13, LineOfText(*document, *top, 23));
        ASSERT_EQ((std::vector<int32_t>{13, 18}), ListedIds(*document, *top, 8, kKeyLineConnInfo));
        ASSERT_EQ(0, top->GetObject(c.selected)->groupId);
        top->SelectAll(false);
        ASSERT_TRUE(top->SelectObject(true, c.selected));
        const DocumentContent selected = ContentOf(*document);

        DeleteObjectCmd deletion;
        ASSERT_TRUE(deletion.Init(top, true));
        ASSERT_TRUE(deletion.Do(nullptr));
        ASSERT_FALSE(top->GetObject(c.selected)->IsListed());
        if (c.selected == 12) {
            EXPECT_EQ(0, LineOfText(*document, *top, 22)) << "the text stays where it is, bound to nothing";
        } else if (c.selected == 22) {
            EXPECT_EQ(std::vector<int32_t>(), ListedIds(*document, *top, 12, kKeyBoundTxtInfo));
        } else {
            EXPECT_EQ(0, LineOfText(*document, *top, 23));
            EXPECT_EQ(std::vector<int32_t>(), ListedIds(*document, *top, 3, kKeyLineConnInfo));
        }
        DocumentContent before, after;
        SaveAndReopen(*document, before, after);
        ExpectSameContent(before, after);

        // Undo gives back every link as it was; the deletion done again and
        // committed saves and reopens alike.
        ASSERT_TRUE(deletion.Undo(nullptr));
        ExpectSameContent(selected, ContentOf(*document), "undo");
        ASSERT_TRUE(deletion.Redo(nullptr));
        ASSERT_TRUE(deletion.Commit(nullptr));
        SaveAndReopen(*document, before, after);
        ExpectSameContent(before, after);
        EXPECT_EQ(0u, recorder.Count());
    }
}

TEST_F(ReopenedContentTest, ImportedShapesReopenAsTheyWereImported)
{
    // One element of a shape of the file names a group its drawing lacks.
    const std::string source = Kept("import-dangling-group.ov2");
    MessageBoxRecorder recorder;
    DocumentPtr document(OVDocument::CreateObject());
    document->SetAutoDelete(false);
    ASSERT_TRUE(document->OnNewDocument());
    const uint32_t shapesBefore = document->GetShapeArray()->GetCount();
    {
        FileDialogRecorder files;
        files.QueuePath(source);
        document->OnImportShapes();
        ASSERT_EQ(1u, files.Count());
    }
    ASSERT_LT(shapesBefore, document->GetShapeArray()->GetCount());
    EXPECT_EQ(std::vector<std::string>(), UnlistedObjects(*document));
    DocumentContent before, after;
    SaveAndReopen(*document, before, after);
    ExpectSameContent(before, after);
}

} // namespace
