// The web export's options of one document: where the pages go, the picture
// format and size, the page colours, the custom HTML put at eleven points of
// every page and the file names. Stored in the document as "OVWebOptions".
#pragma once

#include "foundation/VColor.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class StoredReader;
class VStream;

class WebOpts {
public:
    // Insertion points of the custom HTML, in the order of the wizard's list.
    enum Insertion {
        kBeforeTitle,
        kAfterTitle,
        kBeforeParentLink,
        kAfterParentLink,
        kBeforeNotes,
        kAfterNotes,
        kBeforeWebLink,
        kAfterWebLink,
        kBeforeDrawing,
        kAfterDrawing,
        kEndOfDocument,
        kInsertionCount
    };
    static const char* const kInsertionNames[kInsertionCount];
    static constexpr uint16_t kVersion = 1;
    // The longest string the stream holds.
    static constexpr uint32_t kLongestString = 32767;
    // The ranges the wizard holds sizes to.
    static constexpr int32_t kLeastPercent = 10, kMostPercent = 800;
    static constexpr int32_t kLeastFit = 10, kMostFit = 32767;
    static const char kFrameBefore[];
    static const char kFrameAfter[];

    WebOpts();

    // Colours, background, extension, custom HTML, names and the selected
    // flag back to their defaults; the parent-link and frame flags stay and
    // the frame's table tags are applied again.
    void SetDefaultHtml();
    // Adds the frame's table tags to "Before Drawing" and "After Drawing"
    // (each once) or removes their first occurrence.
    void SetFrameAroundPicture(bool on);
    void SetLinkBack(bool on) { linkBack = on ? 1 : 0; }
    void CopyFrom(const WebOpts& other) { *this = other; }
    // Holds the percent and the fit size of the scaling mode to the
    // wizard's ranges.
    void HoldSizes();

    // False when the stream could not take every byte or a string is
    // longer than the stream holds.
    bool Write(VStream& stream) const;
    // False (the record is to be dropped) for another version, a length
    // beyond the bytes left or above kLongestString, or a cut record.
    bool Read(StoredReader& reader);

    // The proposed export folder of a document path: its ".ov2" extension
    // (only at the end, any case) replaced by ".web".
    static std::string DefaultFolder(const std::string& documentPath);
    // True for a name that stays inside the export folder: not empty, no
    // leading dot, no control characters and none of \ / : * ? " < > |.
    static bool IsPlainFileName(const std::string& name);

    std::string exportFolder;
    int32_t graphicFormat = 0; // 0 JPG, 1 BMP, 2 BIF, 3 PCX, 4 TGA, 5 TIF
    int32_t hierarchyFrame = 1;
    int32_t masterItems = 1;
    int32_t noDrawingBackground = 0;
    int32_t usedAreaOnly = 0;
    int32_t scalingMode = 0; // 0 none, 1 percent, 2 fit into a size
    int32_t scalePercent = 0; // percent in mode 1, fit width in mode 2
    int32_t fitHeight = 0;
    int32_t horizontalBreaks = 1;
    int32_t linkBack = 1;
    int32_t frameAroundPicture = 1;
    int32_t pageExtension = 0; // 0 "htm", 1 "html"
    VColor background{VColor::kNone, 0, 0, 0};
    std::string backgroundImage;
    VColor linkColor{VColor::kNone, 0, 0, 0};
    VColor visitedColor{VColor::kNone, 0, 0, 0};
    VColor activeColor{VColor::kNone, 0, 0, 0};
    std::array<std::optional<std::string>, kInsertionCount> customHtml;
    std::string topLevelName = "index";
    std::string linkFrameName;
    std::string drawingPrefix = "Dwg";
    std::string objectPrefix = "Obj";
    int32_t selectedOnly = 0;
    int32_t advanced = 0;
};

// The position of the first occurrence of `text` in `string`, -1 when
// absent; with `remove` the occurrence is cut out and the result is 1.
int FindInString(std::string& string, const std::string& text, bool remove, bool ignoreCase);
