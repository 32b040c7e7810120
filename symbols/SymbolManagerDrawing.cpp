// How the base manager paints an object: the port state from the object's
// attributes, turned and mirrored objects, the order of Draw (shadow, body,
// text, placeholder label, badges), the bodies and outlines of the plain
// kinds with the half-ovals, the region of a body and the inverting outline.
#include "symbols/SymbolManager.h"

#include "foundation/DCModes.h"
#include "foundation/VSpline.h"
#include "foundation/imgPort.h"
#include "model/OVDocument.h"
#include "model/VDBAccess.h"
#include "symbols/OVObjectKind.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kInvertingPenMode = kPenNotXor;
constexpr int kHalfOvalDepth = 3;

// Shadow offsets (vertical, horizontal) for shadow values 1 to 8.
constexpr int16_t kShadowOffsets[8][2] = {
    {-2, 2}, {2, 2}, {2, -2}, {-2, -2}, {-4, 4}, {4, 4}, {4, -4}, {-4, -4},
};

// The sum is made in int and then held at the 16-bit limits, so an edge near the end of the range
// sticks there instead of wrapping to the far side: 32760 + 20 = 32780 becomes 32767, where a bare
// cast would give -32756.
int16_t Clamp16(int32_t value)
{
    return int16_t(std::clamp<int32_t>(value, -32768, 32767));
}

// Takes the vertical distance first, in the same order as the pairs in kShadowOffsets. The edges
// are clamped one by one, so a rectangle pushed against the coordinate limit gets narrower but
// does not wrap.
VRect OffsetRect(const VRect& rect, int dv, int dh)
{
    return VRect(Clamp16(rect.top + dv), Clamp16(rect.left + dh), Clamp16(rect.bottom + dv),
                 Clamp16(rect.right + dh));
}

// Halves the extent rather than the sum of the edges. The division drops the remainder, so an odd
// extent puts the centre nearer the top left: top 10 and bottom 15 give 12.
VPoint RectCentre(const VRect& rect)
{
    return VPoint(Clamp16(rect.top + (rect.bottom - rect.top) / 2), Clamp16(rect.left + (rect.right - rect.left) / 2));
}

// Kinds that never show a shadow: text, connecting lines, placeholders, lines.
bool KindHasShadow(int32_t kind)
{
    return kind != kKindText && kind != kKindConnectingLine && kind != kKindFieldPlaceholder && kind != kKindLine;
}

// Draws a half-oval as a closed polygon with the port's line ends off.
bool DrawHalfOval(imgPort* port, int32_t kind, const VRect& rect)
{
    VPoint points[SymbolManager::kHalfOvalMaxPoints];
    const int count = SymbolManager::HalfOvalPoints(kind, rect, points, SymbolManager::kHalfOvalMaxPoints);
    // Zero points means the kind is no half-oval, and nothing is drawn.
    if (count == 0)
        return false;
    VPortState& state = port->State();
    // The state is reached by reference and belongs to the port, so the three line ends must be
    // put back for whatever the caller draws next. AddOutline and DrawBody do no saving of their
    // own around this call.
    const int16_t begin = state.beginArrow, end = state.endArrow, inside = state.insideArrow;
    state.beginArrow = state.endArrow = state.insideArrow = 0;
    const bool drawn = port->DrawPolygon(points, count);
    state.beginArrow = begin;
    state.endArrow = end;
    state.insideArrow = inside;
    return drawn;
}

} // namespace

// ---- Port state and orientation -----------------------------------------------------

bool SymbolManager::ApplyObjectAttributes(imgPort* port, const OVObjectRecord* record, SymbolPortSave* save)
{
    if (!port)
        return false;
    HDC dc = port->GetDrawDC();
    // The save comes before any change, and both record and save may be null on their own. With a
    // null record the call only saves, as Draw uses it before the shadow; with a null save it only
    // applies, as Draw uses it for the body.
    if (save) {
        save->state = port->State();
        // The background mode lives in the device context and not in VPortState, so it is kept
        // beside the state. Zero stands for "not known", and RestorePortState then leaves the mode
        // alone.
        save->backgroundMode = dc ? ::GetBkMode(dc) : 0;
        save->saved = true;
    }
    if (!record)
        return true;
    VPortState& state = port->State();
    state.penColor = record->penColor;
    state.penKind = record->penKind;
    state.penWidth = record->penWidth;
    state.beginArrow = record->beginLineEnd;
    state.endArrow = record->endLineEnd;
    state.insideArrow = record->insideLineEnd;
    state.lineStyle = record->lineStyle;
    state.fillColor = record->fillColor;
    state.fillKind = record->fillKind;
    state.textColor = record->textColor;
    state.textSize = record->fontSize;
    state.fontNumber = record->fontNumber;
    state.textStyle = record->textStyle;
    state.textAlignment = record->justification;
    state.closeFrame = record->closedOutline;
    state.cornerSize = record->cornerRounding;
    // Nonzero textBackground means transparent. DrawFieldText reads this mode back from the device
    // context to decide whether to paint white behind a line.
    if (dc)
        SetBkModeIfChanged(dc, record->textBackground != 0 ? TRANSPARENT : OPAQUE);
    return true;
}

