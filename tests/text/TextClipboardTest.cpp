// Copy, Cut and Paste through the real clipboard: the styled block under
// "OrvantaText", plain text with carriage returns, text of other programs,
// damaged blocks and a clipboard that is busy.
#include <gtest/gtest.h>

#include "TextEditSupport.h"
#include "text/TETextAttrCommands.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Puts one block on the clipboard from a window of its own, as another
// program would.
class ForeignClipboard {
public:
    // EmptyClipboard makes the window that opened the clipboard its owner, so this program needs a
    // window different from the editor's host. It is never shown.
    ForeignClipboard()
    {
        window_ = ::CreateWindowA("STATIC", "other program", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  ::GetModuleHandleA(nullptr), nullptr);
    }
    ~ForeignClipboard()
    {
        // A clipboard held by Hold has to be closed while its window still exists, otherwise later
        // copies would find it busy.
        if (open_)
            ::CloseClipboard();
        ::DestroyWindow(window_);
    }
    // Replaces everything on the clipboard with one block. It answers false when another window
    // has the clipboard open or the system refuses the block.
    bool Put(UINT format, const void* bytes, size_t size)
    {
        if (!::OpenClipboard(window_))
            return false;
        ::EmptyClipboard();
        // SetClipboardData wants movable memory and owns the block once it succeeds, so the block
        // is not freed here.
        HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
        std::memcpy(::GlobalLock(block), bytes, size);
        ::GlobalUnlock(block);
        const bool set = ::SetClipboardData(format, block) != nullptr;
        ::CloseClipboard();
        return set;
    }
    // Keeps the clipboard open, as a program in the middle of a copy does.
    bool Hold()
    {
        open_ = ::OpenClipboard(window_) != FALSE;
        return open_;
    }

private:
    HWND window_ = nullptr;
    bool open_ = false;
};

// Copies out the whole block of one format. The result is empty when the clipboard cannot be
// opened or holds nothing in that format. GlobalSize may exceed the size asked for at allocation,
// so callers must allow extra bytes at the end.
std::vector<uint8_t> ClipboardBytes(UINT format)
{
    std::vector<uint8_t> bytes;
    if (!::OpenClipboard(nullptr))
        return bytes;
    // The handle stays the clipboard's property: it is locked, copied and unlocked, but not freed.
    if (HANDLE data = ::GetClipboardData(format)) {
        const uint8_t* address = static_cast<const uint8_t*>(::GlobalLock(data));
        if (address)
            bytes.assign(address, address + ::GlobalSize(data));
        ::GlobalUnlock(data);
    }
    ::CloseClipboard();
    return bytes;
}

class TextClipboard : public TextEditing {
protected:
    // Starts again with a new editor, so that nothing of the old one's text or styles can help the
    // next check.
    void Reopen(const char* characters)
    {
        if (host.editor)
            host.editor->Release();
        host.editor = nullptr;
        ASSERT_NE(nullptr, Open(characters));
    }
};

TEST_F(TextClipboard, CopyPutsTheBlockAndPlainTextWithCarriageReturns)
{
    ASSERT_NE(nullptr, Open("ab\ncd"));
    ForeignClipboard other;
    const char stale[] = "stale";
    ASSERT_TRUE(other.Put(CF_TEXT, stale, sizeof stale));
    // Offsets start at 1 before the first character: a is 1, the line break 3, c 4, and 6 is the
    // end.
    Select(1, 6);
    EXPECT_EQ(0, Command(TEEditModality::kCopyCommand));

    const std::vector<uint8_t> plain = ClipboardBytes(CF_TEXT);
    ASSERT_FALSE(plain.empty());
    EXPECT_STREQ("ab\r\ncd", reinterpret_cast<const char*>(plain.data()));

    const std::vector<uint8_t> styled = ClipboardBytes(TEEditModality::ClipboardFormat());
    // The expected bytes come from writing the same range directly, with the same flag for leaving
    // geometry out.
    const std::vector<uint8_t> block = WriteBlock(E(), 1, 6, TEEditModality::kWriteNoGeometry, false);
    // The styled format is a 4-byte count followed by that many bytes. The memory may be rounded
    // up, so the size is a lower bound and the count says where the block ends.
    ASSERT_GE(styled.size(), block.size() + 4);
    uint32_t count = 0;
    std::memcpy(&count, styled.data(), 4);
    EXPECT_EQ(block.size(), count);
    EXPECT_EQ(block, std::vector<uint8_t>(styled.begin() + 4, styled.begin() + 4 + count));
    EXPECT_EQ(host.WindowHandle(), ::GetClipboardOwner()) << "the stale text's owner is gone";
    EXPECT_EQ("ab\ncd", Text()) << "copying changes nothing";
}

