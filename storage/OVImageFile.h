// One image of the picture-file library: the file type from a name's
// extension, probing and loading BMP, JPG, PCX, TGA, TIF and BIF files,
// saving BMP, JPG, PCX, TGA, TIF, BIF and EPS, a memory DC lent on the image
// for drawing, and the image as a packed DIB. Failures are false answers with
// the code of the failure kept as the last error.
#pragma once

#include <windows.h>

#include "imaging/ImageBuffer.h"
#include "imaging/ImageInfo.h"

#include <cstdint>

class ImageRowSource;

class OVImageFile {
public:
    // Type codes, the index of the extension in the table "", "BIF", "BMP",
    // "GIF", "JPG", "PCX", "TGA", "TIF", "PNG", "EPS".
    enum Type {
        kTypeNone = 0,
        kTypeBif = 1,
        kTypeBmp = 2,
        kTypeGif = 3,
        kTypeJpg = 4,
        kTypePcx = 5,
        kTypeTga = 6,
        kTypeTif = 7,
        kTypePng = 8,
        kTypeEps = 9,
    };
    // The program's own error codes.
    static constexpr int kUnsupportedType = -4;
    static constexpr int kNoMemoryDC = -14;
    static constexpr int kNotSelectable = -27;

    OVImageFile() = default;
    ~OVImageFile() = default;
    OVImageFile(const OVImageFile&) = delete;
    OVImageFile& operator=(const OVImageFile&) = delete;

    // The type of the last three characters of a name of at least 6
    // characters with a '.' fourth from the end, in any case; else 0.
    static int TypeFromExtension(const char* fileName);
    // Tries the BMP, JPEG, PCX, TGA and TIFF information in this order: the
    // first that succeeds gives its type; none gives 0.
    static int ProbeFile(const char* fileName, ImageInfo* info);
    // The information of a file of `*type`, which probing may replace; 0 or
    // the failure code (see the definition).
    static int GetFileInfo(const char* fileName, int* type, ImageInfo* info);

    bool Load(const char* fileName, int type);
    bool Allocate(int32_t width, int32_t height, int bits);
    // BMP and TGA compress, JPEG takes quality 75 rather than 100 and TIFF
    // compression 2 rather than none when `compressed`. A GIF or PNG name
    // (or any other type) fails with kNotSelectable.
    bool Save(const char* fileName, int type, bool compressed);
    // The same for rows produced as they are written.
    bool SaveRows(const char* fileName, int type, bool compressed, ImageRowSource& rows);
    void FreeImage();
    bool HasImage() const { return !image_.Empty(); }
    int32_t Width() const { return image_.Empty() ? 0 : image_.Width(); }
    int32_t Height() const { return image_.Empty() ? 0 : image_.Height(); }
    int LastError() const { return lastError_; }
    ImageBuffer& Image() { return image_; }

    // A memory DC compatible with `reference` (the screen when null) with
    // the image's bitmap selected; null without an image (the last error
    // kNoMemoryDC or kNotSelectable when the DC cannot be had). EndDraw
    // selects the old bitmap back and deletes the DC.
    HDC BeginDraw(HDC reference);
    void EndDraw(HDC dc);

    // The image as a packed DIB in a new GMEM_MOVEABLE | GMEM_DDESHARE block
    // marked 96 dots per inch; the caller's. Null without an image or memory.
    HGLOBAL ToDib() const;

private:
    bool Fail(int code);

    ImageBuffer image_;
    int lastError_ = 0;
    HGDIOBJ previousBitmap_ = nullptr;
};
