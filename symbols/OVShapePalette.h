// What the shape table and its commands ask of the shape palette: redraw
// every cell or one shape's cell, and the tool chosen on it. The palette
// installs itself with OVShapeArray::SetPalette; until then nothing is
// redrawn and there is no current tool.
#pragma once

#include <cstdint>

class OVShapePalette {
public:
    virtual ~OVShapePalette() = default;
    virtual void RedrawAll() = 0;
    virtual void RedrawShape(int32_t shapeId) = 0;
    // The kind (a shape id or a plain tool) chosen on the palette.
    virtual int32_t CurrentTool() const = 0;
};
