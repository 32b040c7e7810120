// File > Export > Web Files: a folder of web pages made from a document,
// one per exported drawing with its picture and image map, one per
// notecard, and with the hierarchy frame a frameset and a contents page.
#pragma once

#include "foundation/VPoint.h"
#include "foundation/VRect.h"

#include <cstdint>
#include <functional>
#include <string>

class OVDocument;
class WebOpts;
struct OVDrawing;

// What a drawing's picture is to be made of, and what was made.
struct WebPictureRequest {
    std::string path;
    int32_t imageType = 4; // 1 BIF, 2 BMP, 4 JPG, 5 PCX, 6 TGA, 7 TIF
    bool selectedOnly = false;
    bool drawBackground = true;
    bool masterItems = true;
    bool usedAreaOnly = false;
    int32_t fitWidth = 0; // both 0 unless the picture is fitted into a size
    int32_t fitHeight = 0;
    int32_t scalePercent = 100;
};
struct WebPictureResult {
    int32_t scalePercent = 100;
    VRect bounds; // drawing coordinates of the exported area
};
// Writes a drawing's picture file; false when it could not.
using WebPictureWriter = std::function<bool(OVDrawing&, const WebPictureRequest&, WebPictureResult&)>;
// Installs the picture writer; an empty one restores the program's own,
// the drawing's picture export.
// Answers the one installed before.
WebPictureWriter SetWebPictureWriter(WebPictureWriter writer);

enum WebExportResult : int32_t { kWebExportFailed = 0, kWebExportDone = 1, kWebExportRefused = 255 };

// Writes the pages into the options' folder. Failed when a picture, a page
// or the frameset could not be written (what could be written is), refused
// when the user declined a question about the folder.
WebExportResult ExportWebFiles(OVDocument& document, const WebOpts& options);
// Makes the folder or asks whether to use the one there; false when the
// user refused or the folder cannot be written into.
bool PrepareWebFolder(const std::string& path);
