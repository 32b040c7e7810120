// The library's operations on picture files, by format: the information of
// a file (size and depth), loading a file into an image allocated for it,
// and saving an image, or rows produced as they are written.
#pragma once

#include "imaging/ImageInfo.h"

#include <cstddef>
#include <cstdint>

class ImageBuffer;
class ImageRowSource;

namespace ImageFiles {

enum Format {
    kBif = 1,
    kBmp = 2,
    kJpeg = 4,
    kPcx = 5,
    kTga = 6,
    kTiff = 7,
    kEps = 9,
};

// ImageResult codes throughout. BIF has no information to read and EPS is
// only written: both answer kUnsupported to ReadInfo.
int ReadInfo(Format format, const char* path, ImageInfo* info);
int ReadInfo(Format format, const uint8_t* data, size_t size, ImageInfo* info);
int Load(Format format, const char* path, ImageBuffer& image);
int Decode(Format format, const uint8_t* data, size_t size, ImageBuffer& image);

// `option`: BMP and TGA compress when 1; JPEG's quality; TIFF's compression
// code (0 or 2). Others take none.
int Save(Format format, const char* path, const ImageBuffer& image, int option);
int Save(Format format, const char* path, ImageRowSource& rows, int option);

} // namespace ImageFiles
