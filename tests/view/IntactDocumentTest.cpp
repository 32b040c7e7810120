// A chart the program wrote (many shapes, lines with bends and labels,
// styled text, fields, groups, a lower level, master-page items) opens,
// draws, saves and opens again unchanged: drawing it changes no object (only
// texts laid out for their boxes keep that layout), what is written reopens
// entry for entry and draws without a change, and the reopened chart paints
// pixel for pixel as it did before the save.
#include "KeptDocumentView.h"

#include "support/DocumentContent.h"

#include <string>
#include <vector>

namespace {

// The stored records alone, without their fields records.
DocumentContent RecordsOf(const DocumentContent& content)
{
    DocumentContent records;
    for (const auto& [key, value] : content)
        records[key] = value.substr(0, value.find(" fields "));
    return records;
}

class IntactDocument : public KeptDocumentView {};

TEST_F(IntactDocument, OpensDrawsSavesAndReopensUnchanged)
{
    OVDocument* document = OpenKept("intact-original.ov2");
    ASSERT_TRUE(document);
    ASSERT_TRUE(view_);
    EXPECT_FALSE(document->IsModified());
    const DocumentContent opened = ContentOf(*document);
    DrawEverything(*document);
    const DocumentContent drawn = ContentOf(*document);
    ExpectSameContent(RecordsOf(opened), RecordsOf(drawn), "drawing");

    std::vector<COLORREF> before;
    PaintDrawing(*document, document->GetTopDrawing(), &before);
    size_t white = 0;
    for (COLORREF pixel : before)
        white += pixel == RGB(255, 255, 255);
    EXPECT_LT(white, before.size() * 95 / 100) << "the chart is drawn";

    // Saved under its own name in another folder, since the master-page
    // items show the file's name.
    const OVDocHeader header = document->GetHeader();
    const std::string folderCopy = folder.File("saved");
    ASSERT_TRUE(::CreateDirectoryA(folderCopy.c_str(), nullptr));
    const std::string copy = folderCopy + "\\intact-original.ov2";
    ASSERT_TRUE(document->DoSave(copy.c_str()));
    document->OnCloseDocument();
    view_ = nullptr;

    OVDocument* reopened = OpenFile(copy);
    ASSERT_TRUE(reopened);
    ASSERT_TRUE(view_);
    EXPECT_FALSE(reopened->IsModified());
    EXPECT_EQ(reopened->GetHeader().created, header.created);
    ExpectSameContent(drawn, ContentOf(*reopened));
    DrawEverything(*reopened);
    ExpectSameContent(drawn, ContentOf(*reopened), "drawing the reopened chart");
    // The date of the last save, which a master-page item shows, is the
    // one thing a save changes.
    reopened->GetHeader().saved = header.saved;
    std::vector<COLORREF> after;
    PaintDrawing(*reopened, reopened->GetTopDrawing(), &after);
    EXPECT_TRUE(before == after) << "the reopened chart paints as before the save";
}

} // namespace
