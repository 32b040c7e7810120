// Baseline JPEG files of three components (YCbCr, no subsampling), written
// eight rows at a time as the rows come, with the usual quantisation tables
// scaled to a quality of 1 to 100 and Huffman tables of the writer's own.
#pragma once

class ImageRowSource;

namespace JpegEncoder {

int Write(const char* path, ImageRowSource& source, int quality);

} // namespace JpegEncoder
