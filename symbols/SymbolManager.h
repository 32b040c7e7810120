// The manager of the plain object kinds and the base of every other kind's
// manager. A manager keeps no object data: it is handed a drawing number and
// an object id, looks the record up in its document and answers every
// geometric and graphic question about the object through the virtual
// operations below, which follow VObject's in this fixed order. Everything is
// in drawing units; zoom and device mapping belong to the graphics port.
//
// Failures are results: a missing document, drawing, object, defaults record
// or output gives false (or 0 or null) and changes nothing.
#pragma once

#include <windows.h>

#include "foundation/VObject.h"
#include "foundation/VPoint.h"
#include "foundation/VRect.h"
#include "model/OVObjectRecord.h"
#include "symbols/SymbolOrientationSave.h"
#include "symbols/SymbolPortSave.h"

#include <cstdint>

class OVDocument;
class OVValue;
class OVDrawingWindow;
class VDragOutline;
class imgPort;

class SymbolManager : public VObject {
    V_DECLARE_CLASS(SymbolManager, VObject)
    V_DECLARE_NEW(SymbolManager)

    // Room kept around a stored rectangle for what drawing adds to it.
    static constexpr int kBoundsMargin = 4;
    static constexpr int kBoundsMarginWithExtras = 5; // lower level or shadow
    static constexpr int kBadgeRowHeight = 19;
    static constexpr int kBadgeRowWidth = 44;
    static constexpr int kTextInset = 5;
    static constexpr int kMinTextExtent = 12;
    static constexpr int16_t kMinSymbolExtent = 5;
    static constexpr int16_t kMaxSymbolExtent = 0x7FFF;
    static constexpr int16_t kTextObjectHeight = 12;
    // The number-hidden bit in the first byte of a symbol number value.
    static constexpr uint8_t kNumberHidden = 0x40;

    SymbolManager() { RegisterOwnClass(); }

    // ---- The operations, in slot order ------------------------------------

    // 1. The size (v height, h width) of a new object of `kind` made by a click.
    virtual bool GetStandardSize(int32_t kind, VPoint* size);
    // 2. Bounds for interactive resizing; either output may be null.
    virtual bool GetSizeLimits(int32_t kind, VPoint* minimum, VPoint* maximum);
    // 3. Whether resizing keeps the standard size's proportions.
    virtual bool KeepsProportions(int32_t kind);
    // 4. The rectangle that drawing the object can touch.
    virtual bool GetBounds(int32_t drawing, OVObjectId object, VRect* bounds);
    // 5. Whether the value of `fieldId` is shown inside the object.
    virtual bool IsTextField(int32_t drawing, OVObjectId object, int32_t fieldId);
    // 6. Where that field's text goes; false when it is not shown. True
    //    without output when `rect` is null.
    virtual bool GetTextRect(int32_t drawing, OVObjectId object, int32_t fieldId, VRect* rect);
    // 7. Turns and mirrors the object about `pivot`; `flags` are the port's
    //    rotation flags (bits 0-1 quarter turns, bit 2 mirror).
    virtual bool Rotate(int32_t drawing, OVObjectId object, VPoint pivot, uint16_t flags);
    // 8. Stores a new rectangle, redraws, queues the attached lines and marks
    //    the enclosing group stale.
    virtual bool SetRect(int32_t drawing, OVObjectId object, const VRect& rect, bool keepPoints);
    // 9. Puts the object's attached connecting lines on the re-routing queue.
    virtual bool QueueAttachedLines(int32_t drawing, OVObjectId object);
    // 10. Where a line from `from` toward `toward` meets the object.
    virtual bool GetConnectionPoint(int32_t drawing, OVObjectId object, VPoint from, VPoint toward, VPoint* point);
    // 11. Whether a connecting line may end on the object.
    virtual bool CanConnect(int32_t drawing, OVObjectId object);
    // 12. Whether the object displays its symbol number.
    virtual bool ShowsSymbolNumber(int32_t drawing, OVObjectId object);
    // 13. The plain outline shape with the port's pen and fill.
    virtual bool AddOutline(int32_t kind, const VRect& rect, uint32_t fieldsRecord, imgPort* port);
    // 14. The shape and its text with the port's current state.
    virtual bool DrawBody(int32_t kind, const VRect& rect, uint32_t fieldsRecord, imgPort* port);
    // 15. The whole object with its own attributes.
    virtual bool Draw(int32_t drawing, OVObjectId object, imgPort* port);
    // 16. The area DrawBody covers, as a region the caller owns.
    virtual bool GetOutlineRegion(HRGN* region, int32_t kind, const VRect& rect, uint32_t fieldsRecord, imgPort* port);
    // 17. The selection handles.
    virtual bool DrawHandles(int32_t drawing, OVObjectId object, imgPort* port);
    // 18. The id of the field whose text lies under the point, 0 none.
    virtual int32_t HitText(int32_t drawing, OVObjectId object, VPoint point, uint16_t* orientation);
    // 19. The resize handle under the point as edge bits, 0 none.
    virtual int32_t HitHandle(int32_t drawing, OVObjectId object, VPoint point);
    // 20. 16 inside, 32 on the border band, 0 outside.
    virtual int32_t HitObject(int32_t drawing, OVObjectId object, VPoint point);
    // 21. A drag outline for creating an object of `kind` at `rect`.
    virtual VDragOutline* CreateNewFeedback(const VRect& rect, int32_t kind, uint32_t allowedEdges);
    // 22. A drag outline for moving or resizing the object.
    virtual VDragOutline* CreateFeedback(int32_t drawing, OVObjectId object, uint32_t allowedEdges);

