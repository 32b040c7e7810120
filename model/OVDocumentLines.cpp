// The document's settings for connecting lines.
#include "model/OVDocument.h"

// The stored size byte is read as signed: 200 becomes -56, falls outside 2 to 24, and so gives the
// default size instead.
int32_t OVDocument::GetNodeStyle(int32_t* size) const
{
    const OVDocDefaults* defaults = GetDefaults();
    const int32_t style = defaults ? defaults->lineCrossings : 0;
    if (style != kNodeSkip && style != kNodeJump)
        return 0;
    if (size) {
        const int32_t stored = int8_t(defaults->crossingNodeSize);
        *size = stored >= 2 && stored <= 24 ? stored : kDefaultNodeSize;
    }
    return style;
}
