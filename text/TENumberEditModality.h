// The editor of a number, currency, percent, date, time or duration field:
// the field's 12-byte value is shown as its formatted text, edited as one
// line of plain text and parsed back into a value of the field's kind when
// the editing ends. Layout, display, selection and commands are the text
// editor's.
#pragma once

#include "text/TEEditModality.h"

#include <cstdint>

class TENumberEditModality : public TEEditModality {
    V_DECLARE_CLASS(TENumberEditModality, TEEditModality)
    V_DECLARE_NEW(TENumberEditModality)

    // The value kind of a field type that cannot be edited in place.
    static constexpr uint16_t kNotEditable = 128;
    static constexpr uint32_t kValueSize = 12;

    TENumberEditModality() { RegisterOwnClass(); }

    // The value kind a field of `fieldType` is edited as; kNotEditable for
    // text-less types (none, formula, binary and unknown ones).
    static uint16_t ValueKindForFieldType(uint16_t fieldType);

    bool Open(VModalityHost* view, const OVTextAttr* attr, const VRect& frame, int16_t tabWidth, uint16_t valueKind,
              uint16_t mode);
    uint16_t ValueKind() const { return m_valueKind; }

    // Tab, line feed and carriage return go on to the view.
    bool DoKey(uint32_t key, uint16_t modifiers, const VMessage* message) override;
    // Widens the frame to the right instead of adding lines.
    bool GrowToFit(VPoint* growth) override;
    // The parsed value (12 bytes), nothing for an empty text; false when the
    // text does not parse.
    bool WriteAll(VStream* stream) override;
    // Shows the stored value as its formatted text; a value shorter than 12
    // bytes (a damaged record) opens the field empty. A styled text (a
    // paste) brings its characters as one line, in place of the selection.
    bool ReadStyledText(VStream* stream) override;
    uint32_t WriteAllPlain(VStream* stream) override;
    // The outer rectangle never grows with the frame.
    bool FrameChanged(const VRect* outer) override;

private:
    uint16_t m_valueKind = 0;
};