    // Whether new objects of `kind` show a symbol number (and so are
    // numbered when they are made). The plain kinds show none.
    virtual bool ShowsSymbolNumberForKind(int32_t kind);

    // ---- Helpers -------------------------------------------------------------

    // Binds the manager to its document; always true.
    bool AttachDocument(OVDocument* document);
    OVDocument* GetDocument() const { return m_document; }
    // The object's record; null when the drawing or the object is missing.
    OVObjectRecord* LockObject(int32_t drawing, OVObjectId object) const;
    // 0 when the object is missing.
    int32_t GetObjectKind(int32_t drawing, OVObjectId object) const;
    bool GetObjectRect(int32_t drawing, OVObjectId object, VRect* rect) const;
    // Invalidates the object's bounds in one view.
    bool InvalidateObject(int32_t drawing, OVObjectId object, OVDrawingWindow* window);

    // Widens `inner` to at least 12 x 12 where `outer` leaves room, evenly on
    // both sides; true when it changed.
    static bool EnsureMinTextRect(const VRect& outer, VRect& inner);
    // Where a symbol of `kind` at `frame` shows its text: the whole frame for
    // text objects, else the frame inset by 5 and widened to 12 x 12.
    static VRect TextRectFor(int32_t kind, const VRect& frame);

    // ---- Drawing helpers ---------------------------------------------------

    // Bracket every drawing of one object. Begin turns the port so that the
    // object can be drawn unturned: the record holds, until End, a rectangle
    // with the object's unturned extents, and the port turns and mirrors
    // about its centre. False without port, record or save area.
    bool BeginOrientedDraw(imgPort* port, OVObjectRecord* record, SymbolOrientationSave* save);
    bool EndOrientedDraw(imgPort* port, OVObjectRecord* record, const SymbolOrientationSave* save);
    // Copies the port state into `save` (when given), then gives the port
    // the record's pen, fill, line-end, text, outline and corner attributes
    // (when given) and its text background as the context's background mode.
    bool ApplyObjectAttributes(imgPort* port, const OVObjectRecord* record, SymbolPortSave* save);
    bool RestorePortState(imgPort* port, const SymbolPortSave* save);
    // The object's outline in inverting pen mode, as feedback while a line
    // is connected to it.
    bool DrawXorOutline(int32_t drawing, OVObjectId object, imgPort* port);
    // Draws one field's value in `rect`. True also when nothing is drawn;
    // false without port, record or field.
    bool DrawFieldValue(const VRect& rect, uint32_t fieldsRecord, int32_t fieldId, imgPort* port);
    // Lays a styled-text value out again for `rect` and stores the result as
    // the field's value. Changes no modified flag and posts no command.
    bool RelayoutFieldText(const VRect& rect, uint32_t fieldsRecord, int32_t fieldId, imgPort* port);
    // Formats a number, date or time of field `fieldId` into the field text
    // buffer; true when it is to be drawn in red.
    bool FormatFieldValue(const OVValue& value, int32_t fieldId);
    // The field text buffer that FormatFieldValue fills; one for the program.
    static const char* FieldText();
    static constexpr size_t kFieldTextSize = 1024;

    // One line of a field's text in `rect` by the port's text flags; a text
    // that does not fit the width leaves the rectangle white.
    static bool DrawFieldText(imgPort* port, const char* text, const VRect& rect);
    // A placeholder's field name, shrunk and cut until it fits, centred.
    static bool DrawFieldName(imgPort* port, const char* text, const VRect& rect);
    // The closed polygon of a half-oval, at most 80 points; the count.
    static int HalfOvalPoints(int32_t kind, const VRect& rect, VPoint* points, int capacity);
    static constexpr int kHalfOvalMaxPoints = 80;

    // ---- Badges and handles ------------------------------------------------

    enum BadgeCode : int32_t { kBadgeLowerLevel = 256, kBadgeNotecard = 512, kBadgeOffPage = 1024 };
    // The badge under the point; 0 for none, and 0 below 50 % zoom, where
    // badges are not drawn.
    int32_t HitTestBadge(int32_t drawing, OVObjectId object, VPoint point, int zoomPercent);
    // The badges above the object; nothing when markers are off or below 50 %.
    bool DrawBadges(int32_t drawing, OVObjectId object, imgPort* port);
    // One selection handle in inverting mode: drawn twice it is gone.
    static bool DrawHandleMark(const OVObjectRecord& record, imgPort* port, const VRect& rect, bool filled);

protected:
    // Length of the value of built-in field `key` in the object's fields
    // record; 0 when it has none.
    uint32_t KeyFieldLength(const OVObjectRecord& record, int key) const;

private:
    OVDocument* m_document = nullptr;
};

// The rectangle from (v + delta, h + delta) to (v - delta, h - delta): a
// negative delta gives a square of side 2 |delta| centred on the point.
void RectAroundPoint(VRect* rect, int16_t v, int16_t h, int16_t delta);
