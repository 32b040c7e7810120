// How a drawing is exported as a picture file: a 20-byte record given by the
// caller or defaulted, which receives the drawing area that was exported.
#pragma once

#include "foundation/VRect.h"

#include <cstdint>

struct OVExportOptions {
    uint8_t selectedOnly = 0;
    uint8_t paintBackground = 1;
    uint8_t withMasterItems = 1;
    uint8_t trimToObjects = 0;
    // Wanted picture size, height then width, in pixels; null for none.
    int16_t* wantedSize = nullptr;
    int32_t scalePercent = 100;
    VRect area;
};
static_assert(sizeof(OVExportOptions) == 20, "the export options are a 20-byte record");

// The most pixel memory one band of an exported picture takes; a picture
// within it is drawn whole, once. A band of a few megabytes, drawn again for
// each part of a larger picture while the part before is written, costs
// less than memory for the whole picture would. Tests set a smaller one to
// draw many bands.
namespace ExportBands {
constexpr uint64_t kDefaultLargestBandBytes = uint64_t(8) << 20;
uint64_t LargestBandBytes();
void SetLargestBandBytes(uint64_t bytes);
} // namespace ExportBands
