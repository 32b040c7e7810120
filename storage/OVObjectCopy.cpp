#include "storage/OVObjectCopy.h"

#include "foundation/VPictureCopy.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/VDBAccess.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapeArray.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace OVObjectPictures {

bool Copy(int32_t kind, uint32_t pictureData, uint32_t* copy)
{
    *copy = 0;
    void* source = reinterpret_cast<void*>(uintptr_t(pictureData));
    if (!source)
        return true;
    void* made = nullptr;
    switch (kind) {
    case kKindMacPicture:
        // A Macintosh picture that cannot be copied is left out: the object
        // then shows no picture, as one read without its stream does.
        *copy = uint32_t(reinterpret_cast<uintptr_t>(CopyGlobalBlock(static_cast<HGLOBAL>(source))));
        return true;
    case kKindDib:
        made = CopyGlobalBlock(static_cast<HGLOBAL>(source));
        break;
    case kKindMetafile:
        made = CopyMetafilePicture(static_cast<HGLOBAL>(source));
        break;
    case kKindBitmap:
        made = CopyBitmap(static_cast<HBITMAP>(source));
        break;
    default:
        return true; // the kind keeps no picture of its own
    }
    *copy = uint32_t(reinterpret_cast<uintptr_t>(made));
    return made != nullptr;
}

} // namespace OVObjectPictures

OVObjectCopy::OVObjectCopy(OVDocument& target) : m_target(target) {}

bool OVObjectCopy::MadeObject(int32_t drawing, OVObjectId object)
{
    try {
        m_objects.emplace_back(drawing, object);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool OVObjectCopy::MadeDrawing(int32_t number)
{
    try {
        m_drawings.push_back(number);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool OVObjectCopy::MadeShape(int32_t shapeId)
{
    try {
        m_shapes.push_back(shapeId);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void OVObjectCopy::NoteFieldsBefore()
{
    m_fieldsBefore.clear();
    m_notedFields = true;
    if (const VDBAccess* fields = m_target.GetFieldsDatabase())
        for (uint32_t id = fields->GetFirstFieldId(); id != 0; id = fields->GetNextFieldId(id))
            m_fieldsBefore.push_back(id);
}

void OVObjectCopy::TakeBack()
{
    queue.clear();
    for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it) {
        OVDrawing* drawing = m_target.GetDrawing(it->first);
        OVObjectRecord* record = drawing ? drawing->GetObject(it->second) : nullptr;
        if (!record)
            continue;
        const VRect bounds = record->bounds;
        // A new object already gone from the drawing's windows needs no repaint.
        drawing->DeleteObject(it->second);
        drawing->InvalidateWindows(&bounds);
    }
    m_objects.clear();
    if (OVShapeArray* shapes = m_target.GetShapeArray())
        for (auto it = m_shapes.rbegin(); it != m_shapes.rend(); ++it)
            if (const uint32_t position = shapes->FindShape(*it))
                shapes->RemoveShapeAt(position);
    m_shapes.clear();
    for (auto it = m_drawings.rbegin(); it != m_drawings.rend(); ++it) {
        if (OVDrawing* drawing = m_target.GetDrawing(*it)) {
            // Objects CopyDrawingTo made in it that were logged are gone;
            // whatever else it holds goes with its fields records and pictures.
            while (const OVObjectId id = drawing->objects.First())
                drawing->DeleteObject(id);
            OVShapeArray::FreeShapeBitmaps(*drawing);
            m_target.DeleteDrawing(*it);
        }
    }
    m_drawings.clear();
    if (m_notedFields) {
        if (VDBAccess* fields = m_target.GetFieldsDatabase()) {
            std::vector<uint32_t> made;
            for (uint32_t id = fields->GetFirstFieldId(); id != 0; id = fields->GetNextFieldId(id))
                if (!std::binary_search(m_fieldsBefore.begin(), m_fieldsBefore.end(), id))
                    made.push_back(id);
            // Newest first: a merged formula goes before the fields it reads.
            for (auto it = made.rbegin(); it != made.rend(); ++it)
                fields->DeleteField(*it);
        }
        m_notedFields = false;
    }
}
