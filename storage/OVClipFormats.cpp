/*
 * Looks up each format number once per process and keeps it in a function-local static. A refused
 * registration is kept as 0 and not tried again.
 */
#include "storage/OVClipFormats.h"

namespace OVClipFormats {

UINT EmbedSource()
{
    static const UINT format = ::RegisterClipboardFormatA("Embed Source");
    return format;
}

UINT ObjectDescriptor()
{
    static const UINT format = ::RegisterClipboardFormatA("Object Descriptor");
    return format;
}

UINT PrivateData()
{
    static const UINT format = ::RegisterClipboardFormatA("OrvantaProData");
    return format;
}

bool Register() { return EmbedSource() != 0 && ObjectDescriptor() != 0 && PrivateData() != 0; }

} // namespace OVClipFormats