bool SymbolManager::RestorePortState(imgPort* port, const SymbolPortSave* save)
{
    // A save that was never filled is refused, since copying its state would overwrite the port
    // with meaningless values.
    if (!port || !save || !save->saved)
        return false;
    port->State() = save->state;
    if (HDC dc = port->GetDrawDC(); dc && save->backgroundMode != 0)
        SetBkModeIfChanged(dc, save->backgroundMode);
    return true;
}

bool SymbolManager::BeginOrientedDraw(imgPort* port, OVObjectRecord* record, SymbolOrientationSave* save)
{
    if (!port || !record || !save)
        return false;
    // Filled in even when the object has no turn of its own, so that EndOrientedDraw can be called
    // after every successful begin. In that case the port and the record stay untouched and turned
    // remains false.
    save->rect = record->bounds;
    save->rotation = port->GetRotation(&save->centre);
    save->saved = true;
    save->turned = false;

    const uint32_t objectFlags = record->flags & (OVObjectRecord::kQuarterTurns | OVObjectRecord::kMirrored);
    if (objectFlags == 0)
        return true;

    // The object's rectangle as the port places it.
    VRect placed = record->bounds;
    imgPort::RotateFlipRect(placed, save->rotation, save->centre);

    // The port turns, then mirrors. Under a mirrored object the port's turns
    // run the other way: mirror . turn(p) . mirror = turn(-p).
    const bool objectMirrored = (objectFlags & OVObjectRecord::kMirrored) != 0;
    const bool portMirrored = (save->rotation & imgPort::kMirror) != 0;
    const int objectTurns = int(objectFlags & OVObjectRecord::kQuarterTurns);
    const int portTurns = int(save->rotation & (imgPort::kQuarterTurn | imgPort::kHalfTurn));
    // Adding 4 keeps the left side of % from going negative. A mirrored object with one turn on a
    // port with three gives (1 - 3 + 4) % 4 = 2, while the same object unmirrored gives (1 + 3) %
    // 4 = 0. Two mirrors cancel, which is why the mirrored flag below is a plain "not equal".
    const int turns = objectMirrored ? (objectTurns - portTurns + 4) % 4 : (objectTurns + portTurns) % 4;
    const bool mirrored = objectMirrored != portMirrored;
    const uint16_t combined = uint16_t(turns | (mirrored ? imgPort::kMirror : 0));

    // Back to the object's unturned extents about the same centre.
    if (turns % 2 == 1)
        imgPort::RotateFlipRect(placed, imgPort::kQuarterTurn, RectCentre(placed));

    // The new centre is given with the port unturned, so that its device
    // form is where the port placed the object's centre.
    port->SetRotation(0, VPoint());
    port->SetRotation(combined, RectCentre(placed));
    // The substitute rectangle goes into the record itself, because Draw and DrawXorOutline take
    // record->bounds from there. Until EndOrientedDraw runs, the record does not hold the object's
    // own rectangle, so each begin needs its end.
    record->bounds = placed;
    save->turned = true;
    return true;
}

bool SymbolManager::EndOrientedDraw(imgPort* port, OVObjectRecord* record, const SymbolOrientationSave* save)
{
    if (!port || !record || !save || !save->saved)
        return false;
    record->bounds = save->rect;
    if (save->turned) {
        // The same two steps as in BeginOrientedDraw: the rotation is cleared first so that the
        // old centre is not read through the turn that is being undone.
        port->SetRotation(0, VPoint());
        port->SetRotation(save->rotation, save->centre);
    }
    return true;
}

// ---- Shapes ---------------------------------------------------------------------------

