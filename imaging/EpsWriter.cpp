/*
 * Turns a row source into a PostScript file: a formatted head, the pixels as hexadecimal text row
 * by row from the top, and a short tail, gathered by a FileSink. A missing row or a failed write
 * returns before Commit, so the sink deletes the file as it goes out of scope.
 */
#include "imaging/EpsWriter.h"

#include "imaging/FileBytes.h"
#include "imaging/ImageResult.h"
#include "imaging/ImageRowSource.h"

#include <cstdio>
#include <vector>

namespace EpsWriter {

int Write(const char* path, ImageRowSource& source)
{
    const int32_t width = source.Width(), height = source.Height();
    if (width <= 0 || height <= 0)
        return ImageResult::kBadImage;
    FileSink file;
    const int opened = file.Open(path);
    if (opened != ImageResult::kOk)
        return opened;
    char head[640];
    // The image matrix [w 0 0 -h 0 h] flips y, so that the first row sent lands at the top of the
    // square that scale has stretched to the picture.
    std::snprintf(head, sizeof head,
                  "%%!PS-Adobe-3.0 EPSF-3.0\r\n"
                  "%%%%BoundingBox: 0 0 %ld %ld\r\n"
                  "%%%%Pages: 1\r\n"
                  "%%%%EndComments\r\n"
                  "gsave\r\n"
                  "/picstr %ld string def\r\n"
                  "%ld %ld scale\r\n"
                  "%ld %ld 8 [%ld 0 0 -%ld 0 %ld]\r\n"
                  "{currentfile picstr readhexstring pop} false 3 colorimage\r\n",
                  long(width), long(height), long(width) * 3, long(width), long(height), long(width),
                  long(height), long(width), long(height), long(height));
    bool good = file.Text(head);
    static const char kHex[] = "0123456789ABCDEF";
    std::vector<char> line;
    for (int32_t y = 0; y < height && good; ++y) {
        const uint8_t* row = source.Row(y);
        if (!row)
            return ImageResult::kSourceFailed;
        line.clear();
        for (int32_t x = 0; x < width; ++x) {
            uint8_t bgr[3];
            SourcePixel(source, row, x, bgr);
            // Counting down from 2 sends red, green, blue out of a blue-first pixel; a red of 0xA5
            // becomes the characters A5.
            for (int c = 2; c >= 0; --c) {
                line.push_back(kHex[bgr[c] >> 4]);
                line.push_back(kHex[bgr[c] & 15]);
            }
            // Breaks after 32 pixels keep a line to 192 digits; readhexstring skips them.
            if (x % 32 == 31 || x == width - 1) {
                line.push_back('\r');
                line.push_back('\n');
            }
        }
        good = file.Write(line.data(), line.size());
    }
    good = good && file.Text("grestore\r\nshowpage\r\n%%EOF\r\n");
    if (!good)
        return ImageResult::kWriteFailed;
    return file.Commit();
}

} // namespace EpsWriter
