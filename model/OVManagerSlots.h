// Which of the document's symbol managers serves an object kind. The document
// keeps one manager per family of kinds in these slots; both line slots hold
// the same line manager.
#pragma once

#include <cstdint>

enum OVManagerSlot : int {
    kBaseManagerSlot = 0,   // plain symbols and text
    kLineManagerSlot,       // kinds 2 and 6
    kLineManagerSlot2,      // kinds 7 and 21, the same line manager
    kCustomManagerSlot,     // custom shapes and every kind not listed
    kMasterPageManagerSlot, // master-page items
    kPictureManagerSlot,
    kGroupManagerSlot,
    kOleManagerSlot,
    kManagerSlotCount
};

inline OVManagerSlot OVManagerSlotForKind(int32_t kind)
{
    switch (kind) {
    case 0: case 1: case 3: case 4: case 5: case 8: case 9: case 10:
        return kBaseManagerSlot;
    case 2: case 6:
        return kLineManagerSlot;
    case 7: case 21:
        return kLineManagerSlot2;
    case 11:
        return kOleManagerSlot;
    case 12: case 13: case 23: case 24: case 25:
        return kPictureManagerSlot;
    case 14: case 15: case 16: case 17: case 18: case 19: case 20:
        return kMasterPageManagerSlot;
    case 22:
        return kGroupManagerSlot;
    default:
        return kind >= 26 && kind <= 255 ? kBaseManagerSlot : kCustomManagerSlot;
    }
}
