#include "model/OVDocHeader.h"

#include "framework/Clock.h"

#include <cstring>

namespace {
const char kSignature[4] = {'O', 'V', 'o', 'c'};
}

void OVDocHeader::Init()
{
    StampSaved();
    creator = lastWriter;
    created = saved;
    std::memcpy(signature, kSignature, sizeof signature);
    majorVersion = kMajorVersion;
    minorVersion = kMinorVersion;
}

void OVDocHeader::StampSaved()
{
    lastWriter = kCreatorCode;
    saved = uint32_t(Clock::Now());
}

bool OVDocHeader::HasSignature() const
{
    return std::memcmp(signature, kSignature, sizeof signature) == 0;
}
