// The document's table of custom shapes, in palette order. A shape is a
// drawing of the document marked as a shape drawing; its id, which is also
// the object kind of its symbols, is its drawing number + 256. The shape's
// flags, design rectangle, minimum size, name and category live in the
// shape drawing's record; its elements are the drawing's objects.
#pragma once

#include "foundation/VObject.h"
#include "foundation/VPoint.h"
#include "foundation/VRect.h"
#include "model/OVObjectRecord.h"

#include <cstdint>
#include <string>

class OVDocument;
class OVShapePalette;
class VList;
class imgPort;
struct OVDrawing;

class OVShapeArray : public VObject {
    V_DECLARE_CLASS(OVShapeArray, VObject)
    V_DECLARE_NEW(OVShapeArray)
    V_DESTRUCTOR_RELEASES(OVShapeArray)

    // Shape ids are drawing numbers offset by this; ids up to it are never shapes.
    static constexpr int32_t kShapeIdBase = 256;
    // Which of the built-in records AddBuiltInShapes adds.
    enum BuiltInSet { kOffpageConnectorOnly = -1, kStandardShapes = 0, kAllBuiltInShapes = 1 };
    // Sort keys of SortShapes.
    enum SortKey { kSortByName = 1, kSortByCategory = 2 };

    OVShapeArray() { RegisterOwnClass(); }

    // Frees every shape's bitmaps, then the list.
    void Release() override;
    // An empty table of `document`; false when the list cannot be made.
    bool Init(OVDocument* document);
    uint32_t GetCount() const;
    // Frees every shape's bitmaps and empties the list; the drawings stay.
    void RemoveAll();
    // 1-based palette position, 0 when absent.
    uint32_t FindShape(int32_t id) const;
    // The id at a 1-based position, 0 outside 1..count.
    int32_t GetShapeAt(uint32_t position) const;
    // Inserts an id at a 1-based position (count + 1 appends); false when
    // the position is out of range or the list cannot grow.
    bool InsertShapeAt(uint32_t position, int32_t id);
    // Removes the id at a 1-based position.
    bool RemoveShapeAt(uint32_t position);

    // A new, empty shape drawing appended to the table; its id, 0 on failure.
    int32_t NewShape();
    // Adds built-in shapes in table order; `lastId` receives the last id
    // made. Stops with false when a shape or an element cannot be made.
    bool AddBuiltInShapes(int which, int32_t* lastId = nullptr);
    // Adds one built-in record; its id, 0 on failure.
    int32_t AddBuiltInShape(int index);
    // Posts the undoable deletion of a shape that no drawing uses. A shape
    // in use is refused (false); with `showMessage` the symbol that uses it
    // is shown and selected and the user is told where it is.
    bool DeleteShape(int32_t id, bool showMessage);
    // Reorders by name (1) or by category and name (2); any other key keeps
    // the order. On failure the old order stays.
    bool SortShapes(int sortKey);

    // The shape's drawing; null for ids up to 256 and ids whose drawing is
    // missing or not a shape drawing.
    OVDrawing* GetShapeDrawing(int32_t id) const;
    static int32_t ShapeIdOfDrawing(int32_t drawing) { return drawing > 0 ? drawing + kShapeIdBase : 0; }

    // Sizes as points (v height, h width); 0 x 0 for no shape.
    VPoint GetMinSize(int32_t id) const;
    // The minimum in the fixed dimensions, 32767 in the free ones.
    VPoint GetMaxSize(int32_t id) const;
    VPoint GetDesignSize(int32_t id) const;
    bool KeepsProportions(int32_t id) const;
    // Copies the name cut to size - 1 characters; false (and "") for no shape.
    bool GetShapeName(int32_t id, char* buffer, uint32_t size) const;
    std::string GetShapeName(int32_t id) const;
    // The category, "Default" for a shape without one.
    std::string GetShapeCategory(int32_t id) const;

    // The topmost listed field element showing `fieldId`, 0 when none.
    OVObjectId FindFieldElement(int32_t id, int32_t fieldId) const;
    // That element placed (with clamping) in a symbol rectangle.
    bool GetFieldElementRect(int32_t id, int32_t fieldId, const VRect& symbolRect, VRect* out) const;
    // Lengthens a symbol (only its bottom moves) so that its field element
    // is at least as high as `needed`. False when the element is missing,
    // of fixed height, or cannot be made high enough; the rectangle then
    // stays as it was.
    bool SizeSymbolForElement(int32_t id, int32_t fieldId, const VRect& needed, VRect* symbolRect) const;

    // Palette images. DrawShapeScaled draws the shape at most at full size,
    // centred in `rect`; an empty design draws nothing (false).
    bool DrawShapeScaled(imgPort* port, int32_t id, const VRect& rect);
    // The pasted picture, or the shape rendered on the palette's grey.
    bool DrawShapeIcon(imgPort* port, int32_t id, const VRect& rect);
    // A bitmap on the clipboard becomes the shape's palette picture: its
    // central 28 x 28 pixels, or all of a smaller one centred on grey.
    bool PasteShapePicture(int32_t id);
    bool ClearShapePicture(int32_t id);
    static void FreeShapeBitmaps(OVDrawing& drawing);

    // The element layout rule: where an element of a shape designed in
    // `design` goes in a symbol of rectangle `symbol`.
    static void MapShapeElementRect(const VRect& symbol, const VRect& design, const VRect& element,
                                    uint32_t elementFlags, VRect* out, bool clamp);
    static void MapShapeElementRect(const VRect& symbol, const VRect& design, const OVObjectRecord& element,
                                    VRect* out, bool clamp)
    {
        MapShapeElementRect(symbol, design, element.bounds, element.elementFlags, out, clamp);
    }

    // The palette the table and its commands redraw; null when none.
    static void SetPalette(OVShapePalette* palette);
    static OVShapePalette* GetPalette();
    static void RedrawPalette();
    static void RedrawPaletteShape(int32_t id);

    OVDocument* GetDocument() const { return m_document; }

    // The grey of the palette's cells.
    static constexpr COLORREF kPaletteGrey = RGB(0xC0, 0xC0, 0xC0);
    // Side of a pasted palette picture, in pixels.
    static constexpr int kPictureSide = 28;

private:
    bool AddBuiltInElement(OVDrawing& drawing, const struct OVBuiltInElement& element, VRect& design);
    bool AddFieldElement(OVDrawing& drawing, int key, const VRect& rect, uint32_t flags);
    // Where a symbol of the shape is used: the drawing and the object, or 0.
    int32_t FindShapeUse(int32_t id, OVObjectId* object) const;
    void ShowShapeUse(int32_t drawing, OVObjectId object);

    OVDocument* m_document = nullptr;
    VList* m_list = nullptr;
};