int SymbolManager::HalfOvalPoints(int32_t kind, const VRect& rect, VPoint* points, int capacity)
{
    // Returns the number of points written, or 0 for another kind, a null buffer or room for fewer
    // than two points.
    if (!IsHalfOvalKind(kind) || !points || capacity < 2)
        return 0;
    const int16_t t = rect.top, l = rect.left, b = rect.bottom, r = rect.right;
    // The flat side lies on the middle line of the rectangle. The control points start at one end
    // of that line, pass the two corners of the chosen half and finish at its other end, so
    // closing the polygon draws the flat side.
    const int16_t vc = Clamp16(t + (b - t) / 2), hc = Clamp16(l + (r - l) / 2);
    VPoint control[4];
    switch (kind) {
    case kKindHalfOvalTop:
        control[0] = VPoint(vc, l), control[1] = VPoint(t, l), control[2] = VPoint(t, r), control[3] = VPoint(vc, r);
        break;
    case kKindHalfOvalLeft:
        control[0] = VPoint(t, hc), control[1] = VPoint(t, l), control[2] = VPoint(b, l), control[3] = VPoint(b, hc);
        break;
    case kKindHalfOvalRight:
        control[0] = VPoint(t, hc), control[1] = VPoint(t, r), control[2] = VPoint(b, r), control[3] = VPoint(b, hc);
        break;
    default:
        // The one half-oval kind without a case of its own lands here and bows towards the bottom;
        // IsHalfOvalKind has already turned other kinds away.
        control[0] = VPoint(vc, l), control[1] = VPoint(b, l), control[2] = VPoint(b, r), control[3] = VPoint(vc, r);
        break;
    }

    // Flattened in document units: the pieces' x is horizontal, y vertical.
    POINT flat[kHalfOvalMaxPoints];
    int32_t count = 0;
    // The start point is put in by hand, and the flattened pieces are added after it through
    // count.
    flat[count++] = POINT{control[0].h, control[0].v};
    VSplineIterator walk;
    BeginSplineSegments(&walk, control, 4);
    VQuadraticPiece piece;
    // Both the caller's array and the local one must hold the result, so the smaller size sets the
    // limit. When flattening reports failure the loop ends and the points gathered so far are
    // still returned.
    const int32_t room = std::min(capacity, kHalfOvalMaxPoints);
    while (NextSplineSegment(&walk, &piece))
        if (!FlattenQuadraticCurve(piece, flat, room, &count, kHalfOvalDepth))
            break;
    for (int32_t i = 0; i < count; ++i)
        points[i] = VPoint(Clamp16(flat[i].y), Clamp16(flat[i].x));
    return int(count);
}

bool SymbolManager::AddOutline(int32_t kind, const VRect& rect, uint32_t, imgPort* port)
{
    // Draws with whatever state the port has now and applies no attributes, which lets Draw use it
    // for a shadow and DrawXorOutline for an inverted outline. Kinds without a shape of their own
    // become rectangles, and the result is true whenever there is a port.
    if (!port)
        return false;
    if (kind == kKindRoundRect)
        port->DrawRoundRect(rect);
    else if (kind == kKindOval)
        port->DrawOval(rect);
    else if (IsHalfOvalKind(kind))
        DrawHalfOval(port, kind, rect);
    else
        port->DrawRect(rect);
    return true;
}

bool SymbolManager::DrawBody(int32_t kind, const VRect& rect, uint32_t fieldsRecord, imgPort* port)
{
    if (!port)
        return false;
    if (kind == kKindText) {
        // Text only.
    } else if (kind == kKindRoundRect) {
        port->DrawRoundRect(rect);
    } else if (kind == kKindOval) {
        AddOutline(kind, rect, fieldsRecord, port);
    } else if (IsHalfOvalKind(kind)) {
        DrawHalfOval(port, kind, rect);
    } else {
        port->DrawRect(rect);
    }
    // The text comes after the shape so that the fill does not cover it. It is left out while a
    // region is recorded, because GetOutlineRegion runs this same method and wants the shape
    // alone.
    if (fieldsRecord != 0 && !port->IsRecordingRegion() && m_document) {
        // The box in which the text is edited and laid out, so that a laid-out
        // text is drawn from its stored lines.
        const int32_t textField = m_document->GetDataKeyField(kKeySymbolText);
        if (textField != 0)
            DrawFieldValue(TextRectFor(kind, rect), fieldsRecord, textField, port);
    }
    return true;
}

bool SymbolManager::GetOutlineRegion(HRGN* region, int32_t kind, const VRect& rect, uint32_t fieldsRecord,
                                     imgPort* port)
{
    if (!region || !port)
        return false;
    *region = nullptr;
    // From here to CloseRegion the port records what is drawn instead of painting it. The region
    // was set to null above, so a caller that ignores the result does not find an old handle.
    if (port->OpenRegion() != imgPort::kRegionOk)
        return false;
    DrawBody(kind, rect, fieldsRecord, port);
    return port->CloseRegion(region) == imgPort::kRegionOk && *region != nullptr;
}

// ---- Whole objects ----------------------------------------------------------------------

