// A styled-text block as a symbol's label stores it: `text` typed into an
// unshown editor in `attr`, written without its geometry.
#pragma once

#include "foundation/VMemoryHandle.h"
#include "foundation/VRect.h"
#include "text/OVTextAttr.h"
#include "text/TEEditModality.h"

#include <cstdint>
#include <string>
#include <vector>

// Empty when the editor cannot open or write.
inline std::vector<uint8_t> StyledTextBlock(const std::string& text, const OVTextAttr& attr)
{
    std::vector<uint8_t> bytes;
    TEEditModality* editor = new TEEditModality();
    if (editor->Open(nullptr, &attr, VRect(), 36, TEEditModality::kUnshownMode)) {
        editor->DoCommand(TEEditModality::kInsertStringCommand, reinterpret_cast<intptr_t>(text.c_str()));
        VMemoryHandle stream;
        if (stream.Init(0, false) && stream.Open(VStream::kWrite) &&
            editor->WriteStyledText(1, editor->TotalCharCount(), &stream, TEEditModality::kWriteNoGeometry)) {
            const auto* data = static_cast<const uint8_t*>(stream.LockedAddress());
            bytes.assign(data, data + stream.GetPosition());
        }
        stream.Close();
    }
    editor->Release();
    return bytes;
}

// The block of a label centred at the top of its symbol, without a
// background, in font 1 at `size` points.
inline std::vector<uint8_t> LabelTextBlock(const std::string& text, int32_t size = 10)
{
    OVTextAttr attr;
    attr.font = 1;
    attr.size = size;
    attr.justification = OVTextAttr::kCenter | OVTextAttr::kTop;
    attr.background = OVTextAttr::kTransparent;
    return StyledTextBlock(text, attr);
}
