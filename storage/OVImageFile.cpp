/*
 * Loads, saves and draws on one image held in image_, choosing the library's reader or writer by a
 * type number. Load settles the type from the name or the file's content, allocates a buffer of
 * the size found and fills it; saving passes rows to the writer of the requested type. Failures
 * that go through Fail leave their code in lastError_, which a later success does not clear.
 * BeginDraw and EndDraw must be paired, as they share previousBitmap_.
 */
#include "storage/OVImageFile.h"

#include "imaging/ImageBufferRows.h"
#include "imaging/ImageFiles.h"
#include "imaging/ImageResult.h"

#include <cctype>
#include <cstring>

namespace {

// The index is the type number that TypeFromExtension returns, so the order must match the kType
// constants. Entries must be upper case, because only the file name's letters are converted.
const char* const kExtensions[] = {"", "BIF", "BMP", "GIF", "JPG", "PCX", "TGA", "TIF", "PNG", "EPS"};

// The library's information reader of a type that has one.
bool InfoFormat(int type, ImageFiles::Format* format)
{
    switch (type) {
    case OVImageFile::kTypeBmp: *format = ImageFiles::kBmp; return true;
    case OVImageFile::kTypeJpg: *format = ImageFiles::kJpeg; return true;
    case OVImageFile::kTypePcx: *format = ImageFiles::kPcx; return true;
    case OVImageFile::kTypeTga: *format = ImageFiles::kTga; return true;
    case OVImageFile::kTypeTif: *format = ImageFiles::kTiff; return true;
    default: return false;
    }
}

} // namespace

int OVImageFile::TypeFromExtension(const char* fileName)
{
    const size_t length = fileName ? std::strlen(fileName) : 0;
    // At least two characters must precede the dot: "ab.bmp" has 6 characters and passes, "a.bmp"
    // has 5 and gives kTypeNone.
    if (length < 6 || fileName[length - 4] != '.')
        return kTypeNone;
    const char* extension = fileName + length - 3;
    for (int type = 1; type < int(sizeof kExtensions / sizeof kExtensions[0]); ++type) {
        bool same = true;
        for (int i = 0; i < 3 && same; ++i)
            same = std::toupper(static_cast<unsigned char>(extension[i])) == kExtensions[type][i];
        if (same)
            return type;
    }
    return kTypeNone;
}

int OVImageFile::ProbeFile(const char* fileName, ImageInfo* info)
{
    // The first reader that accepts the file decides its type, so the order matters if more than
    // one would.
    const int order[] = {kTypeBmp, kTypeJpg, kTypePcx, kTypeTga, kTypeTif};
    for (int type : order) {
        ImageFiles::Format format;
        if (!InfoFormat(type, &format))
            continue;
        if (ImageFiles::ReadInfo(format, fileName, info) == ImageResult::kOk)
            return type;
    }
    return kTypeNone;
}

int OVImageFile::GetFileInfo(const char* fileName, int* type, ImageInfo* info)
{
    ImageInfo found;
    // A BIF file has no header: its name is all there is to go by.
    if (*type == kTypeBif) {
        found.width = 640;
        found.height = 480;
        found.bits = 8;
        *info = found;
        return 0;
    }
    // A type without an information reader, such as GIF, relies on the probe alone: BMP data under
    // a GIF name changes *type to kTypeBmp and returns 0. When the given type's own reader ran and
    // failed, its error is returned even if the probe finds another type.
    ImageFiles::Format format;
    int answer = 0;
    bool ran = false;
    if (InfoFormat(*type, &format)) {
        ran = true;
        answer = ImageFiles::ReadInfo(format, fileName, &found);
        if (answer == ImageResult::kOk) {
            *info = found;
            return 0;
        }
    }
    const int probed = ProbeFile(fileName, &found);
    if (probed != kTypeNone) {
        *type = probed;
        *info = found;
        return ran ? answer : 0;
    }
    return ran ? answer : kUnsupportedType;
}

bool OVImageFile::Fail(int code)
{
    lastError_ = code;
    return false;
}

bool OVImageFile::Load(const char* fileName, int type)
{
    if (type == kTypeNone)
        type = TypeFromExtension(fileName);
    ImageInfo info;
    // A failure up to this call leaves the image already held untouched, since Allocate is what
    // frees it. The call may also replace type, so the format is chosen afterwards.
    const int answer = GetFileInfo(fileName, &type, &info);
    if (answer != 0)
        return Fail(answer);
    ImageFiles::Format format;
    if (type == kTypeBif) {
        format = ImageFiles::kBif;
    } else if (!InfoFormat(type, &format)) {
        return Fail(kUnsupportedType);
    }
    if (!Allocate(info.width, info.height, info.bits))
        return false;
    const int loaded = ImageFiles::Load(format, fileName, image_);
    if (loaded != ImageResult::kOk) {
        // The buffer may be partly filled by now, so it is dropped rather than left looking like a
        // loaded image.
        FreeImage();
        return Fail(loaded);
    }
    return true;
}