bool SymbolManager::Draw(int32_t drawing, OVObjectId object, imgPort* port)
{
    OVObjectRecord* record = LockObject(drawing, object);
    if (!record || !port)
        return false;
    // Another manager may be in charge of the object's kind; its AddOutline, DrawBody and
    // GetTextRect are then used, while the saving, turning and badges stay with this one.
    SymbolManager* own = m_document->GetSymbolManager(record->kind);
    if (!own)
        own = this;

    SymbolPortSave portSave;
    // Saves only. It has to precede the shadow, which overwrites colours and pen in the same
    // state.
    ApplyObjectAttributes(port, nullptr, &portSave);
    SymbolOrientationSave orientation;
    // Comes before the shadow, so that the shadow's offset is applied to the substitute rectangle
    // and turns with the object.
    BeginOrientedDraw(port, record, &orientation);

    // The range test also guards the table index. Style 2, for example, reads entry 1, {2, 2}, and
    // puts the shadow two units down and two to the right.
    if (KindHasShadow(record->kind) && record->shadowStyle >= 1 && record->shadowStyle <= 8) {
        VPortState& state = port->State();
        state.penColor = record->shadowColor;
        state.fillColor = record->shadowColor;
        // An object without a fill or without a pen casts a shadow that lacks the same part.
        state.fillKind = record->fillKind == kPortNone ? kPortNone : kPortColor;
        state.penKind = record->penKind == kPortNone ? kPortNone : kPortColor;
        state.penWidth = record->penWidth;
        state.cornerSize = record->cornerRounding;
        const int16_t* offset = kShadowOffsets[record->shadowStyle - 1];
        own->AddOutline(record->kind, OffsetRect(record->bounds, offset[0], offset[1]), record->fieldsRecord, port);
    }

    ApplyObjectAttributes(port, record, nullptr);
    if (record->kind == kKindFieldPlaceholder) {
        // Must follow ApplyObjectAttributes, which would otherwise put the record's own colours
        // back. The pen width is still the record's.
        port->SetPen(VColor::kBlack, kPortColor, port->State().penWidth);
        port->SetFill(VColor::kWhite, kPortColor);
    }
    const bool result = own->DrawBody(record->kind, record->bounds, record->fieldsRecord, port);

    if (record->kind == kKindFieldPlaceholder && record->fieldId != 0) {
        VDBAccess* fields = m_document->GetFieldsDatabase();
        VRect label;
        const char* name = fields ? fields->GetFieldName(uint32_t(record->fieldId)) : nullptr;
        if (name && own->GetTextRect(drawing, object, m_document->GetDataKeyField(kKeySymbolText), &label))
            DrawFieldName(port, name, label);
    }

    RestorePortState(port, &portSave);
    // Nothing between BeginOrientedDraw and this line may return early, or the record would keep
    // the substitute rectangle and the port the combined turn.
    EndOrientedDraw(port, record, &orientation);

    // Badges sit above the stored rectangle, where HitTestBadge finds them,
    // so they are drawn once the object's own turning is undone.
    DrawBadges(drawing, object, port);
    // Tells only how the body went; a missing label or badge does not change it.
    return result;
}

bool SymbolManager::DrawXorOutline(int32_t drawing, OVObjectId object, imgPort* port)
{
    OVObjectRecord* record = LockObject(drawing, object);
    if (!record || !port)
        return false;
    SymbolManager* own = m_document->GetSymbolManager(record->kind);
    if (!own)
        own = this;

    SymbolPortSave portSave;
    ApplyObjectAttributes(port, record, &portSave);
    SymbolOrientationSave orientation;
    BeginOrientedDraw(port, record, &orientation);

    // With a not-xor pen, black inverts what lies beneath and white leaves it as it was. Drawing
    // the same outline a second time therefore removes it.
    port->SetPenMode(kInvertingPenMode);
    VPortState& state = port->State();
    state.penColor = VColor::kBlack;
    state.fillColor = VColor::kBlack;
    // Pen and fill are switched on whatever the record says, so an object that has neither still
    // shows an outline.
    state.penKind = kPortColor;
    state.fillKind = kPortColor;
    // The width is in document units, so the extra is divided by the zoom: 2 units at 100 %, 4 at
    // 50 % and 1 at 200 %.
    if (record->kind == kKindConnectingLine || record->kind == kKindLine) {
        // Two device pixels wider at any zoom.
        state.penWidth += int32_t(std::lround(2.0 / (port->Zoom() * 0.01)));
    }
    own->AddOutline(record->kind, record->bounds, record->fieldsRecord, port);

    RestorePortState(port, &portSave);
    EndOrientedDraw(port, record, &orientation);
    return true;
}
