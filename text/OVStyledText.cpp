/*
 * Works on the bytes of a stored styled text. ParseStyledText checks the header and turns it into
 * offsets, and the functions that read or change a block directly start from those offsets; the
 * ones that need a layout go through ParseLaidOut, which also demands a box. Bounds and drawing
 * then walk the tagged records with RecordReader. RestyleStoredText is the exception: it lets an
 * unshown editor read and write the block through a stream.
 */
#include "text/OVStyledText.h"

#include "foundation/VStream.h"
#include "foundation/imgPort.h"
#include "model/VDBAccess.h"
#include "text/TEEditModality.h"
#include "text/TETextPainter.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kHeaderSize = 12;
constexpr uint32_t kBoxSize = 6;
constexpr uint32_t kDisplaySize = 12;
constexpr VColor kWhite(VColor::kColor, 0xFFFF, 0xFFFF, 0xFFFF);

// Assembles the value low byte first, one byte at a time, since the parts of a block may start at
// odd offsets. The bytes 00 00 01 00 give 0x00010000.
uint32_t Long(const uint8_t* at)
{
    return uint32_t(at[0]) | (uint32_t(at[1]) << 8) | (uint32_t(at[2]) << 16) | (uint32_t(at[3]) << 24);
}

uint16_t Short(const uint8_t* at)
{
    return uint16_t(at[0] | (at[1] << 8));
}

// Reads the records of a block without running past its end.
class RecordReader {
public:
    // The position must be that of a tag. Payload is meaningful only after NextTag has returned a
    // tag other than 0, and it points into the block itself.
    RecordReader(const uint8_t* block, uint32_t size, uint32_t position)
        : m_block(block), m_size(size), m_position(position) {}

    // The next tag, or 0 when the block ends or a record would run past it.
    uint8_t NextTag()
    {
        if (m_position >= m_size)
            return 0;
        const uint8_t tag = m_block[m_position];
        uint32_t payload = 0;
        switch (tag) {
        // The payload sizes leave out the tag byte.
        case 247: case 250: case 251: case 252: payload = 2; break;
        case 249: case 253: payload = 7; break;
        case 254: payload = 6; break;
        case 248:
            // This record varies in length. Its entry count is the last two of the ten fixed
            // payload bytes, so tag and fixed part, 11 bytes, must be there before the count is
            // read. A count of 3 gives a payload of 22.
            if (m_size - m_position < 11)
                return 0;
            payload = 10 + 4u * Short(m_block + m_position + 9);
            break;
        // The length of an unknown record cannot be told, so there is no way to step over it and
        // reading ends.
        default:
            return 0;
        }
        // Subtracting from the size avoids a sum that could wrap; the position is known to be
        // below the size here.
        if (m_size - m_position - 1 < payload)
            return 0;
        m_payload = m_block + m_position + 1;
        m_position += 1 + payload;
        return tag;
    }
    const uint8_t* Payload() const { return m_payload; }

private:
    const uint8_t* m_block;
    uint32_t m_size;
    uint32_t m_position;
    const uint8_t* m_payload = nullptr;
};

// Even when this returns false for want of a box, the parts may have been filled in.
bool ParseLaidOut(const void* block, uint32_t size, OVStyledTextParts* parts)
{
    return ParseStyledText(block, size, parts) && parts->hasBox;
}

} // namespace

bool ParseStyledText(const void* block, uint32_t size, OVStyledTextParts* parts)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(block);
    if (!bytes || !parts || size < kHeaderSize)
        return false;
    if (Long(bytes) != TEEditModality::kSignature || Long(bytes + 4) != TEEditModality::kVersion)
        return false;
    const uint32_t length = Long(bytes + 8);
    // The sum is made in 64 bits, since a stored length near the 32-bit limit would otherwise wrap
    // and pass. The extra 1 is the flag byte.
    if (length == 0 || uint64_t(length) + kHeaderSize + 1 > size)
        return false;
    // The offsets are gathered in a local, so the caller's parts stay untouched when a check
    // fails.
    OVStyledTextParts found;
    found.length = length;
    found.characters = kHeaderSize;
    found.flag = kHeaderSize + length;
    found.hasBox = bytes[found.flag] == 1;
    // With 5 characters the flag is at 17. With a box the display part starts at 24 and the
    // records at 36; without one they start at 18 and 30.
    found.display = found.flag + 1 + (found.hasBox ? kBoxSize : 0);
    found.records = found.display + kDisplaySize;
    if (found.records > size)
        return false;
    *parts = found;
    return true;
}

