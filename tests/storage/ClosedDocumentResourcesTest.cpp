// What a document holds outside its own memory (the bitmaps, metafiles and
// picture blocks of its picture objects) goes when it closes or is read over,
// so that opening and closing documents all session long uses up nothing.
#include <gtest/gtest.h>

#include "framework/AfxProfile.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "symbols/OVObjectKind.h"
#include "support/KeptDocuments.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempFolder.h"

#include <windows.h>

#include <string>
#include <vector>

namespace {

// The process's live GDI objects: every handle slot that answers a type.
// (The system's own count, GetGuiResources, is not kept everywhere.)
int LiveGdiObjects()
{
    int count = 0;
    for (uintptr_t slot = 1; slot <= 0xFFFF; ++slot)
        if (::GetObjectType(reinterpret_cast<HGDIOBJ>(slot)) != 0)
            ++count;
    return count;
}

bool IsPictureKind(int32_t kind)
{
    return kind == kKindBitmap || kind == kKindMetafile || kind == kKindMacPicture || kind == kKindDib;
}

class ClosedDocumentResourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousProfile_ = AfxProfile::FileName();
        AfxProfile::SetFileName(folder_.File("Orvanta.ini"));
        path_ = CopyKeptDocument(folder_, "with-pictures.ov2");
        ASSERT_FALSE(path_.empty());
    }
    void TearDown() override { AfxProfile::SetFileName(previousProfile_); }

    // A document as the document manager makes one: it deletes itself when
    // it closes.
    static OVDocument* Open(const std::string& path)
    {
        OVDocument* document = OVDocument::CreateObject();
        if (!document->OnOpenDocument(path.c_str())) {
            document->OnCloseDocument();
            return nullptr;
        }
        return document;
    }
    // The picture data of every picture object of the document, by kind.
    static std::vector<std::pair<int32_t, uintptr_t>> Pictures(OVDocument& document)
    {
        std::vector<std::pair<int32_t, uintptr_t>> pictures;
        for (int32_t number = document.FirstDrawing(); number != 0; number = document.NextDrawing(number)) {
            OVDrawing* drawing = document.GetDrawing(number);
            for (OVObjectId id = drawing->objects.First(); id != 0; id = drawing->objects.Next(id)) {
                const OVObjectRecord* record = drawing->objects.GetRecord(id);
                if (IsPictureKind(record->kind) && record->pictureData)
                    pictures.emplace_back(record->kind, uintptr_t(record->pictureData));
            }
        }
        return pictures;
    }
    static bool Freed(const std::pair<int32_t, uintptr_t>& picture)
    {
        if (picture.first == kKindBitmap)
            return ::GetObjectType(reinterpret_cast<HGDIOBJ>(picture.second)) == 0;
        return ::GlobalSize(reinterpret_cast<HGLOBAL>(picture.second)) == 0;
    }

    TempFolder folder_;
    std::string previousProfile_;
    std::string path_;
};

TEST_F(ClosedDocumentResourcesTest, OpeningAndClosingAgainAndAgainLeavesNoGdiObjectBehind)
{
    MessageBoxRecorder recorder;
    // The first open makes what stays for the session (fonts, brushes).
    OVDocument* first = Open(path_);
    ASSERT_TRUE(first);
    const auto pictures = Pictures(*first);
    // Bitmaps, a metafile, Macintosh pictures and device-independent bitmaps.
    ASSERT_LE(10u, pictures.size());
    first->OnCloseDocument();
    for (const auto& picture : pictures)
        EXPECT_TRUE(Freed(picture)) << "a picture of kind " << picture.first << " outlived its document";

    const int before = LiveGdiObjects();
    for (int i = 0; i < 40; ++i) {
        OVDocument* document = Open(path_);
        ASSERT_TRUE(document);
        document->OnCloseDocument();
    }
    EXPECT_EQ(before, LiveGdiObjects());
    EXPECT_EQ(0u, recorder.Count());
}

TEST_F(ClosedDocumentResourcesTest, ADocumentReadOverAgainAndAgainHoldsOnlyThePicturesOfTheLastRead)
{
    MessageBoxRecorder recorder;
    OVDocument* document = Open(path_);
    ASSERT_TRUE(document);
    ASSERT_FALSE(Pictures(*document).empty());
    const int held = LiveGdiObjects();
    for (int i = 0; i < 20; ++i) {
        // The document lets go of its file before it reads it again.
        document->SetRootStorage(nullptr);
        ASSERT_TRUE(document->OnOpenDocument(path_.c_str()));
    }
    EXPECT_EQ(held, LiveGdiObjects());
    document->OnCloseDocument();
    EXPECT_EQ(0u, recorder.Count());
}

} // namespace
