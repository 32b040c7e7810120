// Baseline (and extended sequential Huffman) JPEG files of 8-bit samples:
// grey, or three components in YCbCr (or RGB under an Adobe mark), any
// sampling factors from 1 to 4, interleaved or one scan per component, with
// restart intervals. Progressive and arithmetic-coded files are refused.
#pragma once

#include "imaging/ImageInfo.h"

#include <cstddef>
#include <cstdint>

class ImageBuffer;

namespace JpegDecoder {

int ReadInfo(const uint8_t* data, size_t size, ImageInfo* info);
// Fills an image of ReadInfo's size: 8 bits with a grey table for one
// component, 24 bits for three.
int Decode(const uint8_t* data, size_t size, ImageBuffer& image);

} // namespace JpegDecoder