bool OVImageFile::Allocate(int32_t width, int32_t height, int bits)
{
    FreeImage();
    const int allocated = image_.Allocate(width, height, bits);
    return allocated == ImageResult::kOk || Fail(allocated);
}

bool OVImageFile::SaveRows(const char* fileName, int type, bool compressed, ImageRowSource& rows)
{
    // Types without a case below, such as GIF and PNG, fail with this code and no writer is
    // called.
    int saved = kNotSelectable;
    switch (type) {
    case kTypeBif: saved = ImageFiles::Save(ImageFiles::kBif, fileName, rows, 0); break;
    case kTypeBmp: saved = ImageFiles::Save(ImageFiles::kBmp, fileName, rows, compressed ? 1 : 0); break;
    // A GIF name would get JPEG bytes under it: like PNG, no writer.
    case kTypeJpg: saved = ImageFiles::Save(ImageFiles::kJpeg, fileName, rows, compressed ? 75 : 100); break;
    case kTypePcx: saved = ImageFiles::Save(ImageFiles::kPcx, fileName, rows, 0); break;
    case kTypeTga: saved = ImageFiles::Save(ImageFiles::kTga, fileName, rows, compressed ? 1 : 0); break;
    case kTypeTif: saved = ImageFiles::Save(ImageFiles::kTiff, fileName, rows, compressed ? 2 : 0); break;
    case kTypeEps: saved = ImageFiles::Save(ImageFiles::kEps, fileName, rows, 0); break;
    default: break;
    }
    return saved == ImageResult::kOk || Fail(saved);
}

bool OVImageFile::Save(const char* fileName, int type, bool compressed)
{
    if (image_.Empty())
        return Fail(ImageResult::kBadImage);
    ImageBufferRows rows(image_);
    return SaveRows(fileName, type, compressed, rows);
}

void OVImageFile::FreeImage()
{
    image_.Free();
}

HDC OVImageFile::BeginDraw(HDC reference)
{
    if (image_.Empty() || !image_.Bitmap())
        return nullptr;
    // The screen's context is fetched only when the caller gives no reference, and is released
    // once the compatible one has been made.
    HDC screen = reference ? nullptr : ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(reference ? reference : screen);
    if (screen)
        ::ReleaseDC(nullptr, screen);
    if (!dc) {
        Fail(kNoMemoryDC);
        return nullptr;
    }
    // The bitmap selected before is kept because EndDraw must put it back before deleting the
    // context. One field holds it, so a second BeginDraw must wait for EndDraw.
    previousBitmap_ = ::SelectObject(dc, image_.Bitmap());
    if (!previousBitmap_) {
        ::DeleteDC(dc);
        Fail(kNotSelectable);
        return nullptr;
    }
    return dc;
}

void OVImageFile::EndDraw(HDC dc)
{
    if (!dc)
        return;
    ::SelectObject(dc, previousBitmap_);
    previousBitmap_ = nullptr;
    ::DeleteDC(dc);
    ::GdiFlush();
}

HGLOBAL OVImageFile::ToDib() const
{
    HGLOBAL packed = image_.ToPackedDib();
    if (!packed)
        return nullptr;
    const SIZE_T size = ::GlobalSize(packed);
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
    void* into = block ? ::GlobalLock(block) : nullptr;
    const void* from = into ? ::GlobalLock(packed) : nullptr;
    // Each step above yields null if the one before it failed, so this one test covers allocation
    // and both locks.
    if (!from) {
        if (into)
            ::GlobalUnlock(block);
        if (block)
            ::GlobalFree(block);
        ::GlobalFree(packed);
        return nullptr;
    }
    std::memcpy(into, from, size);
    auto* header = static_cast<BITMAPINFOHEADER*>(into);
    // 3780 pixels per metre is about 96 per inch (3780 × 0.0254 = 96.01); it replaces whatever
    // resolution the packed copy carried.
    header->biXPelsPerMeter = 3780;
    header->biYPelsPerMeter = 3780;
    ::GlobalUnlock(packed);
    ::GlobalFree(packed);
    ::GlobalUnlock(block);
    return block;
}
