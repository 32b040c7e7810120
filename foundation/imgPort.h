// The graphics port: the drawing surface of every view, printout, exported
// picture and drag outline. It wraps a device context and speaks in document
// coordinates (16-bit, 1/72 inch, vertical first); it scales them by a zoom
// percent, shifts them by an origin offset, turns and mirrors them about a
// centre, and turns its pen, fill and text state into Windows objects.
//
// Device coordinates are kept in 32 bits, so a large chart at a high zoom maps
// without wrapping.
#pragma once

#include <windows.h>

#include "foundation/PortScratchBuffer.h"
#include "foundation/VObject.h"
#include "foundation/VPortState.h"
#include "foundation/VRect.h"

#include <cstdint>

// The text style handed to DrawTextAt and MeasureTextIn.
struct VPortTextStyle {
    int32_t font = 0;
    int32_t style = 0;     // 1 bold, 2 italic, 4 underline, 8 strikeout
    int32_t size = 12;     // points
    VColor color;
    int32_t alignment = 0; // 0x02 centre, 0x04 right
};

class imgPort : public VObject {
    V_DECLARE_CLASS(imgPort, VObject)
    V_DECLARE_NEW(imgPort)

    // Rotation flags, applied in this order.
    enum RotationFlags : uint16_t { kQuarterTurn = 1, kHalfTurn = 2, kMirror = 4 };
    // What ApplyPenAndBrush makes. kLineOnly: the shape is a line, which no
    // brush paints, and the selected brush stays.
    enum DrawFlags : uint32_t { kFrame = 0x01, kFill = 0x10, kLineOnly = 0x100 };
    // Answers of the region calls.
    enum RegionResult : int { kRegionOk = 0, kRegionAlreadyOpen = -1000, kRegionNotOpen = -1002,
                              kRegionEmpty = -1004 };

    // What printer scaling decides on.
    struct DeviceMetrics {
        int dpiX = 0, dpiY = 0;     // pixels per inch
        int pageWidthMM = 0;        // page width in millimetres
        int pageWidthPixels = 0, pageHeightPixels = 0;
    };

    imgPort();
    ~imgPort() override;
    void Release() override;

    // One drawing pass. BeginDraw resets the port, attaches the context and
    // loads the current state from it; EndDraw gives the context back its
    // stock objects, deletes what the port made and detaches.
    void BeginDraw(HDC dc, void* unused = nullptr, bool printing = false, int32_t fontScaling = 0);
    void EndDraw();
    HDC GetDrawDC() const { return dc_; }
    HDC SetMeasureDC(HDC dc);
    HDC GetMeasureDC() const { return measureDC_ ? measureDC_ : dc_; }

    // State.
    VPortState& State() { return current_; }
    const VPortState& State() const { return current_; }
    VPortState& Working() { return working_; }
    const VPortState& Working() const { return working_; }
    // Starts a primitive: the working state becomes a copy of the current one.
    void LoadWorkingState() { working_ = current_; }

    void SetPen(const VColor& color, int32_t kind, int32_t width) { current_.SetPen(color, kind, width); }
    void SetFill(const VColor& color, int32_t kind) { current_.SetFill(color, kind); }
    void SetText(const VColor& color, int32_t size, int32_t font, int32_t style, int32_t alignment)
    {
        current_.SetText(color, size, font, style, alignment);
    }
    void SetCornerSize(int32_t size) { current_.SetCornerSize(size); }
    void SetCloseFrame(int16_t close) { current_.SetCloseFrame(close); }
    int32_t SetPenMode(int32_t mode); // the previous mode

    // Zoom percent, 100 = 1:1; never below 1.
    uint16_t Zoom() const { return zoom_; }
    void SetZoom(uint16_t percent) { zoom_ = percent ? percent : 1; }
    // Added to every document coordinate before scaling.
    VPoint OriginOffset() const { return origin_; }
    void SetOriginOffset(VPoint offset) { origin_ = offset; }