bool ClearStyledTextBox(void* block, uint32_t size)
{
    OVStyledTextParts parts;
    if (!ParseLaidOut(block, size, &parts))
        return false;
    // The flag stays 1 and the block keeps its length, so all offsets still hold. A zero box no
    // longer matches a target that has any size, which makes DrawStoredStyledText decline.
    std::memset(static_cast<uint8_t*>(block) + parts.flag + 1, 0, kBoxSize);
    return true;
}

bool GetStyledTextBox(const void* block, uint32_t size, VPoint* box)
{
    OVStyledTextParts parts;
    if (!box || !ParseLaidOut(block, size, &parts))
        return false;
    // The box stores its width first, while the point takes the vertical value first, hence the
    // crossed reads.
    const uint8_t* at = static_cast<const uint8_t*>(block) + parts.flag + 1;
    *box = VPoint(int16_t(Short(at + 2)), int16_t(Short(at)));
    return true;
}

bool GetStyledTextBounds(const void* block, uint32_t size, VRect* bounds)
{
    OVStyledTextParts parts;
    if (!bounds || !ParseLaidOut(block, size, &parts))
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(block);
    const int32_t offset = int16_t(Short(bytes + parts.display + 2));
    int32_t top = INT32_MAX, bottom = INT32_MIN, left = INT32_MAX, right = INT32_MIN;
    RecordReader reader(bytes, size, parts.records);
    for (uint8_t tag = reader.NextTag(); tag && tag != 247; tag = reader.NextTag()) {
        const uint8_t* payload = reader.Payload();
        // Line records supply the vertical extent and run records the horizontal one, so at least
        // one of each is needed for a result.
        if (tag == 254) {
            top = std::min(top, offset + Short(payload));
            bottom = std::max(bottom, offset + Short(payload + 2));
        } else if (tag == 253) {
            left = std::min<int32_t>(left, int16_t(Short(payload)));
            right = std::max<int32_t>(right, int16_t(Short(payload + 2)));
        }
    }
    if (top == INT32_MAX || left == INT32_MAX)
        return false;
    // With an offset of 4, a line from 0 to 12 and a run from 0 to 50, the bounds become top 3,
    // left -1, bottom 17, right 51.
    top -= 1;
    bottom += 1;
    left -= 1;
    right += 1;
    if (top >= bottom || left >= right)
        return false;
    *bounds = VRect(int16_t(top), int16_t(left), int16_t(bottom), int16_t(right));
    return true;
}

bool DrawStoredStyledText(imgPort* port, const VRect& target, const void* block, uint32_t size)
{
    OVStyledTextParts parts;
    if (!port || !ParseLaidOut(block, size, &parts))
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(block);
    const uint8_t* box = bytes + parts.flag + 1;
    // The stored positions hold only for the frame size they were laid out in.
    if (Short(box) != target.Width() || Short(box + 2) != target.Height())
        return false;
    const uint8_t* display = bytes + parts.display;
    const uint16_t flags = Short(display);
    const int16_t offset = int16_t(Short(display + 2));
    const int16_t textHeight = int16_t(Short(display + 4));
    const int16_t smallestLeft = int16_t(Short(display + 6));
    const int16_t largestRight = int16_t(Short(display + 8));
    if (offset < 0 || textHeight < 0 || smallestLeft < 0)
        return false;

    const bool transparent = (flags & TEEditModality::kTransparent) != 0;
    const int32_t extentLeft = target.left + smallestLeft;
    // The 1 is added because the right side of the band lies one past the largest right.
    const int32_t extentRight = target.left + largestRight + 1;
    // Font, style, size and colour records carry only a change, so each value holds for the
    // following runs until another record replaces it.
    int32_t font = 0, pointSize = 0;
    uint16_t styleWord = 0;
    VColor colour(0, 0, 0, 0);
    VRect band;
    int16_t baseline = 0;
    bool inLine = false;
    bool firstLine = true;
    const char* characters = reinterpret_cast<const char*>(bytes + parts.characters);
    // Run records store a character count but no position, so the start of a run is the sum of all
    // counts before it.
    uint32_t consumed = 0;

    TETextSession session(port);
    RecordReader reader(bytes, size, parts.records);
    for (uint8_t tag = reader.NextTag(); tag; tag = reader.NextTag()) {
        const uint8_t* payload = reader.Payload();
        switch (tag) {
        case 252: font = Short(payload); break;
        case 251: styleWord = Short(payload); break;
        case 250: pointSize = Short(payload); break;
        case 249:
            colour = VColor(payload[0], Short(payload + 1), Short(payload + 3), Short(payload + 5));
            break;
        case 248: break;
        case 254: {
            const int32_t lineTop = target.top + offset + Short(payload);
            const int32_t lineBottom = target.top + offset + Short(payload + 2);
            // The first line is drawn even when it does not fit. A later line that leaves the
            // target ends the drawing as a success: in a target 30 high with lines of 14 and
            // offset 0, the third would span 28 to 42 and is left out.
            if (!firstLine && (lineTop < target.top || lineBottom > target.bottom))
                return true;
            firstLine = false;
            inLine = true;
            band = VRect(int16_t(lineTop), int16_t(extentLeft), int16_t(lineBottom), int16_t(extentRight));
            // On screen the band is cut to the sides of the target and also passed to DrawLine;
            // when printing, neither is done.
            if (!port->IsPrinting()) {
                band.left = std::max(band.left, target.left);
                band.right = std::min(band.right, target.right);
            }
            baseline = int16_t(lineTop + int16_t(Short(payload + 4)));
            if (!transparent)
                port->DrawRectWith(band, kWhite, kWhite, kPortWhite, kPortWhite, 1);
            break;
        }
        case 253: {
            const int16_t left = int16_t(Short(payload));
            const int16_t right = int16_t(Short(payload + 2));
            const uint16_t count = Short(payload + 4);
            const uint8_t runFlags = payload[6];
            // The count is checked before the text is touched, and consumed never exceeds the
            // length, so the subtraction cannot wrap.
            if (count > parts.length - consumed)
                return false;
            const char* text = characters + consumed;
            // A run that begins with a zero, a tab or a line feed draws nothing, but its
            // characters must still be counted below or later runs would show the wrong text.
            const bool drawable = count && text[0] != 0 && text[0] != 9 && text[0] != 10;
            if (inLine && (runFlags & 0x02) && drawable) {
                const VRect runBox(band.top, int16_t(target.left + left), band.bottom, int16_t(target.left + right));
                session.DrawLine(text, count, runBox, baseline, font, pointSize, styleWord & kStyleBitsMask, colour,
                                 port->IsPrinting() ? nullptr : &band);
            }
            consumed += count;
            break;
        }
        case 247:
            return true;
        default:
            return false;
        }
    }
    // The records stopped without an end record. Lines drawn before that remain on the port.
    return false;
}

