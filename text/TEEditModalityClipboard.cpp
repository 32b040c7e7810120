// Copy, Cut and Paste: the selection goes to the clipboard as a styled
// block under "OrvantaText" (a 32-bit byte count, then the block) and as
// plain text with carriage returns; either comes back in.
#include "text/TEEditModality.h"

#include "foundation/VMemoryHandle.h"
#include "foundation/VMemoryObject.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kBlockCharactersAt = 12; // after signature, version and length

// Puts the number together byte by byte, so alignment does not matter: 05 01 00 00 is 261. The
// caller sees to it that four bytes are there.
uint32_t ReadLittleEndian(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
}

// A moveable shareable block holding the bytes; null when memory is short.
HGLOBAL NewClipboardBlock(const void* bytes, size_t size)
{
    // At least one byte is asked for, because a moveable block of size 0 comes back discarded and
    // cannot be locked. The caller owns the result until the clipboard takes it.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size ? size : 1);
    if (!block)
        return nullptr;
    void* address = ::GlobalLock(block);
    if (!address) {
        ::GlobalFree(block);
        return nullptr;
    }
    if (size)
        std::memcpy(address, bytes, size);
    ::GlobalUnlock(block);
    return block;
}

// The clipboard opened on a window for one scope.
class OpenedClipboard {
public:
    explicit OpenedClipboard(HWND window) : open_(::OpenClipboard(window) != FALSE) {}
    ~OpenedClipboard()
    {
        if (open_)
            ::CloseClipboard();
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    bool IsOpen() const { return open_; }

private:
    bool open_;
};

// The bytes of a clipboard block, never more than it holds.
std::vector<uint8_t> CopyOfBlock(HANDLE handle)
{
    std::vector<uint8_t> bytes;
    if (!handle)
        return bytes;
    // Windows may round a block up, so this can be more than was put in. The byte count before the
    // styled block and the terminator of plain text tell where the contents end.
    const SIZE_T size = ::GlobalSize(handle);
    const uint8_t* address = static_cast<const uint8_t*>(::GlobalLock(handle));
    if (!address)
        return bytes;
    // An exception is held back here so that the block is unlocked in any case.
    try {
        bytes.assign(address, address + size);
    } catch (...) {
        bytes.clear();
    }
    ::GlobalUnlock(handle);
    return bytes;
}

} // namespace

UINT TEEditModality::ClipboardFormat()
{
    // Registered at the first call and kept. The result is 0 if registering failed, which the
    // callers test for.
    static const UINT format = ::RegisterClipboardFormatA("OrvantaText");
    return format;
}

// Builds both formats in full before opening the clipboard, so running out of memory leaves its
// earlier contents alone. True means the styled block was placed; the plain text may be missing.
bool TEEditModality::CopySelection()
{
    if (SelectionIsEmpty() || !ClipboardFormat())
        return false;
    const uint32_t start = OffsetFromPosition(FirstOfSelection());
    const uint32_t end = OffsetFromPosition(LastOfSelection());

    VMemoryHandle stream;
    if (!stream.Init(0, false) || !stream.Open(VStream::kWrite))
        return false;
    if (!WriteStyledText(start, end, &stream, kWriteNoGeometry)) {
        stream.Close();
        return false;
    }
    const uint32_t size = stream.GetPosition();
    const uint8_t* data = static_cast<const uint8_t*>(stream.LockedAddress());
    std::vector<uint8_t> styled;
    std::string plain;
    try {
        if (!data || size < kBlockCharactersAt)
            throw 0;
        // Four bytes in front hold the block's size, low byte first: 300 becomes 2C 01 00 00.
        // PasteClipboard uses it to cut off any rounding.
        styled.resize(size_t(size) + 4);
        styled[0] = uint8_t(size);
        styled[1] = uint8_t(size >> 8);
        styled[2] = uint8_t(size >> 16);
        styled[3] = uint8_t(size >> 24);
        std::memcpy(styled.data() + 4, data, size);
        // The character count comes third in the header, after two values of four bytes each.
        const uint32_t length = ReadLittleEndian(data + 8);
        if (length > size - kBlockCharactersAt)
            throw 0;
        for (uint32_t i = 0; i < length; ++i) {
            const char character = char(data[kBlockCharactersAt + i]);
            // The carriage return goes in front of the mark, and the mark itself is kept;
            // PasteClipboard drops the returns again.
            if (character == kParagraphMark)
                plain += '\r';
            plain += character;
        }
    } catch (...) {
        stream.Close();
        return false;
    }
    stream.Close();

    HGLOBAL styledBlock = NewClipboardBlock(styled.data(), styled.size());
    // The terminator is included, as CF_TEXT requires.
    HGLOBAL plainBlock = NewClipboardBlock(plain.c_str(), plain.size() + 1);
    bool done = false;
    if (styledBlock && plainBlock) {
        OpenedClipboard clipboard(m_view ? m_view->WindowHandle() : nullptr);
        // Emptying makes this window the clipboard's owner: the formats of
        // the one before go.
        if (clipboard.IsOpen() && ::EmptyClipboard()) {
            // Once SetClipboardData succeeds the system owns the block. The pointer is cleared so
            // that the clean-up below frees just what was not taken.
            done = ::SetClipboardData(ClipboardFormat(), styledBlock) != nullptr;
            if (done)
                styledBlock = nullptr;
            if (done && ::SetClipboardData(CF_TEXT, plainBlock))
                plainBlock = nullptr;
        }
    }
    if (styledBlock)
        ::GlobalFree(styledBlock);
    if (plainBlock)
        ::GlobalFree(plainBlock);
    return done;
}