    bool IsPrinting() const { return printing_; }
    // Set while the port records a metafile (a drawing exported as one):
    // pictures a metafile cannot hold are then drawn as bitmaps. Off until
    // set; a drawing pass leaves it as it is.
    bool DrawsIntoMetafile() const { return drawsIntoMetafile_; }
    void SetDrawsIntoMetafile(bool on) { drawsIntoMetafile_ = on; }
    // On screen text too small to read is greeked (a grey bar) and text is
    // clipped to its line; BeginDraw sets it for every pass but printing.
    // Pictures that leave the program clear it, so that text of every size
    // is drawn as text.
    bool IsOnScreen() const { return onScreen_; }
    void SetOnScreen(bool on) { onScreen_ = on; }
    int32_t FontScaling() const { return fontScaling_; }

    // The centre is given in document coordinates; its device form is mapped
    // with the rotation in force before the call.
    void SetRotation(uint16_t flags, VPoint centre);
    uint16_t GetRotation(VPoint* centre = nullptr) const;
    POINT DeviceRotationCentre() const { return deviceCentre_; }

    // The rectangle being repainted; drawing is not restricted by it.
    void SetVisibleRect(const VRect& rect);
    bool GetVisibleRect(VRect* rect) const;

    // Document to device: origin offset, scaling by `percent` (the zoom when
    // below 1), then rotation and mirroring about the device centre.
    POINT MapPoint(VPoint point, int percent = 0) const;
    void MapPoints(const VPoint* points, POINT* out, int count, int percent = 0) const;
    RECT MapRect(const VRect& rect, int percent = 0) const;
    // Origin offset and scaling only, no rotation (x = h, y = v).
    POINT OffsetAndScale(VPoint point, int percent = 0) const;

    void OffsetByOrigin(VRect& rect) const;
    void OffsetByOrigin(VPoint& point) const;

    // value * percent / 100, truncated, at least 1; 100 leaves it alone.
    // For pen widths and text sizes.
    static int32_t ScaleByPercent(int32_t value, int percent);
    // The same without the minimum, for coordinates; ScaleCoordinate rounds
    // down below 0 too.
    static int16_t ScaleShortByPercent(int16_t value, int percent);
    static int32_t ScaleCoordinate(int32_t value, int percent);

    static void RotateFlipPoint(VPoint& point, uint16_t flags, VPoint centre);
    static void RotateFlipPoint(POINT& point, uint16_t flags, POINT centre);
    static void RotateFlipRect(VRect& rect, uint16_t flags, VPoint centre);
    static void RotateFlipRect(RECT& rect, uint16_t flags, POINT centre);

    // Clip region of the device context, in device coordinates.
    bool ClipRect(const RECT& rect);
    bool ExcludeRect(const RECT& rect);
    // The device context's viewport origin; false without a context.
    bool SetOrigin(POINT origin);
    bool GetOrigin(POINT* origin) const;

    // Region recording: while open, the closed shapes add themselves to the
    // region instead of drawing.
    int OpenRegion();
    // Hands back the recorded region (the caller owns it) and stops recording.
    int CloseRegion(HRGN* region);
    bool IsRecordingRegion() const { return recording_; }
    // Unites a shape with the recorded region; takes the shape's ownership.
    void RecordShape(HRGN shape);

    // Turns the working state into the selected brush (kFill), pen (kFrame)
    // and raster operation.
    void ApplyPenAndBrush(uint32_t flags);
    // Selects the pattern of `kind` painted in `color` (the fill colour of a
    // fill or the pen colour of a pattern pen).
    void SelectPatternBrush(int32_t kind, const VColor& color);
    // Selects a brush; the port deletes it when it is replaced if it made it.
    void SelectBrush(HBRUSH brush, bool madeByPort);
    void SelectPen(HPEN pen, bool madeByPort);
    // A solid brush or pen of the port's own, the one made last when it has
    // the same colour (and width).
    void SelectSolidBrush(COLORREF color);
    void SelectSolidPen(int width, COLORREF color);
    static int RasterOpFor(int32_t penMode);

