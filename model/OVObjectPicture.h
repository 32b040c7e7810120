// The picture an object of a picture kind keeps in memory, in its record's
// picture data: a bitmap, a metafile picture block with its metafile, or the
// global memory block of a Macintosh picture or a device-independent bitmap.
// The record owns it; it goes when the object or its drawing goes.
#pragma once

#include "model/OVObjectRecord.h"

#include <cstdint>

// An object of another program (kind 11) holds its container item, which
// the storage code lets go of when the object's picture is freed; it
// installs how.
using EmbeddedItemRelease = void (*)(uint32_t pictureData);
void SetEmbeddedItemRelease(EmbeddedItemRelease release);

// Frees picture data held by an object of `kind`; kinds that keep no
// picture of their own hold nothing to free.
void FreeObjectPicture(int32_t kind, uint32_t pictureData);
// Frees the record's picture and clears its picture data.
void ReleaseObjectPicture(OVObjectRecord& record);