bool TEEditModality::CutSelection()
{
    // The selection is deleted only after it has reached the clipboard, so a failed copy loses no
    // text.
    if (!CopySelection())
        return false;
    DeleteForKey(true);
    return true;
}

// Prefers the styled block and falls back on plain text. The bytes are copied inside the inner
// scope, so the clipboard is closed again before any editing begins.
bool TEEditModality::PasteClipboard()
{
    std::vector<uint8_t> styled;
    std::string plain;
    bool haveStyled = false, havePlain = false;
    {
        OpenedClipboard clipboard(m_view ? m_view->WindowHandle() : nullptr);
        if (!clipboard.IsOpen())
            return false;
        if (ClipboardFormat() && ::IsClipboardFormatAvailable(ClipboardFormat())) {
            const std::vector<uint8_t> bytes = CopyOfBlock(::GetClipboardData(ClipboardFormat()));
            // The count must lie within what the clipboard holds.
            if (bytes.size() < 4 || ReadLittleEndian(bytes.data()) > bytes.size() - 4)
                return false;
            styled.assign(bytes.begin() + 4, bytes.begin() + 4 + ReadLittleEndian(bytes.data()));
            haveStyled = true;
        } else if (::IsClipboardFormatAvailable(CF_TEXT)) {
            // Another program's text may lack its terminator.
            const std::vector<uint8_t> bytes = CopyOfBlock(::GetClipboardData(CF_TEXT));
            for (uint8_t byte : bytes) {
                if (byte == 0)
                    break;
                if (byte != '\r')
                    plain += char(byte);
            }
            havePlain = true;
        }
    }

    ShowCaret(nullptr, false);
    if (haveStyled) {
        if (styled.empty())
            return false;
        VMemoryObject stream;
        stream.Init(0, false);
        stream.AttachBuffer(styled.data(), uint32_t(styled.size()));
        if (!stream.Open(VStream::kRead))
            return false;
        const bool read = ReadStyledText(&stream);
        stream.Close();
        // Redrawn whether or not the reading succeeded, because the selection may already have
        // been replaced in part.
        RedrawAfterEdit(PositionRun(m_selectionStart), true);
        return read;
    }
    if (!havePlain)
        return false;
    if (!SelectionIsEmpty())
        DeleteForKey(true);
    // Nothing to insert, but the selection is gone, and that counts as done.
    if (plain.empty())
        return true;
    const TEPosition at = m_selectionStart;
    MarkForLayout(PositionRun(at));
    // Noted before the insertion, because InsertWithPendingStyle clears the pending style once it
    // has used it.
    const bool pending = m_pendingStyle != 0;
    const uint16_t run = InsertText(at, plain.c_str());
    if (run)
        m_selectionStart = m_selectionEnd =
            pending ? MakePosition(run, Run(run)->count)
                    : MakePosition(run, uint16_t(PositionOffset(at) + plain.size()));
    InvalidateText(&m_textRect);
    RedrawAfterEdit(PositionRun(m_selectionStart), true);
    return run != 0;
}
