// Export of a drawing as a picture file. The picture is drawn on a 24-bit
// image through a port at the export's scale and written by the image
// file's writer. A picture larger than one band of memory is drawn band by
// band as the writer asks for its rows, each band a port whose origin offset
// moves the drawing up by the rows before it, so that even the largest
// drawing exports from a 32-bit process.
#include "model/OVDrawing.h"

#include "foundation/imgPort.h"
#include "framework/ModalSeam.h"
#include "imaging/ImageResult.h"
#include "imaging/ImageRowSource.h"
#include "storage/OVExportOptions.h"
#include "storage/OVImageFile.h"

#include <algorithm>
#include <numeric>

namespace {

uint64_t largestBandBytes = ExportBands::kDefaultLargestBandBytes;
// Rows of a band are a multiple of this, so that pattern brushes, aligned
// to each band's first row, line up across bands.
constexpr int32_t kPatternRows = 32;

// The rows of the picture, drawn a band at a time.
class DrawingBands : public ImageRowSource {
public:
    DrawingBands(OVDrawing& drawing, const OVExportOptions& options, const VRect& area, int32_t scale, int32_t width,
                 int32_t height, int32_t bandRows)
        : drawing_(drawing), options_(options), area_(area), scale_(scale), width_(width), height_(height),
          bandRows_(bandRows)
    {
    }

    // Allocates the band image; false with the image file's error.
    bool Prepare() { return band_.Allocate(width_, std::min(bandRows_, height_), 24); }
    const OVImageFile& Band() const { return band_; }

    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }
    int Bits() const override { return 24; }
    const RGBQUAD* Palette() const override { return nullptr; }
    const uint8_t* Row(int32_t y) override
    {
        if (y < 0 || y >= height_)
            return nullptr;
        const int32_t top = y / bandRows_ * bandRows_;
        if (top != drawnTop_) {
            if (!DrawBand(top))
                return nullptr;
            drawnTop_ = top;
        }
        return band_.Image().Row(y - top);
    }
    const uint8_t* BottomUpBits() override
    {
        // A picture drawn in one band is the band's DIB.
        if (bandRows_ < height_ || (drawnTop_ != 0 && !DrawBand(0)))
            return nullptr;
        drawnTop_ = 0;
        return band_.Image().Row(height_ - 1);
    }

private:
    bool DrawBand(int32_t top)
    {
        // White under a drawing whose background paints nothing; a new
        // band is white already.
        if (drawnTop_ >= 0) {
            ImageBuffer& image = band_.Image();
            ::GdiFlush();
            for (int32_t y = 0; y < image.Height(); ++y)
                std::fill_n(image.Row(y), size_t(width_) * 3, uint8_t(0xFF));
        }
        HDC dc = band_.BeginDraw(nullptr);
        if (!dc)
            return false;
        imgPort port;
        port.BeginDraw(dc, nullptr, false, 0);
        port.SetOnScreen(false); // no greeking
        if (area_.top != 0 || area_.left != 0)
            port.SetOrigin(POINT{area_.left * scale_ / -100, area_.top * scale_ / -100});
        if (scale_ != 100)
            port.SetZoom(uint16_t(scale_));
        // The band's first row, in drawing units: a whole number by the
        // choice of band heights.
        port.SetOriginOffset(VPoint(int16_t(-(int64_t(top) * 100 / scale_)), 0));
        VRect frame = area_;
        const int32_t beyond = 100 / scale_ + 1;
        frame.bottom = int16_t(std::min<int32_t>(32767, frame.bottom + beyond));
        frame.right = int16_t(std::min<int32_t>(32767, frame.right + beyond));
        port.SetVisibleRect(frame);
        drawing_.DrawObjectsToPort(&port, frame, options_.selectedOnly != 0, options_.paintBackground != 0,
                                   options_.withMasterItems != 0);
        port.EndDraw();
        band_.EndDraw(dc);
        return true;
    }

    OVDrawing& drawing_;
    const OVExportOptions& options_;
    VRect area_;
    int32_t scale_, width_, height_, bandRows_;
    int32_t drawnTop_ = -1;
    OVImageFile band_;
};

// Rows a band holds: all of them when they fit, else the most that fit as a
// multiple of the pattern rows and of the rows one drawing unit spans.
int32_t BandRows(int32_t width, int32_t height, int32_t scale)
{
    const uint64_t stride = (uint64_t(width) * 24 + 31) / 32 * 4;
    if (stride * uint64_t(height) <= largestBandBytes)
        return height;
    const int32_t unit = scale / std::gcd(scale, 100);
    const int32_t step = kPatternRows / std::gcd(kPatternRows, unit) * unit;
    const int32_t fitting = int32_t(largestBandBytes / stride);
    return std::max(step, fitting / step * step);
}

} // namespace

namespace ExportBands {

uint64_t LargestBandBytes()
{
    return largestBandBytes;
}

void SetLargestBandBytes(uint64_t bytes)
{
    largestBandBytes = bytes;
}

} // namespace ExportBands

bool OVDrawing::ExportGraphicFile(const char* fileName, int type, OVExportOptions* given)
{
    OVExportOptions options;
    if (given)
        options = *given;
    if (type <= 0)
        type = OVImageFile::TypeFromExtension(fileName);
    if (type == OVImageFile::kTypeNone) {
        ModalSeam::ShowMessageBox(nullptr,
                                  "The file extention is not a valid picture format.\n"
                                  "Choose an extention matching the available types.",
                                  "Save Error", MB_ICONERROR);
        return false;
    }

    const VPoint size = GetSize();
    VRect area(0, 0, size.v, size.h);
    const VRect objects = GetObjectsBounds(options.selectedOnly != 0);
    if (options.trimToObjects) {
        area = objects;
    } else {
        // The picture ends as far beyond the objects as they begin inside.
        area.bottom = int16_t(std::min<int32_t>(area.bottom, objects.bottom + objects.top));
        area.right = int16_t(std::min<int32_t>(area.right, objects.right + objects.left));
    }
    if (area.bottom <= area.top || area.right <= area.left)
        area = VRect(0, 0, 5, 5);

    int32_t scale = options.scalePercent;
    if (options.wantedSize) {
        const int32_t wantedHeight = options.wantedSize[0], wantedWidth = options.wantedSize[1];
        scale = std::min(wantedWidth * 100 / area.Width(), wantedHeight * 100 / area.Height());
    }
    const int32_t width = int32_t(int64_t(area.Width()) * scale / 100);
    const int32_t height = int32_t(int64_t(area.Height()) * scale / 100);
    options.scalePercent = scale;
    options.area = area;
    if (given)
        *given = options;
    // A scale of 0 (a wanted size far smaller than the area) makes no picture.
    if (scale <= 0 || width <= 0 || height <= 0)
        return false;

    DrawingBands bands(*this, options, area, scale, width, height, BandRows(width, height, scale));
    if (!bands.Prepare())
        return false;
    OVImageFile writer;
    return writer.SaveRows(fileName, type, true, bands) || writer.SaveRows(fileName, type, false, bands);
}