    // A font the port made; deleted when replaced and at the end of the pass.
    void AdoptFont(HFONT font);
    HFONT CreatedFont() const { return createdFont_; }

    // Printer scaling: one document unit becomes 1/72 inch on paper.
    static DeviceMetrics ReadDeviceMetrics(HDC dc);
    void SetUpPrinterScaling(const DeviceMetrics& metrics);

    PortScratchBuffer& PointBuffer() { return pointBuffer_; }
    PortScratchBuffer& TextBuffer() { return textBuffer_; }

    // ---- Shapes (document coordinates); false when nothing could be drawn ----
    // While a region is recorded, rectangles, ovals, rounded rectangles and
    // polygons add their mapped device shape to it instead of drawing.
    bool DrawRect(const VRect& rect);
    bool DrawRectWith(const VRect& rect, const VColor& penColor, const VColor& fillColor, int32_t penKind,
                      int32_t fillKind, int32_t penWidth);
    bool DrawOval(const VRect& rect);
    bool DrawOvalWith(const VRect& rect, const VColor& penColor, const VColor& fillColor, int32_t penKind,
                      int32_t fillKind, int32_t penWidth);
    bool DrawRoundRect(const VRect& rect);
    // Closed, filled and framed; with 2 points or fewer a polyline.
    bool DrawPolygon(const VPoint* points, int count);
    // An open line with its arrowheads.
    bool DrawPolyline(const VPoint* points, int count);
    bool DrawPolylineWith(const VPoint* points, int count, const VColor& penColor, int32_t penKind,
                          int32_t penWidth, int32_t beginArrow, int32_t insideArrow, int32_t endArrow,
                          int32_t lineStyle);
    // Pen mode 14, black pen of width 1, black fill unless hollow is 1:
    // drawing it twice leaves the screen as it was.
    bool DrawXorRect(const VRect& rect, int hollow);

    // For callers that map their own points: device points (x = h, y = v)
    // with origin offset and zoom applied but not yet turned. They draw with
    // the working state as it stands and leave the given points unchanged.
    bool DrawPolygonPoints(const POINT* points, int count, uint32_t flags);
    bool DrawPolylinePoints(const POINT* points, int count);
    // Strokes device points that are already turned, with the working state.
    // The points are pulled back under arrowheads while drawing and restored.
    bool StrokePolyline(POINT* points, int count, bool lineEnds, bool close);

    // ---- Arrowheads (device coordinates) ----
    // The heads of one segment: at p0 style a (else b), at p1 style d (else c);
    // a style above 1 draws.
    void DrawLineEnds(POINT p0, POINT p1, int32_t a, int32_t b, int32_t c, int32_t d);
    // One head with its tip at (tipX, tipY), lying towards (otherX, otherY).
    void DrawArrowhead(int tipX, int tipY, int otherX, int otherY, int32_t penWidth, int32_t style);
    // Pulls the first (end 0) or last (end 1) point back under a head.
    void ShortenForArrow(POINT* points, int count, int32_t style, int end) const;
    // The head size for a line of device pen width `penWidth` at the zoom.
    double ArrowheadSize(int32_t penWidth) const;

