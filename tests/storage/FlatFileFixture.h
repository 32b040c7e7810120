// What the tests of the two older single-stream formats share: a document
// opened from a file written by hand, the check that a file is refused with
// the program's read error and no document, and the damage every such file
// must survive (cut at every byte; each count, length and offset set out of
// range), all under a watchdog.
#pragma once

#include <gtest/gtest.h>

#include "foundation/VCommandCenter.h"
#include "framework/AfxProfile.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/VDBAccess.h"
#include "support/FlatFileWriter.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempFolder.h"
#include "support/Watchdog.h"
#include "symbols/SymbolManagerInstall.h"
#include "text/FontManager.h"

#include <windows.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace flatfile {

struct DocumentDeleter {
    void operator()(OVDocument* document) const
    {
        document->OnCloseDocument();
        delete document;
    }
};
using DocumentPtr = std::unique_ptr<OVDocument, DocumentDeleter>;

inline std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes, size_t length)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(length));
}

// A field of a file to damage: one that the file's writer marked.
using Damage = Field;

class FlatFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallSymbolManagers();
        GetCommandCenter().Init();
        previousProfile_ = AfxProfile::FileName();
        AfxProfile::SetFileName(folder_.File("Orvanta.ini"));
        fontsReady_ = CreateFontManager(::GetModuleHandleA(nullptr), folder_.File("fonts.ini").c_str());
        path_ = folder_.File("old.ovc");
    }
    void TearDown() override
    {
        DestroyFontManager();
        AfxProfile::SetFileName(previousProfile_);
        GetCommandCenter().Init();
    }

    template <class File>
    DocumentPtr Open(const File& file)
    {
        EXPECT_TRUE(file.Write(path_));
        return OpenPath();
    }
    // Opens `file` as a user does: the document comes untitled and modified,
    // remembering the file's path, and the file is left as it was.
    template <class File>
    DocumentPtr OpenUntitled(const File& file)
    {
        EXPECT_TRUE(file.Write(path_));
        const std::vector<uint8_t> before = FileBytes(path_);
        DocumentPtr document = OpenPath();
        if (!document)
            return nullptr;
        EXPECT_TRUE(document->IsModified());
        EXPECT_TRUE(document->GetPathName().empty());
        EXPECT_EQ(path_, document->GetRememberedPath());
        EXPECT_EQ(before, FileBytes(path_));
        return document;
    }
    DocumentPtr OpenPath()
    {
        OVDocument* document = OVDocument::CreateObject();
        document->SetAutoDelete(false);
        if (!document->OnOpenDocument(path_.c_str())) {
            delete document;
            return nullptr;
        }
        return DocumentPtr(document);
    }
    // The file must be refused with the program's read error and no
    // document.
    void ExpectRefused(const std::string& what)
    {
        MessageBoxRecorder boxes;
        DocumentPtr document = OpenPath();
        EXPECT_FALSE(document) << what;
        ASSERT_EQ(1u, boxes.Count()) << what;
        EXPECT_EQ("Read Error", boxes.Last().caption) << what;
    }

    // Every cut of `bytes` from `from` on is refused.
    void ExpectEveryCutRefused(const std::vector<uint8_t>& bytes, size_t from)
    {
        Watchdog watchdog(240);
        for (size_t length = from; length < bytes.size(); ++length) {
            WriteBytes(path_, bytes, length);
            ExpectRefused("cut at " + std::to_string(length));
            if (HasFailure())
                break;
        }
    }

    // Each field set to 0, -1, 0x7FFF, the file's size and one past it:
    // the file opens whole without a message, or, when a flat reader took
    // its header (`accepted`), is refused with "Read Error" and no document.
    void ExpectEachDamageRefusedOrWhole(const std::vector<uint8_t>& bytes, const std::vector<Damage>& damages,
                                        const std::function<bool(const std::vector<uint8_t>&)>& accepted)
    {
        Watchdog watchdog(280);
        const int64_t size = int64_t(bytes.size());
        for (const Damage& damage : damages) {
            for (int64_t value : {int64_t(0), int64_t(-1), int64_t(0x7FFF), size, size + 1}) {
                std::vector<uint8_t> damaged = bytes;
                Put(damaged.data() + damage.offset, damage, uint32_t(value));
                WriteBytes(path_, damaged, damaged.size());
                MessageBoxRecorder boxes;
                DocumentPtr document = OpenPath();
                const std::string what = "offset " + std::to_string(damage.offset) + " = " + std::to_string(value);
                if (document) {
                    EXPECT_EQ(0u, boxes.Count()) << what;
                    EXPECT_TRUE(Top(*document)) << what;
                    EXPECT_TRUE(document->GetDrawing(document->GetMasterPageDrawing())) << what;
                } else if (accepted(damaged)) {
                    ASSERT_EQ(1u, boxes.Count()) << what;
                    EXPECT_EQ("Read Error", boxes.Last().caption) << what;
                }
            }
        }
    }

    static OVDrawing* Top(OVDocument& document) { return document.GetDrawing(document.GetTopDrawing()); }
    // The drawing's objects stack in `order`, from the bottom.
    static void ExpectStacking(OVDrawing& drawing, const std::vector<OVObjectId>& order)
    {
        EXPECT_EQ(order.front(), drawing.objects.First());
        for (size_t k = 0; k + 1 < order.size(); ++k)
            EXPECT_EQ(order[k + 1], drawing.objects.Next(order[k]));
        EXPECT_EQ(order.back(), drawing.objects.Last());
    }
    static std::vector<uint8_t> Field(OVDocument& document, const OVObjectRecord& record, uint32_t key)
    {
        VDBAccess* fields = document.GetFieldsDatabase();
        const uint32_t field = uint32_t(document.GetDataKeyField(int(key)));
        const uint32_t length = fields->GetFieldLength(record.fieldsRecord, field);
        std::vector<uint8_t> bytes(length);
        if (length)
            fields->GetField(record.fieldsRecord, field, bytes.data(), length);
        return bytes;
    }

    TempFolder folder_;
    std::string previousProfile_;
    std::string path_;
    bool fontsReady_ = false;

private:
    static void Put(uint8_t* at, const Damage& damage, uint32_t value)
    {
        for (uint32_t k = 0; k < damage.width; ++k) {
            const uint32_t shift = 8 * (damage.little ? k : damage.width - 1 - k);
            at[k] = uint8_t(value >> shift);
        }
    }
};

} // namespace flatfile
