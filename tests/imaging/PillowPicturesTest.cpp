// Pictures written by an independent library (Pillow, by
// tests/tools/make_pillow_pictures.py, as a ctest entry outside Wine) load
// with the colours Pillow itself reads at the listed points. Without
// ORVANTA_PILLOW_PICTURES (the folder) the case has nothing to read.
#include <gtest/gtest.h>

#include "imaging/ImageBuffer.h"
#include "imaging/ImageFiles.h"
#include "imaging/ImageResult.h"
#include "support/ImageColour.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(PillowPictures, LoadWithThePixelsPillowReads)
{
    char folder[MAX_PATH] = {};
    // The call returns 0 when the variable is not set, which skips the test instead of failing it.
    if (::GetEnvironmentVariableA("ORVANTA_PILLOW_PICTURES", folder, sizeof folder) == 0)
        GTEST_SKIP() << "no folder of Pillow's pictures given";
    std::ifstream manifest(std::string(folder) + "\\pictures.txt");
    ASSERT_TRUE(manifest.good());
    std::string line;
    int checked = 0;
    // A line holds name, format code, width, height and tolerance, then either the word refused or
    // points written as x,y,r,g,b, such as 5,7,255,0,0.
    while (std::getline(manifest, line)) {
        std::istringstream fields(line);
        std::string name;
        int code = 0, width = 0, height = 0, tolerance = 0;
        fields >> name >> code >> width >> height >> tolerance;
        SCOPED_TRACE(name);
        const std::string path = std::string(folder) + "\\" + name;
        const auto format = ImageFiles::Format(code);
        ImageInfo info;
        // The result is only kept here, because a refused picture has to fail at this call while
        // the others have to pass it.
        const int found = ImageFiles::ReadInfo(format, path.c_str(), &info);
        std::string point;
        fields >> point;
        if (point == "refused") {
            EXPECT_NE(ImageResult::kOk, found);
            continue;
        }
        ASSERT_EQ(ImageResult::kOk, found);
        EXPECT_EQ(width, info.width);
        EXPECT_EQ(height, info.height);
        ImageBuffer image;
        // Load gets an image already allocated with the size and depth that ReadInfo found.
        ASSERT_EQ(ImageResult::kOk, image.Allocate(info.width, info.height, info.bits));
        ASSERT_EQ(ImageResult::kOk, ImageFiles::Load(format, path.c_str(), image));
        // The first point was already read to look for refused, so the loop tests for another one
        // at its end.
        do {
            int x, y, r, g, b;
            char comma;
            std::istringstream values(point);
            values >> x >> comma >> y >> comma >> r >> comma >> g >> comma >> b;
            int rgb[3];
            PixelColour(image, x, y, rgb);
            EXPECT_NEAR(r, rgb[0], tolerance) << "at " << x << "," << y;
            EXPECT_NEAR(g, rgb[1], tolerance) << "at " << x << "," << y;
            EXPECT_NEAR(b, rgb[2], tolerance) << "at " << x << "," << y;
        } while (fields >> point);
        ++checked;
    }
    // Without this an empty or cut-off list would pass. Refused pictures are not counted.
    EXPECT_GE(checked, 30);
}

} // namespace
