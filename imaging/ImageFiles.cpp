/*
 * Sends each operation on a picture file to the codec of its format and passes that codec's result
 * code back. The path versions of reading load the whole file into memory and go on to the
 * versions that take bytes, and saving an image wraps it as a row source and goes on to the
 * version that takes rows. Nothing is kept between calls.
 */
#include "imaging/ImageFiles.h"

#include "imaging/BifCodec.h"
#include "imaging/BmpCodec.h"
#include "imaging/EpsWriter.h"
#include "imaging/FileBytes.h"
#include "imaging/ImageBuffer.h"
#include "imaging/ImageBufferRows.h"
#include "imaging/ImageResult.h"
#include "imaging/JpegDecoder.h"
#include "imaging/JpegEncoder.h"
#include "imaging/PcxCodec.h"
#include "imaging/TgaCodec.h"
#include "imaging/TiffCodec.h"

#include <vector>

namespace ImageFiles {

int ReadInfo(Format format, const uint8_t* data, size_t size, ImageInfo* info)
{
    // Filled in place of `*info`, so that a failed read leaves the caller's values as they were.
    // It also lets `info` be null when just the result code is wanted.
    ImageInfo found;
    int result = ImageResult::kUnsupported;
    switch (format) {
    case kBmp: result = BmpCodec::ReadInfo(data, size, &found); break;
    case kJpeg: result = JpegDecoder::ReadInfo(data, size, &found); break;
    case kPcx: result = PcxCodec::ReadInfo(data, size, &found); break;
    case kTga: result = TgaCodec::ReadInfo(data, size, &found); break;
    case kTiff: result = TiffCodec::ReadInfo(data, size, &found); break;
    default: break;
    }
    if (result == ImageResult::kOk && info)
        *info = found;
    return result;
}

int ReadInfo(Format format, const char* path, ImageInfo* info)
{
    // Refused here so that the file is not read for nothing; the switch in the other overload
    // would give the same answer.
    if (format == kBif || format == kEps)
        return ImageResult::kUnsupported;
    std::vector<uint8_t> bytes;
    const int read = FileBytes::ReadAll(path, &bytes);
    if (read != ImageResult::kOk)
        return read;
    return ReadInfo(format, bytes.data(), bytes.size(), info);
}

int Decode(Format format, const uint8_t* data, size_t size, ImageBuffer& image)
{
    switch (format) {
    case kBif: return BifCodec::Decode(data, size, image);
    case kBmp: return BmpCodec::Decode(data, size, image);
    case kJpeg: return JpegDecoder::Decode(data, size, image);
    case kPcx: return PcxCodec::Decode(data, size, image);
    case kTga: return TgaCodec::Decode(data, size, image);
    case kTiff: return TiffCodec::Decode(data, size, image);
    default: return ImageResult::kUnsupported;
    }
}

int Load(Format format, const char* path, ImageBuffer& image)
{
    // Loading fills an image the caller has already allocated, normally from ReadInfo's size and
    // depth; an empty one is turned away before the file is touched.
    if (image.Empty())
        return ImageResult::kBadImage;
    std::vector<uint8_t> bytes;
    const int read = FileBytes::ReadAll(path, &bytes);
    if (read != ImageResult::kOk)
        return read;
    return Decode(format, bytes.data(), bytes.size(), image);
}

int Save(Format format, const char* path, ImageRowSource& rows, int option)
{
    switch (format) {
    case kBif: return BifCodec::Write(path, rows);
    // Compression needs exactly 1; 0, 2 or -1 all write uncompressed.
    case kBmp: return BmpCodec::Write(path, rows, option == 1);
    case kJpeg: return JpegEncoder::Write(path, rows, option);
    case kPcx: return PcxCodec::Write(path, rows);
    case kTga: return TgaCodec::Write(path, rows, option == 1);
    case kTiff: return TiffCodec::Write(path, rows, option);
    case kEps: return EpsWriter::Write(path, rows);
    default: return ImageResult::kUnsupported;
    }
}

int Save(Format format, const char* path, const ImageBuffer& image, int option)
{
    if (image.Empty())
        return ImageResult::kBadImage;
    // Refers to `image` without owning it, which is enough because the writing ends before this
    // call returns.
    ImageBufferRows rows(image);
    return Save(format, path, rows, option);
}

} // namespace ImageFiles
