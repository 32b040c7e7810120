/*
 * Turns a stored value into editable characters and back, on top of the text editor it derives
 * from. The kind found by ValueKindForFieldType goes to Open, which keeps it for WriteAll to parse
 * with. ReadStyledText needs an open editor and puts its characters in at the selection; WriteAll
 * joins the runs again. The text begins with a paragraph mark in a run of its own, which reading
 * leaves alone and writing strips.
 */
#include "text/TENumberEditModality.h"

#include "foundation/VMemoryObject.h"
#include "foundation/VStream.h"
#include "model/OVFieldType.h"
#include "model/OVValue.h"
#include "text/OVStyledText.h"

#include <cstring>
#include <string>
#include <vector>

uint16_t TENumberEditModality::ValueKindForFieldType(uint16_t fieldType)
{
    switch (fieldType) {
    case 0: // text
    case 2: // number
        return OVValue::kDecimal;
    case 1:
        return OVValue::kDate;
    case 6:
        return OVValue::kTime;
    case 7:
        return OVValue::kDateTime;
    case 8:
        return OVValue::kDuration;
    case 9:
        return OVValue::kCurrency;
    case 16:
        return OVValue::kPercent;
    default:
        return kNotEditable;
    }
}

bool TENumberEditModality::Open(VModalityHost* view, const OVTextAttr* attr, const VRect& frame, int16_t tabWidth,
                                uint16_t valueKind, uint16_t mode)
{
    if (valueKind == kNotEditable)
        return false;
    // Set before the base opens, so that the single-line mode is already in force while it does.
    m_singleLine = true;
    if (!TEEditModality::Open(view, attr, frame, tabWidth, mode))
        return false;
    m_valueKind = valueKind;
    return true;
}

bool TENumberEditModality::DoKey(uint32_t key, uint16_t modifiers, const VMessage* message)
{
    if (key == 9 || key == 10 || key == 13)
        return false;
    return TEEditModality::DoKey(key, modifiers, message);
}

bool TENumberEditModality::GrowToFit(VPoint* growth)
{
    if (!growth)
        return false;
    *growth = VPoint();
    // A last run below the text rectangle means that the line has wrapped or is too tall. With the
    // rectangle's bottom at 30 and a last run from 10 to 34 ending at 42, the growth is 26 across;
    // a first text run ending at 30 adds 1 down, as one unit is kept free below it. A text that
    // fits leaves the growth at zero.
    const TERun* last = Run(m_runs.Last());
    if (last && last->bottom > m_textRect.bottom) {
        growth->h = int16_t(last->right - last->left + 2);
        const TERun* first = Run(m_runs.Next(m_runs.First()));
        if (first && first->bottom + 1 > m_textRect.bottom)
            growth->v = int16_t(first->bottom + 1 - m_textRect.bottom);
    }
    return true;
}

bool TENumberEditModality::WriteAll(VStream* stream)
{
    if (!stream)
        return false;
    OVValue value;
    value.SetKind(m_valueKind);
    // Everything after the first paragraph mark, which opens the text.
    std::string text;
    for (uint16_t run = m_runs.First(); run; run = m_runs.Next(run)) {
        if (const char* characters = RunText(run))
            text += characters;
    }
    if (!text.empty() && text[0] == kParagraphMark)
        text.erase(0, 1);
    // An empty text succeeds with nothing written, and a text that does not parse fails before a
    // byte reaches the stream.
    if (text.empty())
        return true;
    if (!value.Parse(text.c_str()))
        return false;
    uint8_t bytes[kValueSize];
    static_assert(sizeof(OVValue) == kValueSize, "a value is stored as 12 bytes");
    std::memcpy(bytes, &value, kValueSize);
    return stream->Write(bytes, kValueSize) == kValueSize;
}

bool TENumberEditModality::ReadStyledText(VStream* stream)
{
    if (!stream || !m_open)
        return false;
    const uint32_t size = stream->GetSize();
    if (size == 0)
        return false;
    std::vector<uint8_t> bytes(size);
    if (stream->Read(bytes.data(), size) != size)
        return false;
    if (size < kValueSize)
        return true;
    char text[OVValue::kFormatSize] = {};
    const uint32_t signature =
        uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
    // The first four bytes, low byte first, tell a styled text from a plain value.
    if (signature == kSignature) {
        // A styled text (pasted from another text) brings its characters.
        const uint32_t count = StyledTextCharacters(bytes.data(), size, text, sizeof(text) - 1);
        text[count] = 0;
        // Returns before the selection is touched, so a paste without characters deletes nothing.
        if (count == 0)
            return false;
    } else {
        OVValue::FromBytes(bytes.data()).Format(text, sizeof(text));
    }
    if (m_singleLine) {
        // The characters go in as one line, as typed text would.
        std::string kept;
        for (const char* c = text; *c; ++c)
            if (*c != '\t' && *c != '\n' && *c != '\r')
                kept += *c;
        // The filtered text is never longer than the old one, and strncpy fills the rest with
        // zeros, so no old tail remains: "1", tab, "2" becomes "12".
        std::strncpy(text, kept.c_str(), sizeof(text) - 1);
    }
    // A paste replaces the selection, as typing does.
    if (!SelectionIsEmpty())
        DeleteForKey(true);
    // Read after the deletion, which can change where the selection starts.
    const TEPosition at = m_selectionStart;
    const uint32_t length = uint32_t(std::strlen(text));
    const TERun* record = Run(PositionRun(at));
    if (length > 0 && record) {
        // The paragraph mark that opens the text keeps a run of its own.
        const bool inMark = PositionRun(at) == m_runs.First();
        // Inside the mark's run a new run is made with the mark's style, and the caret goes to its
        // end. Elsewhere the characters join the run at the caret: 4 characters put in at offset 3
        // leave it at offset 7.
        const uint16_t run = inMark ? InsertRun(at, text, length, record->style) : InsertText(at, text);
        // The caret follows the value, as after reading a stored text.
        if (run)
            m_selectionStart = m_selectionEnd =
                inMark ? MakePosition(run, uint16_t(length)) : MakePosition(run, uint16_t(PositionOffset(at) + length));
    }
    MarkForLayout(m_runs.First());
    // Text that reaches below the frame is redrawn too.
    VRect area = m_frame;
    if (m_textRect.bottom + 1 > area.bottom)
        area.bottom = int16_t(m_textRect.bottom + 1);
    InvalidateText(&area);
    return true;
}

// Writes nothing to the stream and reports zero.
uint32_t TENumberEditModality::WriteAllPlain(VStream*)
{
    return 0;
}

bool TENumberEditModality::FrameChanged(const VRect*)
{
    m_outerFlags = 0;
    return true;
}