    // ---- Text ----
    // One line filling the width of `rect`, on `baseline` (document units).
    bool DrawTextLine(const char* text, int length, const VRect& rect, int16_t baseline);
    bool DrawTextLineWith(const char* text, int length, const VRect& rect, int16_t baseline, int32_t font,
                          int32_t size, int32_t style, const VColor& color, int32_t alignment);
    // Text whose reference point (its top, aligned by the alignment) is `point`.
    bool DrawTextAt(const char* text, int length, VPoint point, const VPortTextStyle& style);
    bool DrawTextAtWith(const char* text, int length, VPoint point, int32_t font, int32_t size, int32_t style,
                        const VColor& color, int32_t alignment);
    bool DrawWrappedText(const char* text, int length, const VRect& rect);
    bool DrawWrappedTextWith(const char* text, int length, const VRect& rect, int32_t font, int32_t size,
                             int32_t style, const VColor& color, int32_t alignment);
    // Extent at the document size (v = height, h = width); the zoom does not apply.
    VPoint MeasureText(const char* text, int length);
    VPoint MeasureTextIn(const char* text, int length, const VPortTextStyle& style);
    VPoint MeasureTextWith(const char* text, int length, int32_t font, int32_t size, int32_t style,
                           const VColor& color);
    // Where the character at `index` starts when the line is stretched or
    // squeezed to `targetWidth`.
    int32_t GetJustifiedCharOffset(const char* text, int length, int index, int32_t targetWidth, int32_t font,
                                   int32_t size, int32_t style);
    // Makes and selects the font into both contexts; the drawing context gets
    // the alignment and the colour.
    void SelectTextFont(int32_t font, int32_t size, int32_t style, const VColor& color, int32_t alignment);

private:
    enum ShapeKind { kRectShape, kOvalShape, kRoundRectShape };
    bool DrawShape(ShapeKind kind, const VRect& rect);
    void PaintShape(ShapeKind kind, const RECT& r, int corner);
    int CornerDiameter(const RECT& r) const;
    // The caller's device points turned with the port's rotation, in the
    // locked point buffer (unlock it when done); null when it cannot hold them.
    POINT* LockTurnedPoints(const POINT* points, int count);
    void FillPolygonDevice(const POINT* points, int count, int depth);
    void StrokeDashed(const POINT* points, int count, bool close);
    void StrokeSegments(const POINT* points, int count, bool close);
    void PaintThickSegment(POINT a, POINT b, int width);
    void DrawHeads(const POINT* points, int count, bool segmentBySegment);
    void DrawHeadShape(double tipX, double tipY, double ux, double uy, double s, bool axial, int32_t style,
                       int32_t penWidth);
    void StrokeHeadLine(POINT a, POINT b, int width);
    void FillHeadPolygon(const POINT* points, int count, int outlineWidth); // -1: no outline
    void DrawHeadCircle(const RECT& box, int fill, int width);
    int32_t FontWidthPercent(int32_t font) const;
    int32_t FontHeightPercent(int32_t font) const;
    VPoint MeasureSelected(const char* text, int length, int32_t font);
    int32_t MeasureRun(HDC dc, const char* text, int length, int32_t widthPercent);
    bool PlaceTextLine(const char* text, int length, const VRect& rect, int16_t baseline);
    void Reset();
    void LoadStateFromDC();
    void ReleaseGdiObjects();
    void DeleteRegion();

    VPortState current_;
    VPortState working_;
    bool recording_ = false;
    HRGN region_ = nullptr; // null until a shape is recorded
    uint16_t zoom_ = 100;
    VPoint origin_;
    PortScratchBuffer pointBuffer_;
    VRect visibleRect_;
    bool visibleRectSet_ = false;
    bool printing_ = false;
    bool onScreen_ = true;
    bool drawsIntoMetafile_ = false;
    POINT deviceCentre_ = {0, 0};
    VPoint documentCentre_;
    uint16_t rotation_ = 0;
    HDC dc_ = nullptr;
    HDC measureDC_ = nullptr;
    HFONT createdFont_ = nullptr;
    HBRUSH createdBrush_ = nullptr;
    HPEN createdPen_ = nullptr;
    // Solid brushes and pens made for earlier shapes, kept until the drawing
    // ends: making, selecting and deleting a brush and a pen for every shape
    // costs more than most shapes, and a shape and its line or arrowhead
    // take turns with two or three of them. The newest replaces the oldest.
    static constexpr int kKeptObjects = 4;
    struct KeptBrush {
        HBRUSH brush = nullptr;
        COLORREF color = CLR_INVALID;
    };
    struct KeptPen {
        HPEN pen = nullptr;
        COLORREF color = CLR_INVALID;
        int width = 0;
    };
    KeptBrush keptBrushes_[kKeptObjects];
    KeptPen keptPens_[kKeptObjects];
    int nextKeptBrush_ = 0;
    int nextKeptPen_ = 0;
    PortScratchBuffer textBuffer_;
    int32_t fontScaling_ = 0;
};
