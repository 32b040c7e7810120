// The kind of an object, stored in its record. The kind numbers are also the
// shape palette's tool numbers; a custom shape's kind is its shape id.
#pragma once

#include <cstdint>

enum OVObjectKind : int32_t {
    kKindSelectionTool = 0,   // no object is made with it
    kKindText = 1,            // only its text, no frame
    kKindConnectingLine = 2,  // joins two symbols, re-routed when they move
    kKindReserved3 = 3,       // drawn as a rectangle
    kKindFieldPlaceholder = 4, // where a custom shape shows one field's value
    kKindReserved5 = 5,       // drawn as a rectangle
    kKindLine = 6,            // free polyline
    kKindPolygon = 7,
    kKindRectangle = 8,
    kKindRoundRect = 9,
    kKindOval = 10,
    kKindOleObject = 11,      // embedded object of another program
    kKindMetafile = 12,
    kKindBitmap = 13,
    kKindPageNumber = 14,     // master-page items, 14 to 20
    kKindPageOfPages = 15,
    kKindFileName = 16,
    kKindDrawingTitle = 17,
    kKindCreatedDate = 18,
    kKindModifiedDate = 19,
    kKindPrintedDate = 20,
    kKindOpenLine = 21,       // a further open line kind
    kKindGroup = 22,
    kKindIcon = 23,           // 32 x 32 monochrome
    kKindMacPicture = 24,
    kKindDib = 25,
    kKindHalfOvalTop = 26,    // half-ovals, 26 to 29
    kKindHalfOvalLeft = 27,
    kKindHalfOvalRight = 28,
    kKindHalfOvalBottom = 29,
    kKindLastPlain = 255,     // 30 to 255 are drawn as rectangles
    kKindFirstCustomShape = 256,
};

inline bool IsHalfOvalKind(int32_t kind)
{
    return kind >= kKindHalfOvalTop && kind <= kKindHalfOvalBottom;
}

inline bool IsMasterPageKind(int32_t kind)
{
    return kind >= kKindPageNumber && kind <= kKindPrintedDate;
}