TEST_F(TextClipboard, PastedBlocksKeepTheirStyles)
{
    ASSERT_NE(nullptr, Open("ab\ncd"));
    // Offsets 4 to 6 cover "cd", so the copied block holds a plain and a bold stretch.
    Select(4, 6);
    ASSERT_TRUE(E().DoCommand(TEAttrCommand::kBoldOn, 0));
    Select(1, 6);
    ASSERT_TRUE(E().CopySelection());

    Reopen("xy");
    Caret(2);
    EXPECT_EQ(0, Command(TEEditModality::kPasteCommand));
    E().DoCommand(TEEditModality::kRelayoutCommand, 0);
    EXPECT_EQ("xab\ncdy", Text());
    // In "xab\ncdy" the pasted characters begin at offset 2, so c and d are at 5 and 6 and the
    // editor's own y at 7.
    EXPECT_EQ(0, StyleAt(2).styleWord & OVTextAttr::kBold) << "a";
    EXPECT_EQ(OVTextAttr::kBold, StyleAt(5).styleWord & OVTextAttr::kBold) << "c";
    EXPECT_EQ(OVTextAttr::kBold, StyleAt(6).styleWord & OVTextAttr::kBold) << "d";
    EXPECT_EQ(0, StyleAt(7).styleWord & OVTextAttr::kBold) << "y";
    EXPECT_EQ(1, StyleAt(5).font);

    // Pasted over a selection, the block replaces it.
    Select(1, 3);
    // The selection covers "xa". Without it "b\ncdy" remains, and "ab\ncd" goes in front of that.
    ASSERT_TRUE(E().PasteClipboard());
    E().DoCommand(TEEditModality::kRelayoutCommand, 0);
    EXPECT_EQ("ab\ncdb\ncdy", Text());
}

TEST_F(TextClipboard, TextOfOtherProgramsPastesWithoutCarriageReturns)
{
    ASSERT_NE(nullptr, Open("[]"));
    ForeignClipboard other;
    const char text[] = {'o', 'n', 'e', '\r', '\n', 't', 'w', 'o'}; // no terminator
    // The size is exactly the 8 characters, so a reader that looks for a terminator has to stop at
    // the block's size.
    ASSERT_TRUE(other.Put(CF_TEXT, text, sizeof text));
    Caret(2);
    ASSERT_TRUE(E().PasteClipboard());
    E().DoCommand(TEEditModality::kRelayoutCommand, 0);
    // Wine ends unterminated text in its last byte; Windows hands it over
    // as it is. Either way nothing past the block is read.
    const std::string pasted = Text();
    EXPECT_TRUE(pasted == "[one\ntwo]" || pasted == "[one\ntw]") << pasted;
    // For "[one\ntwo]" the size is 9, which is also the offset between the last o and the bracket.
    EXPECT_EQ(pasted.size(), Active()) << "the caret after the pasted text";

    // Over a selection the text replaces it.
    Reopen("keep this");
    const char word[] = "that";
    ASSERT_TRUE(other.Put(CF_TEXT, word, sizeof word));
    // Offsets 6 to 10 cover "this". The replacement is also four characters long, so the caret
    // ends at 10.
    Select(6, 10);
    ASSERT_TRUE(E().PasteClipboard());
    E().DoCommand(TEEditModality::kRelayoutCommand, 0);
    EXPECT_EQ("keep that", Text());
    EXPECT_EQ(10u, Active());
}

