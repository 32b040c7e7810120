// The object descriptor block: its header field by field and its two wide
// names, with the source of copy falling back to the name.
#include <gtest/gtest.h>

#include "storage/BuildObjectDescriptor.h"
#include "storage/OVDocumentClassId.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds a descriptor block for each combination of name and source, copies its bytes out of
// global memory and compares them with offsets worked out by hand. BytesOf makes the copy, At
// reads the 32-bit header fields from it, and WideAt reads the names at the offsets the header
// gives. The copy can be longer than the descriptor, because GlobalSize may report more than was
// asked for.
std::vector<uint8_t> BytesOf(HGLOBAL block)
{
    std::vector<uint8_t> bytes(::GlobalSize(block));
    const void* address = ::GlobalLock(block);
    if (address)
        std::memcpy(bytes.data(), address, bytes.size());
    ::GlobalUnlock(block);
    return bytes;
}

uint32_t At(const std::vector<uint8_t>& bytes, size_t offset)
{
    uint32_t value = 0;
    // Copying avoids an unaligned read; the caller makes sure that four bytes remain at the
    // offset.
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

std::wstring WideAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    std::wstring text;
    // Reading also stops at the end of the block, so a missing terminator goes unnoticed here and
    // is checked separately by the test.
    for (size_t at = offset; at + 1 < bytes.size(); at += 2) {
        const wchar_t c = wchar_t(bytes[at] | (bytes[at + 1] << 8));
        if (c == 0)
            break;
        text += c;
    }
    return text;
}

TEST(ObjectDescriptor, HeaderAndNamesByTheLayout)
{
    struct Case {
        const wchar_t* name;
        const wchar_t* source;
        uint32_t size, nameOffset, sourceOffset;
        const wchar_t* sourceRead;
    };
    // The header takes 52 bytes and each name two bytes per character plus a terminator: "Ab"
    // takes 6, so the source starts at 58, and "Source file" takes 24, for a size of 82. An empty
    // or null name gives offset 0.
    const Case cases[] = {
        {L"", nullptr, 56, 0, 54, L""},
        {nullptr, nullptr, 56, 0, 54, L""},
        {L"Chart", nullptr, 52 + 12 + 12, 52, 64, L"Chart"},
        {L"Chart", L"Book1", 52 + 12 + 12, 52, 64, L"Book1"},
        {L"Ab", L"Source file", 52 + 6 + 24, 52, 58, L"Source file"},
    };
    for (const Case& c : cases) {
        HGLOBAL block = BuildObjectDescriptor(kOVDocumentClassId, DVASPECT_CONTENT, 2540, -1270, 7, 9, 1,
                                              reinterpret_cast<const WCHAR*>(c.name),
                                              reinterpret_cast<const WCHAR*>(c.source));
        ASSERT_TRUE(block);
        const std::vector<uint8_t> bytes = BytesOf(block);
        ::GlobalFree(block);
        ASSERT_GE(bytes.size(), c.size);
        EXPECT_EQ(At(bytes, 0), c.size);
        EXPECT_EQ(std::memcmp(bytes.data() + 4, &kOVDocumentClassId, 16), 0);
        EXPECT_EQ(At(bytes, 20), uint32_t(DVASPECT_CONTENT));
        EXPECT_EQ(int32_t(At(bytes, 24)), 2540);
        EXPECT_EQ(int32_t(At(bytes, 28)), -1270);
        EXPECT_EQ(At(bytes, 32), 7u);
        EXPECT_EQ(At(bytes, 36), 9u);
        EXPECT_EQ(At(bytes, 40), 1u);
        EXPECT_EQ(At(bytes, 44), c.nameOffset);
        EXPECT_EQ(At(bytes, 48), c.sourceOffset);
        // Offset 0 means no name was stored, and c.name may then be null, which a wstring cannot
        // be built from.
        if (c.nameOffset) {
            EXPECT_EQ(WideAt(bytes, c.nameOffset), std::wstring(c.name));
        }
        EXPECT_EQ(WideAt(bytes, c.sourceOffset), std::wstring(c.sourceRead));
        EXPECT_EQ(bytes[c.size - 1], 0);
        EXPECT_EQ(bytes[c.size - 2], 0) << "the source of copy ends with its terminator";
    }
}

} // namespace
