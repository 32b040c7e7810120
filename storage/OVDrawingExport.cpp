// Export of a drawing as a picture file. The picture is drawn on a 24-bit
// image through a port at the export's scale and written by the image
// file's writer. A picture larger than one band of memory is drawn band by
// band as the writer asks for its rows, each band a port whose origin offset
// moves the drawing up by the rows before it, so that even the largest
// drawing exports from a 32-bit process. A picture drawn whole can be
// handed to a picture file queue, whose worker writes it.
#include "model/OVDrawing.h"

#include "foundation/imgPort.h"
#include "framework/ModalSeam.h"
#include "imaging/ImageResult.h"
#include "imaging/ImageRowSource.h"
#include "storage/OVExportOptions.h"
#include "storage/OVImageFile.h"
#include "storage/OVPictureFileQueue.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

namespace {

uint64_t largestBandBytes = ExportBands::kDefaultLargestBandBytes;
// Rows of a band are a multiple of this, so that pattern brushes, aligned
// to each band's first row, line up across bands.
constexpr int32_t kPatternRows = 32;

// The rows of the picture, drawn a band at a time. A band draws only the
// objects that reach into its rows, so that drawing many bands costs about
// what drawing the picture whole does. Bands alternate between two images,
// so that one is written while the next is drawn.
class DrawingBands : public ImageRowSource {
public:
    DrawingBands(OVDrawing& drawing, const OVExportOptions& options, const VRect& area, int32_t scale, int32_t width,
                 int32_t height, int32_t bandRows)
        : drawing_(drawing), options_(options), area_(area), scale_(scale), width_(width), height_(height),
          bandRows_(bandRows)
    {
    }

    // Allocates the first band image; false with the image file's error.
    bool Prepare()
    {
        objects_ = drawing_.GetPortObjects(options_.selectedOnly != 0);
        return images_[0]->Allocate(width_, std::min(bandRows_, height_), 24);
    }
    // The whole picture, drawn, when it is one band; else null.
    std::unique_ptr<OVImageFile> DrawnWhole()
    {
        if (bandRows_ < height_ || !DrawBand(0))
            return nullptr;
        drawnTop_[0] = -1;
        std::unique_ptr<OVImageFile> whole = std::move(images_[0]);
        images_[0] = std::make_unique<OVImageFile>();
        return whole;
    }

    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }
    int Bits() const override { return 24; }
    const RGBQUAD* Palette() const override { return nullptr; }
    const uint8_t* Row(int32_t y) override
    {
        const int32_t top = BandOf(y);
        return top < 0 ? nullptr : Image(top).Row(y - top);
    }
    int32_t BottomUpRows(int32_t y, const uint8_t** lowest) override
    {
        const int32_t top = BandOf(y);
        if (top < 0)
            return 0;
        const int32_t end = std::min(top + bandRows_, height_);
        *lowest = Image(top).Row(end - 1 - top);
        return end - y;
    }

private:
    // The image of the band that starts at row `top`.
    int Slot(int32_t top) const { return top / bandRows_ % 2; }
    ImageBuffer& Image(int32_t top) { return images_[Slot(top)]->Image(); }

    // The first row of the band that holds row `y`, drawn; -1 when it
    // cannot be drawn.
    int32_t BandOf(int32_t y)
    {
        if (y < 0 || y >= height_)
            return -1;
        const int32_t top = y / bandRows_ * bandRows_;
        if (top != drawnTop_[Slot(top)]) {
            if (!DrawBand(top))
                return -1;
            drawnTop_[Slot(top)] = top;
        }
        return top;
    }

    bool DrawBand(int32_t top)
    {
        OVImageFile& band = *images_[Slot(top)];
        if (!band.HasImage() && !band.Allocate(width_, std::min(bandRows_, height_), 24))
            return false;
        // White under a drawing whose background paints nothing; a new
        // band is white already.
        const bool covered = options_.paintBackground != 0 && drawing_.PortBackgroundCoversFrame();
        if (drawnTop_[Slot(top)] >= 0 && !covered) {
            ImageBuffer& image = band.Image();
            ::GdiFlush();
            for (int32_t y = 0; y < image.Height(); ++y)
                std::fill_n(image.Row(y), size_t(width_) * 3, uint8_t(0xFF));
        }
        // The objects that meet the band's rows, in drawing units, with a
        // pixel and a unit to spare each way for the rounding of the scale.
        const int32_t spare = 100 / scale_ + 1;
        const int32_t firstUnit = area_.top + int32_t(int64_t(top) * 100 / scale_) - spare;
        const int32_t endUnit = area_.top + int32_t((int64_t(top) + bandRows_) * 100 / scale_) + spare;
        inBand_.clear();
        for (const OVDrawing::PortObject& object : objects_)
            if (object.bounds.bottom >= firstUnit && object.bounds.top <= endUnit)
                inBand_.push_back(object.id);

        HDC dc = band.BeginDraw(nullptr);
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
                                   options_.withMasterItems != 0, &inBand_);
        port.EndDraw();
        band.EndDraw(dc);
        return true;
    }

    OVDrawing& drawing_;
    const OVExportOptions& options_;
    VRect area_;
    int32_t scale_, width_, height_, bandRows_;
    // The images and the first rows of the bands drawn on them, -1 for none.
    std::unique_ptr<OVImageFile> images_[2] = {std::make_unique<OVImageFile>(), std::make_unique<OVImageFile>()};
    int32_t drawnTop_[2] = {-1, -1};
    std::vector<OVDrawing::PortObject> objects_;
    std::vector<OVObjectId> inBand_;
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

bool OVDrawing::ExportGraphicFile(const char* fileName, int type, OVExportOptions* given, OVPictureFileQueue* queue)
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
    if (queue) {
        if (std::unique_ptr<OVImageFile> whole = bands.DrawnWhole()) {
            queue->Write(std::move(whole), fileName, type);
            return true;
        }
    }
    OVImageFile writer;
    return writer.SaveRows(fileName, type, true, bands) || writer.SaveRows(fileName, type, false, bands);
}
