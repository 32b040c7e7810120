/*
 * Replaces pen widths and text sizes outside their range with the nearest limit, changing the
 * record or defaults in place.
 */
#include "model/OVAttributeLimits.h"

#include "model/OVDocDefaults.h"
#include "model/OVObjectRecord.h"

#include <algorithm>

int32_t OVAttributeLimits::HeldTextSize(int32_t size)
{
    // Tested before the clamp, which would raise 0 to 2; a negative size does become 2.
    if (size == 0)
        return 0;
    return std::clamp(size, kSmallestTextSize, kLargestTextSize);
}

int32_t OVAttributeLimits::HeldPenWidth(int32_t width) { return std::clamp(width, int32_t(0), kLargestPenWidth); }

void OVAttributeLimits::Hold(OVObjectRecord& record)
{
    record.penWidth = HeldPenWidth(record.penWidth);
    record.fontSize = HeldTextSize(record.fontSize);
}

void OVAttributeLimits::Hold(OVDocDefaults& defaults)
{
    defaults.penWidth = HeldPenWidth(defaults.penWidth);
    defaults.textSize = HeldTextSize(defaults.textSize);
}
