// The state of one copy of objects into a drawing: the queue of lower-level
// and shape drawings still to be filled, and a log of everything made in the
// target, so that a copy that fails part-way takes it all back and leaves
// the target as it was.
#pragma once

#include "model/OVObjectRecord.h"

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

class OVDocument;

// A drawing still to be filled: the source drawing and its new drawing.
struct OVCopyLevel {
    int32_t sourceDrawing;
    int32_t targetDrawing;
};
static_assert(sizeof(OVCopyLevel) == 8, "a queue pair is two drawing numbers");

class OVObjectCopy {
public:
    // Nested custom shapes are followed this deep, so that a shape that
    // holds itself ends the copy instead of recursing for ever.
    static constexpr int kMaxShapeDepth = 16;

    explicit OVObjectCopy(OVDocument& target);
    OVObjectCopy(const OVObjectCopy&) = delete;
    OVObjectCopy& operator=(const OVObjectCopy&) = delete;

    OVDocument& Target() const { return m_target; }

    // First in, first out.
    std::deque<OVCopyLevel> queue;

    // The log; false when it cannot grow (the caller then fails, and what
    // was not logged is taken back by the caller itself).
    bool MadeObject(int32_t drawing, OVObjectId object);
    bool MadeDrawing(int32_t number);
    bool MadeShape(int32_t shapeId);
    // Notes the target's field ids before fields are merged into it.
    void NoteFieldsBefore();
    // Removes every object, drawing, shape entry and merged field the copy
    // made, newest first, and empties the queue.
    void TakeBack();

    // The objects made so far, as (drawing, id), oldest first.
    const std::vector<std::pair<int32_t, OVObjectId>>& Objects() const { return m_objects; }

    int shapeDepth = 0;

private:
    OVDocument& m_target;
    std::vector<std::pair<int32_t, OVObjectId>> m_objects;
    std::vector<int32_t> m_drawings;
    std::vector<int32_t> m_shapes;
    std::vector<uint32_t> m_fieldsBefore;
    bool m_notedFields = false;
};

// Picture data of an object by kind: a copy for a new object (0 for none).
// It is freed with the object (model/OVObjectPicture.h).
namespace OVObjectPictures {
// False when the kind holds a picture that cannot be copied.
bool Copy(int32_t kind, uint32_t pictureData, uint32_t* copy);
} // namespace OVObjectPictures
