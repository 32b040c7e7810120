// What a reader learns of a picture file before loading it: the size and the
// depth of the image that loading it fills (1, 4, 8 or 24 bits a pixel).
#pragma once

#include <cstdint>

struct ImageInfo {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bits = 0;
};