TEST_F(TextClipboard, ABlockWhoseCountPassesItsDataIsRefused)
{
    ASSERT_NE(nullptr, Open("source"));
    const std::vector<uint8_t> block = WriteBlock(E(), 1, 7, TEEditModality::kWriteNoGeometry, false);
    ASSERT_FALSE(block.empty());
    Reopen("kept");
    ForeignClipboard other;
    // The largest excess sets the count's top bit, so a check done in signed numbers would see a
    // negative count and let it pass.
    for (uint32_t excess : {1u, 1000u, 0x7FFFFFFFu}) {
        SCOPED_TRACE(excess);
        std::vector<uint8_t> data(4);
        const uint32_t count = uint32_t(block.size()) + excess;
        std::memcpy(data.data(), &count, 4);
        data.insert(data.end(), block.begin(), block.end());
        ASSERT_TRUE(other.Put(TEEditModality::ClipboardFormat(), data.data(), data.size()));
        // Wine may round a block up; an excess of 1 then still fits.
        if (excess == 1 && ClipboardBytes(TEEditModality::ClipboardFormat()).size() > data.size())
            continue;
        EXPECT_FALSE(E().PasteClipboard());
        // A refused block must leave the text alone, so the count has to be checked before
        // anything is inserted.
        EXPECT_EQ("kept", Text());
    }
    // The same block with its true count pastes.
    std::vector<uint8_t> data(4);
    const uint32_t count = uint32_t(block.size());
    std::memcpy(data.data(), &count, 4);
    data.insert(data.end(), block.begin(), block.end());
    ASSERT_TRUE(other.Put(TEEditModality::ClipboardFormat(), data.data(), data.size()));
    // Offset 5 is the end of "kept". This paste shows that the count alone caused the refusals
    // above.
    Caret(5);
    EXPECT_TRUE(E().PasteClipboard());
    E().DoCommand(TEEditModality::kRelayoutCommand, 0);
    EXPECT_EQ("keptsource", Text());
}

TEST_F(TextClipboard, CutDeletesOnlyOnceTheClipboardHoldsTheText)
{
    ASSERT_NE(nullptr, Open("cut me"));
    {
        ForeignClipboard busy;
        // While this window has the clipboard open, OpenClipboard fails for the editor's window
        // until the enclosing block ends.
        ASSERT_TRUE(busy.Hold());
        Select(1, 4);
        Command(TEEditModality::kCutCommand);
        EXPECT_EQ("cut me", Text()) << "the clipboard was busy";
        EXPECT_FALSE(E().CopySelection());
    }
    // The selection is made anew, so this cut does not depend on what the failed one left
    // selected.
    Select(1, 4);
    EXPECT_EQ(0, Command(TEEditModality::kCutCommand));
    E().DoCommand(TEEditModality::kRelayoutCommand, 0);
    EXPECT_EQ(" me", Text());
    EXPECT_EQ(1u, Active());
    const std::vector<uint8_t> plain = ClipboardBytes(CF_TEXT);
    ASSERT_FALSE(plain.empty());
    EXPECT_STREQ("cut", reinterpret_cast<const char*>(plain.data()));
}

TEST_F(TextClipboard, CopyCutAndClearNeedASelection)
{
    ASSERT_NE(nullptr, Open("abc"));
    ForeignClipboard other;
    const char before[] = "before";
    ASSERT_TRUE(other.Put(CF_TEXT, before, sizeof before));
    Caret(2);
    // Without a selection the commands still count as handled and answer true, but they touch
    // neither the text nor the clipboard.
    EXPECT_TRUE(E().DoCommand(TEEditModality::kCopyCommand, 0));
    EXPECT_TRUE(E().DoCommand(TEEditModality::kCutCommand, 0));
    EXPECT_TRUE(E().DoCommand(TEEditModality::kClearCommand, 0));
    EXPECT_EQ("abc", Text());
    // The temporary vector lives until the end of the full expression, so its data stays valid
    // during the comparison.
    EXPECT_STREQ("before", reinterpret_cast<const char*>(ClipboardBytes(CF_TEXT).data()));

    Select(1, 3);
    EXPECT_TRUE(E().DoCommand(TEEditModality::kClearCommand, 0));
    E().DoCommand(TEEditModality::kRelayoutCommand, 0);
    EXPECT_EQ("c", Text());
    EXPECT_STREQ("before", reinterpret_cast<const char*>(ClipboardBytes(CF_TEXT).data())) << "Clear copies nothing";

    E().DoCommand(TEEditModality::kSelectAllCommand, 0);
    EXPECT_EQ("c", Selected());
}

} // namespace
