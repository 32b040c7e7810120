// The ranges in which the program itself sets the attributes that decide how
// much work drawing does: text sizes from 2 to 1000 points (the Other
// dialog's and the Text Attributes dialog's limits) and pen widths from a
// hairline (0) to 4 (the Pen Width items and Bigger Pen). What a document
// file holds is brought into them as it is read, so that a damaged value (a
// font of millions of points, a pen millions of pixels wide) never reaches
// the drawing code as it stands.
#pragma once

#include <cstdint>

struct OVDocDefaults;
struct OVObjectRecord;

struct OVAttributeLimits {
    static constexpr int32_t kSmallestTextSize = 2;
    static constexpr int32_t kLargestTextSize = 1000;
    static constexpr int32_t kLargestPenWidth = 4;

    // A text size held to 2..1000; 0, which stands for no size of its own
    // (a field style, a text run), is kept.
    static int32_t HeldTextSize(int32_t size);
    // A pen width held to 0..4.
    static int32_t HeldPenWidth(int32_t width);
    // The pen width and text size of an object or of the defaults.
    static void Hold(OVObjectRecord& record);
    static void Hold(OVDocDefaults& defaults);
};
