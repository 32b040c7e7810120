// Result codes of the picture-file library: 0 for success, a negative code
// for each kind of failure. The program keeps the code of the last failed
// call; its own codes (-4, -14, -27) are not used here.
#pragma once

namespace ImageResult {

constexpr int kOk = 0;
constexpr int kCannotOpen = -2;     // the file could not be opened or created
constexpr int kReadFailed = -3;     // reading stopped before the end
constexpr int kNotThisFormat = -5;  // the bytes are not of the reader's format
constexpr int kDamaged = -6;        // a size, count or offset does not fit the file
constexpr int kTooLarge = -7;       // width x height x depth beyond what an image may hold
constexpr int kNoMemory = -8;       // the image or its working memory could not be had
constexpr int kWriteFailed = -9;    // the file could not be written whole
constexpr int kUnsupported = -10;   // a variant of the format this library does not handle
constexpr int kBadImage = -11;      // no image, or one that does not match the call
constexpr int kSourceFailed = -12;  // the rows to write could not be produced

} // namespace ImageResult
