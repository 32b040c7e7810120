// Stored metafiles are walked record by record before the program keeps one
// to play: a record that runs past the metafile's end (playing it took
// about 1.1 GB) or that never moves on is refused, and the document opens
// with that picture made a red rectangle, as for any picture it cannot read.
#include <gtest/gtest.h>

#include "framework/AfxProfile.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "storage/StoredPictures.h"
#include "support/KeptDocuments.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempFolder.h"
#include "symbols/OVObjectKind.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

struct DocumentCloser {
    void operator()(OVDocument* document) const { document->OnCloseDocument(); }
};

std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The kept picture stream: the file's first byte, then the stream as stored.
std::vector<uint8_t> OverrunStream(const TempFolder& folder)
{
    std::vector<uint8_t> bytes = FileBytes(CopyKeptDocument(folder, "metafile-record-overrun.bin"));
    if (!bytes.empty())
        bytes.erase(bytes.begin());
    return bytes;
}

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); }
uint32_t Get32(const std::vector<uint8_t>& bytes, size_t at)
{
    uint32_t value;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// A stored metafile picture as the writer makes it: mapping mode, extents,
// the count and the bits of a metafile of a rectangle, a line and a text.
std::vector<uint8_t> RecordedStream()
{
    HDC recorder = ::CreateMetaFileA(nullptr);
    ::Rectangle(recorder, 0, 0, 100, 50);
    ::MoveToEx(recorder, 0, 0, nullptr);
    ::LineTo(recorder, 50, 100);
    ::TextOutA(recorder, 5, 5, "meta", 4);
    HMETAFILE metafile = ::CloseMetaFile(recorder);
    const UINT size = ::GetMetaFileBitsEx(metafile, 0, nullptr);
    std::vector<uint8_t> bytes(16 + size);
    Put32(bytes, 0, MM_ANISOTROPIC);
    Put32(bytes, 4, 2540);
    Put32(bytes, 8, 1270);
    Put32(bytes, 12, size);
    ::GetMetaFileBitsEx(metafile, size, bytes.data() + 16);
    ::DeleteMetaFile(metafile);
    return bytes;
}

// Offsets (in the stream) of the metafile's records, the end record last.
std::vector<size_t> RecordOffsets(const std::vector<uint8_t>& stream)
{
    std::vector<size_t> offsets;
    for (size_t at = 16 + 18; at + 6 <= stream.size();) {
        offsets.push_back(at);
        const uint32_t words = Get32(stream, at);
        if (words < 3 || (stream[at + 4] == 0 && stream[at + 5] == 0))
            break;
        at += 2 * size_t(words);
    }
    return offsets;
}

bool Accepted(const std::vector<uint8_t>& stream)
{
    HGLOBAL picture = StoredPictures::ReadMetafile(stream);
    if (!picture)
        return false;
    if (auto* locked = static_cast<METAFILEPICT*>(::GlobalLock(picture))) {
        ::DeleteMetaFile(locked->hMF);
        ::GlobalUnlock(picture);
    }
    ::GlobalFree(picture);
    return true;
}

TEST(DamagedPicture, AMetafileIsKeptOnlyWhenEveryRecordLiesInsideIt)
{
    TempFolder folder;
    // The kept stream: a 90-byte metafile whose last record claims 172 words.
    const std::vector<uint8_t> overrun = OverrunStream(folder);
    ASSERT_GT(overrun.size(), 16u + 90u);
    ASSERT_EQ(Get32(overrun, 12), 90u);
    EXPECT_FALSE(Accepted(overrun));

    const std::vector<uint8_t> intact = RecordedStream();
    const std::vector<size_t> records = RecordOffsets(intact);
    ASSERT_GE(records.size(), 4u);
    const size_t last = records[records.size() - 2], end = records.back();
    struct Case {
        const char* what;
        size_t record;
        uint32_t words;
        bool accepted;
    };
    const Case cases[] = {
        {"as recorded", 0, 0, true},
        {"the last record before the end claims 172 words", last, 172, false},
        {"the first record runs one word past the end", records[0],
         uint32_t((intact.size() - records[0]) / 2 + 1), false},
        {"a record of no words", records[1], 0, false},
        {"a record shorter than its size and function", records[1], 2, false},
        {"the end record claims more than is left", end, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> stream = intact;
        if (c.record)
            Put32(stream, c.record, c.words);
        EXPECT_EQ(Accepted(stream), c.accepted);
    }

    // Without its end record, a metafile whose records fill it exactly is whole.
    std::vector<uint8_t> unended(intact.begin(), intact.begin() + std::ptrdiff_t(end));
    Put32(unended, 12, uint32_t(unended.size() - 16));
    const uint32_t words = uint32_t((unended.size() - 16) / 2);
    std::memcpy(unended.data() + 16 + 6, &words, 4);
    EXPECT_TRUE(Accepted(unended));
}

TEST(DamagedPicture, ADocumentWithAnOverrunningMetafileOpensWithARedRectangleInItsPlace)
{
    TempFolder folder;
    const std::string previousProfile = AfxProfile::FileName();
    AfxProfile::SetFileName(folder.File("Orvanta.ini"));

    // The intact chart with the stream of its metafile picture (object 36
    // of the top drawing) replaced by the kept one.
    const std::string path = CopyKeptDocument(folder, "intact-original.ov2");
    ASSERT_FALSE(path.empty());
    {
        const std::wstring wide(path.begin(), path.end());
        IStorage* root = nullptr;
        ASSERT_EQ(::StgOpenStorage(wide.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root),
                  S_OK);
        IStorage* drawing = nullptr;
        IStorage* picture = nullptr;
        IStream* stream = nullptr;
        ASSERT_EQ(root->OpenStorage(L"OVDrawing_1", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &drawing),
                  S_OK);
        ASSERT_EQ(drawing->OpenStorage(L"OVMetafile_36", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                       &picture),
                  S_OK);
        ASSERT_EQ(picture->CreateStream(L"Metafile_Data", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                        &stream),
                  S_OK);
        const std::vector<uint8_t> overrun = OverrunStream(folder);
        ULONG written = 0;
        EXPECT_EQ(stream->Write(overrun.data(), ULONG(overrun.size()), &written), S_OK);
        stream->Release();
        picture->Commit(STGC_DEFAULT);
        picture->Release();
        drawing->Commit(STGC_DEFAULT);
        drawing->Release();
        root->Commit(STGC_DEFAULT);
        root->Release();
    }

    MessageBoxRecorder boxes(IDOK);
    std::unique_ptr<OVDocument, DocumentCloser> document(OVDocument::CreateObject());
    document->SetAutoDelete(false);
    ASSERT_TRUE(document->OnOpenDocument(path.c_str()));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().caption, "Read Error");
    EXPECT_EQ(boxes.Last().text,
              "We Failed to read the Metafile information.  Object has been changed to a red rectangle.");
    OVDrawing* top = document->GetDrawing(document->GetTopDrawing());
    ASSERT_TRUE(top);
    const OVObjectRecord* damaged = top->GetObject(36);
    ASSERT_TRUE(damaged);
    EXPECT_EQ(damaged->kind, kKindRectangle);
    EXPECT_EQ(damaged->pictureData, 0u);
    // The other pictures (Macintosh pictures in metafile storages too) stay.
    for (OVObjectId intact : {37, 38}) {
        const OVObjectRecord* record = top->GetObject(intact);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->kind, kKindMacPicture) << intact;
        EXPECT_NE(record->pictureData, 0u) << intact;
    }
    document.reset();
    AfxProfile::SetFileName(previousProfile);
}

} // namespace