uint32_t StyledTextCharacters(const void* block, uint32_t size, char* buffer, uint32_t capacity)
{
    OVStyledTextParts parts;
    if (!buffer || !ParseStyledText(block, size, &parts))
        return 0;
    // No terminating zero is added; the caller must go by the returned count.
    const uint32_t count = std::min(parts.length, capacity);
    std::memcpy(buffer, static_cast<const uint8_t*>(block) + parts.characters, count);
    return count;
}

uint32_t RestyleStoredText(VModalityHost* view, imgPort* port, VStream* stream, int16_t tabWidth,
                           const OVRestyleCommand* commands)
{
    if (!stream || (!view && !port))
        return 0;
    // Only a port acquired here is given back at the end; one passed in stays with the caller.
    bool borrowed = false;
    if (!port) {
        port = view->AcquirePort();
        borrowed = port != nullptr;
        if (!port)
            return 0;
    }
    TEEditModality* editor = new TEEditModality();
    uint32_t result = 0;
    if (editor->Open(view, nullptr, VRect(), tabWidth, TEEditModality::kUnshownMode)) {
        // Lent for good: the editor never gives it back by itself.
        editor->LendPort(port, 10000);
        if (stream->Open(VStream::kRead) && editor->ReadStyledText(stream)) {
            const OVRestyleCommand* command = commands;
            for (; command && command->id != 0; ++command)
                editor->DoCommand(command->id, command->argument);
            // The loop stops on the end entry, whose argument decides about rewriting. A null list
            // runs no command and still rewrites the block.
            const intptr_t last = command ? command->argument : 0;
            if (last != kRestyleDoNotRewrite) {
                // The stream was open for reading and must be closed before it is opened again for
                // writing.
                stream->Close();
                if (stream->Open(VStream::kWrite) && editor->WriteAll(stream))
                    result = stream->GetPosition();
            } else {
                stream->Close();
            }
        } else {
            stream->Close();
        }
        // The port is withdrawn from the editor before the editor is released, and only then
        // returned to the view.
        editor->LendPort(nullptr, 0);
    }
    editor->Release();
    if (borrowed)
        view->ReleasePort(port);
    return result;
}

void ClearStyledTextFieldLayout(VDBAccess& fields, uint32_t record, uint32_t fieldId)
{
    const uint8_t* address = fields.GetFieldAddress(record, fieldId);
    if (!address)
        return;
    // The bytes are copied so that access to the field can end before the changed value is stored.
    std::vector<uint8_t> bytes(address, address + fields.GetFieldLength(record, fieldId));
    fields.EndFieldAccess(record, fieldId);
    if (ClearStyledTextBox(bytes.data(), uint32_t(bytes.size())))
        fields.SetField(record, fieldId, bytes.data(), uint32_t(bytes.size()));
}
