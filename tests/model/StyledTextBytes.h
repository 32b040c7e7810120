// Styled-text blocks for the fields of model tests, made by the text engine.
#pragma once

#include "foundation/VMemoryHandle.h"
#include "foundation/imgPort.h"
#include "text/TEEditModality.h"

#include <cstdint>
#include <vector>

// The stored block of `text` laid out in `frame` on `port` (no geometry
// without a port); empty for an empty text.
inline std::vector<uint8_t> StyledTextBytes(const char* text, const VRect& frame, imgPort* port = nullptr)
{
    std::vector<uint8_t> bytes;
    TEEditModality* editor = new TEEditModality();
    if (editor->Open(nullptr, nullptr, frame, 36, TEEditModality::kUnshownMode)) {
        editor->LendPort(port, port ? 10000 : 0);
        editor->DoCommand(TEEditModality::kInsertStringCommand, reinterpret_cast<intptr_t>(text));
        editor->DoCommand(TEEditModality::kRelayoutCommand, 0);
        VMemoryHandle stream;
        if (stream.Init(0, false) && stream.Open(VStream::kWrite) && editor->WriteAll(&stream)) {
            const uint8_t* data = static_cast<const uint8_t*>(stream.LockedAddress());
            if (data)
                bytes.assign(data, data + stream.GetPosition());
        }
        stream.Close();
        editor->LendPort(nullptr, 0);
    }
    editor->Release();
    return bytes;
}
