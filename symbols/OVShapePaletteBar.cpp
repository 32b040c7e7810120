/*
 * Draws a control bar of tool cells, colour wells and the document's shapes, and turns mouse
 * presses, menu picks and routed commands into a current tool or a change to the shape table.
 * Painting and hit testing both read the cells from layout_, so Relayout has to follow a change of
 * size, document or shape count. Mouse tracking previews a tool through SetCurrent;
 * NotifyToolChanged then records the final choice in the document's defaults and posts a command.
 * Table positions count from 1, and 0 means not found.
 */
#include "symbols/OVShapePaletteBar.h"

#include "foundation/imgPort.h"
#include "framework/CFrameWnd.h"
#include "framework/CWinApp.h"
#include "framework/ModalSeam.h"
#include "framework/AfxMessageBox.h"
#include "model/OVDrawing.h"
#include "model/OVDrawingWindow.h"
#include "model/OVDocDefaults.h"
#include "model/OVDocument.h"
#include "commands/OVShapeNameDlg.h"
#include "storage/OVObjectCopy.h"
#include "symbols/CSEWPanelBar.h"
#include "symbols/OVShapeArray.h"

#include <algorithm>
#include <new>
#include <cstdio>
#include <cstring>

namespace {

// One handler serves all palette bars. As a local static it is built on first use, so
// SetWellHandler can be called before a bar exists.
OVShapePaletteBar::WellHandler& WellPressHandler()
{
    static OVShapePaletteBar::WellHandler handler;
    return handler;
}

// A bitmap resource of the program, deleted when it goes.
class LoadedBitmap {
public:
    explicit LoadedBitmap(const char* name) : bitmap_(::LoadBitmapA(::GetModuleHandleA(nullptr), name)) {}
    ~LoadedBitmap()
    {
        if (bitmap_)
            ::DeleteObject(bitmap_);
    }
    // Not copyable, because two owners of one handle would both delete it.
    LoadedBitmap(const LoadedBitmap&) = delete;
    LoadedBitmap& operator=(const LoadedBitmap&) = delete;
    HBITMAP get() const { return bitmap_; }

private:
    HBITMAP bitmap_;
};

// Copies a part of a bitmap resource to (x, y); a missing bitmap leaves a
// raised grey face, so the palette works without its pictures.
void CopyBitmap(HDC dc, const char* name, int sourceX, int x, int y, int width, int height)
{
    LoadedBitmap bitmap(name);
    if (!bitmap.get()) {
        RECT cell = {x, y, x + width, y + height};
        ::FillRect(dc, &cell, ::GetSysColorBrush(COLOR_BTNFACE));
        ::DrawEdge(dc, &cell, EDGE_RAISED, BF_RECT);
        return;
    }
    // A bitmap can be blitted only from a device context it is selected into. The old object goes
    // back before the context is deleted, which leaves the bitmap free for LoadedBitmap to delete.
    HDC memory = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(memory, bitmap.get());
    ::BitBlt(dc, x, y, width, height, memory, sourceX, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
}

// Draws the left and top edges with one pen, then the right and bottom edges with the other, going
// on from the point where the first pen stopped. A sunken bevel swaps the two pens. The old pen is
// selected again at the end, since a pen must not be deleted while a context holds it.
void Bevel(HDC dc, const RECT& r, bool sunken)
{
    HPEN light = ::CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HPEN dark = ::CreatePen(PS_SOLID, 1, RGB(0x80, 0x80, 0x80));
    HGDIOBJ old = ::SelectObject(dc, sunken ? dark : light);
    ::MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    ::LineTo(dc, r.left, r.top);
    ::LineTo(dc, r.right - 1, r.top);
    ::SelectObject(dc, sunken ? light : dark);
    ::LineTo(dc, r.right - 1, r.bottom - 1);
    ::LineTo(dc, r.left, r.bottom - 1);
    ::SelectObject(dc, old);
    ::DeleteObject(light);
    ::DeleteObject(dark);
}

// Which picture shows a tool row with one tool pressed: "PALROW1A".."D".
std::string RowBitmap(int row, int32_t current)
{
    // The tools stand in the order of the cells, which is not the order of their ids: tool 2 is
    // the second cell and tool 1 the third.
    static const int32_t kRow1[4] = {0, 2, 1, 6};
    static const int32_t kRow2[4] = {8, 9, 10, 7};
    const int32_t* tools = row == 1 ? kRow1 : kRow2;
    std::string name = row == 1 ? "PALROW1" : "PALROW2";
    // With tool 9 current, row 2 gives "PALROW2B". Row 1 has no match and stays "PALROW1", the
    // picture with nothing pressed.
    for (int i = 0; i < 4; ++i)
        if (tools[i] == current)
            name += char('A' + i);
    return name;
}

const char* const kWellBitmaps[4] = {"PALFILL", "PALPEN", "PALTEXT", "PALSHAD"};

// The menu texts are strings 35570.. in this order.
int MenuTextIndex(UINT id)
{
    static const UINT kOrder[] = {50901, 32009, 50903, 32118, 50910, 50906, 50907, 50908, 50909};
    // The index is added to 35570: id 32118 is at index 3 and so takes string 35573. An id outside
    // the table gets index 0, the text of the first entry.
    for (int i = 0; i < 9; ++i)
        if (kOrder[i] == id)
            return i;
    return 0;
}

} // namespace

OVShapePaletteBar::OVShapePaletteBar()
{
    // A colour of kind kNone makes DrawWellSwatch draw nothing, so the wells stay empty until
    // AttachDocument or SetColorWell fills them.
    for (Well& well : wells_)
        well.color = VColor(VColor::kNone, 0, 0, 0);
}

OVShapePaletteBar::~OVShapePaletteBar()
{
    // The pointer is cleared only if it is still this bar, so destroying an old bar does not
    // unhook a palette installed after it.
    if (OVShapeArray::GetPalette() == this)
        OVShapeArray::SetPalette(nullptr);
}

void OVShapePaletteBar::SetWellHandler(WellHandler handler) { WellPressHandler() = std::move(handler); }

bool OVShapePaletteBar::Create(CWnd* parent, UINT id)
{
    // A bar that already has a window is refused, so a second call cannot replace it.
    if (!parent || !parent->m_hWnd || m_hWnd)
        return false;
    m_dwStyle = CBRS_LEFT | CBRS_SIZE_DYNAMIC | CBRS_TOOLTIPS;
    // CS_DBLCLKS is what makes Windows send WM_LBUTTONDBLCLK, on which WindowProc relies to open a
    // shape. The 1 added to COLOR_BTNFACE is the Windows convention for a system colour given as a
    // class brush.
    const char* windowClass =
        RegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    if (!CreateEx(0, windowClass, "Shape Palette", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0, parent->m_hWnd,
                  reinterpret_cast<HMENU>(UINT_PTR(id))))
        return false;
    AttachToFrame(dynamic_cast<CFrameWnd*>(parent) ? static_cast<CFrameWnd*>(parent) : parent->GetParentFrame());
    // Installed last, so the shape table never gets a palette whose window could not be created.
    OVShapeArray::SetPalette(this);
    return true;
}

int OVShapePaletteBar::ShapeCount() const
{
    OVShapeArray* shapes = document_ ? document_->GetShapeArray() : nullptr;
    return shapes ? int(shapes->GetCount()) : 0;
}

// Works out the cells again from the client size, the presence of a document and the number of
// shapes. Before the window exists the client is an empty rectangle.
void OVShapePaletteBar::Relayout()
{
    RECT client = {0, 0, 0, 0};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &client);
    layout_.Layout(client, document_ != nullptr, ShapeCount());
}

void OVShapePaletteBar::AttachDocument(OVDocument* document)
{
    // Attaching the same document again keeps the scroll position and the current tool; another
    // document, or null, resets both.
    if (document == document_)
        return;
    document_ = document;
    layout_.scrollState = 0;
    layout_.firstVisible = 1;
    currentTool_ = 0;
    OVDocDefaults* defaults = document ? document->GetDefaults() : nullptr;
    if (defaults) {
        wells_[0] = {defaults->fillColor, defaults->fillKind};
        wells_[1] = {defaults->penColor, defaults->penKind};
        // The text well has a colour but no pattern, so its pattern is held as -1.
        wells_[2] = {defaults->textColor, -1};
        wells_[3] = {defaults->shadowColor, defaults->shadowStyle};
        // Written directly and not through NotifyToolChanged, so attaching a document posts no
        // tool command.
        defaults->paletteTool = 0;
    } else {
        for (Well& well : wells_)
            well = {VColor(VColor::kNone, 0, 0, 0), -1};
    }
    RedrawAll();
}

// Takes wells 1 to 4, in the order fill, pen, text, shadow, and ignores other numbers. The pattern
// is ignored for well 3. Nothing is repainted when neither value changes.
void OVShapePaletteBar::SetColorWell(int well, const VColor& color, int32_t pattern)
{
    if (well < 1 || well > 4)
        return;
    Well& w = wells_[well - 1];
    // The colours are compared byte by byte, so a difference in any field counts. At worst this
    // repaints a well that looks the same.
    const bool colourChanged = std::memcmp(&w.color, &color, sizeof color) != 0;
    const bool patternChanged = well != 3 && w.pattern != pattern;
    if (!colourChanged && !patternChanged)
        return;
    w.color = color;
    if (well != 3)
        w.pattern = pattern;
    InvalidateTool(OVPaletteLayout::kFillWell + well - 1);
}

// Returns the well number counted from 1, or 0 when the id is not a well; kFillWell gives 1.
// Either output pointer may be null, as in OnButtonDown, which asks for the number alone.
int OVShapePaletteBar::GetWell(int32_t id, VColor* color, int32_t* pattern) const
{
    if (!OVPaletteLayout::IsWell(id))
        return 0;
    const int well = int(id - OVPaletteLayout::kFillWell) + 1;
    if (color)
        *color = wells_[well - 1].color;
    if (pattern)
        *pattern = well == 3 ? -1 : wells_[well - 1].pattern;
    return well;
}

// Turns an id into the index that layout_ uses. Fixed cells come below kCells, and a shape at
// table position 3 becomes kCells + 3. A shape that is not in the table, or has no document, gives
// -1.
int OVShapePaletteBar::ToolIndex(int32_t id) const
{
    if (id >= OVPaletteLayout::kFirstShapeId) {
        OVShapeArray* shapes = document_ ? document_->GetShapeArray() : nullptr;
        const uint32_t position = shapes ? shapes->FindShape(id) : 0;
        return position ? OVPaletteLayout::kCells + int(position) : -1;
    }
    return OVPaletteLayout::CellIndexOf(id);
}

bool OVShapePaletteBar::ToolRect(int32_t id, RECT* rect) const { return layout_.ToolRect(ToolIndex(id), rect); }

// The reverse of ToolIndex: index kCells + 3 gives the shape at table position 3. A miss returns
// -1 and not 0, because 0 is itself a tool id.
int32_t OVShapePaletteBar::HitTest(int x, int y, RECT* rect) const
{
    RECT scratch;
    const int index = layout_.HitIndex(x, y, rect ? rect : &scratch);
    if (index < 0)
        return -1;
    if (index < OVPaletteLayout::kCells)
        return OVPaletteLayout::kCellIds[index];
    OVShapeArray* shapes = document_ ? document_->GetShapeArray() : nullptr;
    const int32_t id = shapes ? shapes->GetShapeAt(uint32_t(index - OVPaletteLayout::kCells)) : 0;
    // An index that leads to no shape gives an id below kFirstShapeId, which is reported as a
    // miss.
    return id >= OVPaletteLayout::kFirstShapeId ? id : -1;
}

void OVShapePaletteBar::InvalidateTool(int32_t id)
{
    RECT rect;
    // Repaints without erasing to avoid flicker, so the drawing code has to cover whatever the
    // cell showed before.
    if (m_hWnd && ToolRect(id, &rect))
        ::InvalidateRect(m_hWnd, &rect, FALSE);
}

void OVShapePaletteBar::RedrawAll()
{
    // The layout comes first, since the shape count may have changed. The whole client is then
    // erased, which also clears cells that are no longer in use.
    Relayout();
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void OVShapePaletteBar::RedrawShape(int32_t shapeId) { InvalidateTool(shapeId); }

// Records the tool in the document's defaults first, so the value is in place when the command
// arrives. The defaults are updated even if the program has no main window; only the command is
// then left out.
void OVShapePaletteBar::NotifyToolChanged(int32_t id)
{
    if (document_)
        if (OVDocDefaults* defaults = document_->GetDefaults())
            defaults->paletteTool = id;
    CWinApp* app = AfxGetApp();
    if (!app || !app->m_pMainWnd || !app->m_pMainWnd->m_hWnd)
        return;
    // The command goes to the window with the focus, or to the main window if there is none. It is
    // posted and not sent, so it is handled after the present message is finished.
    HWND target = ::GetFocus();
    if (!target)
        target = app->m_pMainWnd->m_hWnd;
    ::PostMessageA(target, WM_COMMAND, kToolChangedCommand, 0);
}

// Changes the highlighted cell without telling the document. Callers that make the choice final
// must also call NotifyToolChanged. The old cell is invalidated as well as the new one, to remove
// its highlight.
void OVShapePaletteBar::SetCurrent(int32_t id)
{
    if (id == currentTool_)
        return;
    InvalidateTool(currentTool_);
    currentTool_ = id;
    InvalidateTool(currentTool_);
}

// Makes a tool current and announces it, even if it was current already. A shape is also scrolled
// into view, which SetCurrent does not do.
void OVShapePaletteBar::SelectTool(int32_t id)
{
    const int32_t old = currentTool_;
    currentTool_ = id;
    NotifyToolChanged(id);
    InvalidateTool(old);
    if (id >= OVPaletteLayout::kFirstShapeId && document_) {
        const int index = ToolIndex(id);
        // ScrollToShow takes a table position, so kCells is subtracted again. If it scrolls, every
        // visible cell may hold another shape and the whole bar is redrawn; otherwise the old and
        // new cells are enough.
        if (index > OVPaletteLayout::kCells && layout_.ScrollToShow(index - OVPaletteLayout::kCells)) {
            RedrawAll();
            return;
        }
    }
    InvalidateTool(id);
}

// Stores the floating size alone, so the size of a docked bar does not reach the profile.
void OVShapePaletteBar::SaveSize(const char* section) const
{
    if (CWinApp* app = AfxGetApp()) {
        app->WriteProfileInt(section, "Bar_cx", sizing_.floating.cx);
        app->WriteProfileInt(section, "Bar_cy", sizing_.floating.cy);
    }
}

void OVShapePaletteBar::LoadSize(const char* section)
{
    if (CWinApp* app = AfxGetApp()) {
        // The size already held is the default, so a profile without these entries leaves it as it
        // is. The bar's present size then starts out equal to the floating one.
        sizing_.floating.cx = int(app->GetProfileInt(section, "Bar_cx", sizing_.floating.cx));
        sizing_.floating.cy = int(app->GetProfileInt(section, "Bar_cy", sizing_.floating.cy));
        sizing_.size = sizing_.floating;
    }
}

SIZE OVShapePaletteBar::CalcDynamicLayout(int length, DWORD mode)
{
    SIZE frameClient = {::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    CWinApp* app = AfxGetApp();
    // The limit for the bar is the client area of the main window's first child. Without a main
    // window or a child the screen size stands in.
    if (HWND main = app && app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : nullptr)
        if (HWND child = ::GetWindow(main, GW_CHILD)) {
            RECT r;
            ::GetClientRect(child, &r);
            frameClient = {r.right - r.left, r.bottom - r.top};
        }
    return sizing_.Calc(length, mode, frameClient);
}

SIZE OVShapePaletteBar::CalcFixedLayout(bool stretch, bool horizontal)
{
    if (IsFloating())
        return sizing_.floating;
    // No LM_COMMIT is passed, so asking for the docked size does not commit it as the floating
    // size.
    SIZE size = CalcDynamicLayout(0, horizontal ? (LM_HORZDOCK | LM_HORZ) : LM_VERTDOCK);
    // Stretching affects the side along the dock: the width of a horizontal bar or the height of a
    // vertical one. The other side keeps its computed value.
    if (stretch) {
        if (horizontal)
            size.cx = 32767;
        else
            size.cy = 32767;
    }
    return size;
}

// A new size may change how many shapes fit, so scrolling starts again at position 1. The tool
// goes back to 0, announced only if another one was current. The bar's own size is worked out
// later, in the next OnPaint.
void OVShapePaletteBar::OnSize(UINT type, int width, int height)
{
    CControlBar::OnSize(type, width, height);
    layoutStale_ = true;
    layout_.firstVisible = 1;
    const bool changed = currentTool_ != 0;
    currentTool_ = 0;
    if (changed)
        NotifyToolChanged(0);
    RedrawAll();
}

bool OVShapePaletteBar::OnEraseBkgnd(HDC dc)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    return true;
}

void OVShapePaletteBar::OnPaint()
{
    if (layoutStale_) {
        // The size for the bar's present place. Docked, it is not committed
        // as the floating size, which the profile keeps for the next float.
        layoutStale_ = false;
        RECT client = {0, 0, 0, 0};
        ::GetClientRect(m_hWnd, &client);
        // Called for its effect on sizing_; the returned size is not used. A bar docked upright
        // passes its height with LM_VERTDOCK, a horizontal one its width with LM_HORZDOCK and
        // LM_HORZ.
        CalcDynamicLayout(IsHorizontal() ? client.right : client.bottom,
                          IsFloating() && (m_dwStyle & CBRS_SIZE_DYNAMIC) ? (LM_COMMIT | LM_MRUWIDTH | LM_HORZ)
                          : IsHorizontal()                                ? (LM_HORZDOCK | LM_HORZ)
                                                                          : LM_VERTDOCK);
    }
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    // Laid out at every paint, so the cells match the client size and shape count of this moment.
    Relayout();
    Paint(dc);
    ::EndPaint(m_hWnd, &paint);
}

void OVShapePaletteBar::Paint(HDC dc)
{
    DrawTools(dc);
    // DrawShapes uses document_ without a test of its own and depends on this one.
    if (document_) {
        DrawShapes(dc);
        DrawScrollStrip(dc);
    }
}

void OVShapePaletteBar::DrawTools(HDC dc)
{
    for (int g = 0; g < layout_.groupCount; ++g) {
        const OVPaletteLayout::Group& group = layout_.groups[g];
        const int first = group.firstCell;
        const int width = group.rect.right - group.rect.left;
        // A row picture holds four cells over 92 pixels. When a narrow bar splits the row, the
        // group starting at cell 2 or 6 is 46 wide and takes the right half, from x = 46.
        const int sourceX = (first % 4 == 2 && width == 46) ? 46 : 0;
        if (first < 8) {
            CopyBitmap(dc, RowBitmap(first < 4 ? 1 : 2, currentTool_).c_str(), sourceX, group.rect.left, group.rect.top,
                       width, OVPaletteLayout::kCellHeight);
        } else {
            // A well group holds two wells of 46, or one in class 1.
            const int firstWell = (first - 8) / 2;
            for (int w = 0; w < width / 46; ++w) {
                const int x = group.rect.left + 46 * w;
                CopyBitmap(dc, kWellBitmaps[firstWell + w], 0, x, group.rect.top, 46, OVPaletteLayout::kCellHeight);
                DrawWellSwatch(dc, firstWell + w + 1, x, group.rect.top);
            }
        }
    }
}

// Paints the colour over the well's picture. Nothing is drawn for a colour of another kind than
// kColor, or for a negative pattern in a well other than text. Fill and pen pass their own pattern
// on, while text and shadow use fill kind 3.
void OVShapePaletteBar::DrawWellSwatch(HDC dc, int well, int x, int y)
{
    const Well& w = wells_[well - 1];
    if (w.color.kind != VColor::kColor)
        return;
    int32_t fillKind = w.pattern;
    if (well == 3)
        fillKind = 3;
    else if (w.pattern < 0)
        return;
    else if (well == 4)
        fillKind = 3;
    imgPort port;
    port.BeginDraw(dc);
    // VRect takes top, left, bottom, right. The swatch is 15 pixels square, 25 to the right of the
    // well's corner and 4 below it.
    port.DrawRectWith(VRect(int16_t(y + 4), int16_t(x + 25), int16_t(y + 19), int16_t(x + 40)), VColor(0, 0, 0, 0), w.color,
                      1, fillKind, 1);
    port.EndDraw();
}

void OVShapePaletteBar::DrawShapes(HDC dc)
{
    OVShapeArray* shapes = document_->GetShapeArray();
    if (!shapes || !layout_.showsShapes)
        return;
    imgPort port;
    port.BeginDraw(dc);
    // Cells fill downwards and then to the right. With 3 rows, p = 4 lands in column 1, row 1,
    // both counted from 0; with firstVisible at 1 it shows table position 5. The layout must give
    // at least one row whenever shapesDrawn is above 0, as rows is a divisor here.
    for (int p = 0; p < layout_.shapesDrawn; ++p) {
        const int position = layout_.firstVisible + p;
        const int32_t id = shapes->GetShapeAt(uint32_t(position));
        const int x = layout_.shapeArea.left + (p / layout_.rows) * OVPaletteLayout::kShapeWidth;
        const int y = layout_.shapeArea.top + (p % layout_.rows) * OVPaletteLayout::kShapeHeight;
        const RECT frame = {x + 6, y + 6, x + 40, y + 38};
        const bool current = id == currentTool_;
        // Cells are redrawn without erasing: clear what a current frame left.
        RECT outer = {frame.left - 1, frame.top - 1, frame.right + 1, frame.bottom + 1};
        ::FillRect(dc, &outer, current ? static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)) : ::GetSysColorBrush(COLOR_BTNFACE));
        // The current shape gets a white face inside a black edge one pixel wide, left by the
        // outer rectangle, and its bevel is sunken.
        if (current)
            ::FillRect(dc, &frame, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        Bevel(dc, frame, current);
        shapes->DrawShapeIcon(&port, id, VRect(int16_t(y + 8), int16_t(x + 8), int16_t(y + 36), int16_t(x + 38)));
    }
    port.EndDraw();
}

void OVShapePaletteBar::DrawScrollStrip(HDC dc)
{
    const RECT& c = layout_.client;
    // The rectangle reaches one pixel past the left, right and bottom of the client, so of its
    // outline only the top line shows.
    RECT strip = {c.left - 1, c.bottom - 16, c.right + 1, c.bottom + 1};
    HBRUSH fill = ::CreateSolidBrush(RGB(0xC0, 0xC0, 0xC0));
    HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(0x80, 0x80, 0x80));
    HGDIOBJ oldBrush = ::SelectObject(dc, fill);
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    ::Rectangle(dc, strip.left, strip.top, strip.right, strip.bottom);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(fill);
    ::DeleteObject(pen);
    // Bit 1 of scrollState picks the left arrow's picture and bit 2 the right one's; a clear bit
    // takes the picture ending in _D. At state 1 the left arrow is plain and the right one has the
    // _D picture.
    CopyBitmap(dc, (layout_.scrollState & 1) ? "SCROLL_LEFT" : "SCROLL_LEFT_D", 0, c.left, c.bottom - 16, 16, 16);
    CopyBitmap(dc, (layout_.scrollState & 2) ? "SCROLL_RIGHT" : "SCROLL_RIGHT_D", 0, c.right - 16, c.bottom - 16, 16, 16);
    // The thumb's position counts from the right edge of the left arrow, which is 16 pixels wide.
    CopyBitmap(dc, "SCROLL_THUMB", 0, c.left + 16 + layout_.ThumbPosition(), c.bottom - 16, 16, 16);
}

// The bar can be dragged by its empty parts: not by a cell, and not by the scroll strip, which
// exists only with a document.
bool OVShapePaletteBar::IsDragPoint(POINT point) const
{
    RECT r;
    if (HitTest(point.x, point.y, &r) != -1)
        return false;
    return !(document_ && point.y > layout_.client.bottom - 16);
}

// Returns true when the press belongs to the strip, even if nothing moved, so the caller does not
// treat it as a press on empty space. A real scroll also drops the current tool and announces 0.
bool OVShapePaletteBar::ScrollClick(POINT point)
{
    if (!document_)
        return false;
    bool moved = false;
    if (!layout_.ScrollClick(point.x, point.y, &moved))
        return false;
    pressedTool_ = previousTool_ = -1;
    if (moved) {
        InvalidateTool(currentTool_);
        currentTool_ = 0;
        NotifyToolChanged(0);
        RedrawAll();
    }
    return true;
}

// Returns true when the press is used up here. False lets WindowProc hand it to CControlBar.
bool OVShapePaletteBar::OnButtonDown(POINT point)
{
    RECT cell;
    const int32_t id = HitTest(point.x, point.y, &cell);
    if (id == -1) {
        if (ScrollClick(point))
            return true;
        return false;
    }
    if (OVPaletteLayout::IsWell(id)) {
        if (document_ && WellPressHandler()) {
            // The handler gets the cell in screen coordinates. MapWindowPoints converts both
            // corners of the rectangle at once, hence the count of 2.
            RECT screen = cell;
            ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&screen), 2);
            const int well = GetWell(id, nullptr, nullptr);
            WellPressHandler()(document_, well, screen, wells_[well - 1]);
        }
        // A press on a well is used up even without a document or handler, and it never changes
        // the current tool.
        return true;
    }
    if (id == currentTool_)
        return true;
    ::SetCapture(m_hWnd);
    // Tracking starts here. previousTool_ is what the bar returns to if the pointer leaves the
    // cell, and released_ = false sends the moves and the button release to the tracking code. The
    // document hears nothing yet.
    pressedTool_ = id;
    previousTool_ = currentTool_;
    released_ = false;
    SetCurrent(id);
    return true;
}

// Shows the pressed tool while the pointer is over its cell and the previous one elsewhere, as a
// push button does. Without a pressed tool it does nothing.
void OVShapePaletteBar::OnMouseMoveTracking(POINT point)
{
    if (pressedTool_ == -1)
        return;
    RECT cell;
    const bool over = HitTest(point.x, point.y, &cell) == pressedTool_;
    SetCurrent(over ? pressedTool_ : previousTool_);
}

void OVShapePaletteBar::OnButtonUp(POINT point)
{
    // Must be set before ReleaseCapture, which sends WM_CAPTURECHANGED at once. With released_
    // still false, that handler would restore the previous tool and the choice would be lost.
    released_ = true;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    OnMouseMoveTracking(point);
    // Releasing outside the pressed cell has put the previous tool back, so nothing changed and
    // nothing is announced.
    const bool changed = currentTool_ != previousTool_;
    pressedTool_ = previousTool_ = -1;
    if (changed)
        NotifyToolChanged(currentTool_);
}

LRESULT OVShapePaletteBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The casts to short keep the sign: under capture the pointer can be left of or above the
    // window, where coordinates are negative.
    const POINT point = {short(LOWORD(lParam)), short(HIWORD(lParam))};
    switch (message) {
    case WM_LBUTTONDOWN:
        if (OnButtonDown(point))
            return 0;
        break;
    case WM_MOUSEMOVE:
        if (!released_) {
            OnMouseMoveTracking(point);
            return 0;
        }
        {
            // The status line names the tool under the pointer, as its tip does.
            CToolTipCtrl::Tool tool;
            const int32_t id = OnToolHitTest(point, &tool);
            // The text is set only when the pointer reaches another tool, not at every move. An id
            // of -1 brings back the idle message.
            if (id != hoverTool_) {
                hoverTool_ = id;
                if (CFrameWnd* frame = GetDockingFrame()) {
                    if (id == -1) {
                        frame->SetMessageText(AFX_IDS_IDLEMESSAGE);
                    } else {
                        char text[256];
                        // The string resource is the format and the tool's name its argument. A
                        // text that is too long is cut to fit the buffer.
                        std::snprintf(text, sizeof text, AfxLoadString(35569).c_str(), tool.text.c_str());
                        frame->SetMessageText(text);
                    }
                }
            }
        }
        break;
    case WM_LBUTTONUP:
        if (!released_) {
            OnButtonUp(point);
            return 0;
        }
        break;
    case WM_LBUTTONDBLCLK: {
        // The second press of two quick clicks: on the scroll strip it
        // scrolls again, as any press there does.
        RECT cell;
        const int32_t id = HitTest(point.x, point.y, &cell);
        if (id == -1) {
            ScrollClick(point);
        } else if (id >= OVPaletteLayout::kFirstShapeId) {
            // The first click made the shape current. It is dropped again before its editor opens.
            SelectTool(0);
            OpenShapeEditor(id);
        } else if (id != -1) {
            // Windows sends the double-click message in place of the second WM_LBUTTONDOWN, so
            // fixed cells and wells must be given their press here.
            OnButtonDown(point);
        }
        return 0;
    }
    case WM_RBUTTONDOWN:
        OnContextMenu(point);
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the capture in the middle of a press. The previous tool comes back
        // without an announcement, since none was made for the preview.
        if (!released_ && reinterpret_cast<HWND>(lParam) != m_hWnd) {
            released_ = true;
            SetCurrent(previousTool_);
            pressedTool_ = previousTool_ = -1;
        }
        break;
    default:
        break;
    }
    return CControlBar::WindowProc(message, wParam, lParam);
}

void OVShapePaletteBar::OpenShapeEditor(int32_t id)
{
    OVShapeArray* shapes = document_ ? document_->GetShapeArray() : nullptr;
    OVDrawing* drawing = id >= OVPaletteLayout::kFirstShapeId && shapes ? shapes->GetShapeDrawing(id) : nullptr;
    // A drawing can be found only through a document, so document_ needs no test of its own after
    // the first condition.
    if (!drawing || document_->IsInPlaceActive())
        return;
    // A shape that is already open gets no second window: its frame is restored if minimised and
    // brought to the front.
    if (OVDrawingWindow* open = drawing->FindWindow(false)) {
        if (HWND frame = open->GetParentFrameHandle()) {
            if (::IsIconic(frame))
                ::ShowWindow(frame, SW_RESTORE);
            ::BringWindowToTop(frame);
        }
        return;
    }
    HWND frameWindow = nullptr;
    OVDrawingWindow* view = drawing->ShowWindow(&frameWindow);
    // FromHandlePermanent makes no temporary wrapper, and the cast gives null for a window that is
    // not a frame, so one test below covers both.
    auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(frameWindow));
    if (!view || !frame)
        return;
    if (!CSEWPanelBar::FromFrame(frame)) {
        auto* panel = new (std::nothrow) CSEWPanelBar;
        // The panel is deleted here only if it could not be created in the frame; otherwise it
        // stays with the frame.
        if (panel && !panel->CreateIn(frame))
            delete panel;
    }
    const OVDocDefaults* defaults = document_->GetDefaults();
    if (defaults && defaults->rulersShown)
        view->RecreateRulers();
}

// The shape is created before its name is asked for, because the dialog works on the number of its
// drawing. Cancelling the dialog, or a missing drawing, leaves accepted at 0 and the new shape is
// deleted again.
bool OVShapePaletteBar::NewShape()
{
    OVShapeArray* shapes = document_ ? document_->GetShapeArray() : nullptr;
    if (!shapes || document_->IsInPlaceActive())
        return false;
    const int32_t id = shapes->NewShape();
    if (id == 0)
        return false;
    OVDrawing* drawing = shapes->GetShapeDrawing(id);
    int accepted = 0;
    if (drawing) {
        OVShapeNameDlg dialog(document_, drawing->GetNumber(), OVDocument::MainWindow(), &accepted);
        dialog.DoModal();
    }
    if (!accepted) {
        shapes->DeleteShape(id, true);
        return false;
    }
    // The first call scrolls the new shape into view, the second leaves tool 0 current. Both are
    // announced.
    SelectTool(id);
    SelectTool(0);
    OpenShapeEditor(id);
    return true;
}

bool OVShapePaletteBar::DuplicateShape(int32_t id)
{
    OVShapeArray* shapes = document_ ? document_->GetShapeArray() : nullptr;
    OVDrawing* from = shapes ? shapes->GetShapeDrawing(id) : nullptr;
    if (!from)
        return false;
    // The source's number and category are read before NewShape changes the table, and from is not
    // used after that.
    const int32_t source = from->GetNumber();
    const std::string category = shapes->GetShapeCategory(id);
    const int32_t copyId = shapes->NewShape();
    OVDrawing* into = copyId ? shapes->GetShapeDrawing(copyId) : nullptr;
    if (!into)
        return false;
    OVObjectCopy copy(*document_);
    if (!document_->CopyDrawingTo(source, *document_, into->GetNumber(), copy, true, false, false, false)) {
        // A failed copy is undone in reverse order: first the copied objects, then the shape made
        // to hold them.
        copy.TakeBack();
        shapes->DeleteShape(copyId, false);
        return false;
    }
    OVShapeNameDlg::StoreCategory(*document_, into->GetNumber(), category);
    document_->SetModifiedFlag(true);
    SelectTool(copyId);
    return true;
}

void OVShapePaletteBar::OnContextMenu(POINT point)
{
    RECT cell;
    const int32_t hit = HitTest(point.x, point.y, &cell);
    // The menu opens on a shape or on empty space, not on the fixed cells.
    if (!document_ || (hit != -1 && hit < OVPaletteLayout::kFirstShapeId))
        return;
    // A click on empty space aims the menu at the current shape, if there is one. With target 0
    // the entries that need a shape are greyed.
    const int32_t target = hit != -1 ? hit : (currentTool_ >= OVPaletteLayout::kFirstShapeId ? currentTool_ : 0);
    OVShapeArray* shapes = document_->GetShapeArray();
    OVDrawing* drawing = target && shapes ? shapes->GetShapeDrawing(target) : nullptr;
    // RunCommand works on currentTool_, so the clicked shape has to become current before the menu
    // is shown.
    if (hit != -1 && hit != currentTool_) {
        SetCurrent(hit);
        NotifyToolChanged(hit);
    }
    const UINT shapeState = drawing ? MF_ENABLED : MF_GRAYED;
    // A shape whose drawing is open in a window cannot be deleted. RunCommand and IsCommandEnabled
    // apply the same test.
    const UINT deleteState = drawing && !drawing->FindWindow(false) ? MF_ENABLED : MF_GRAYED;
    HMENU menu = ::CreatePopupMenu();
    if (!menu)
        return;
    auto add = [&](UINT id, UINT state) { ::AppendMenuA(menu, MF_STRING | state, id, AfxLoadString(35570 + MenuTextIndex(id)).c_str()); };
    const bool inPlace = document_->IsInPlaceActive();
    if (!inPlace) {
        add(kNewShape, MF_ENABLED);
        add(kOpenShapesFrom, MF_ENABLED);
    }
    add(kDuplicateShape, shapeState);
    add(kDeleteShape, deleteState);
    add(kDeleteUnused, MF_ENABLED);
    ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    add(kRenameShape, shapeState);
    if (!inPlace)
        add(kEditShape, shapeState);
    ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    add(kSortByName, MF_ENABLED);
    add(kSortByCategory, MF_ENABLED);
    POINT screen = point;
    ::ClientToScreen(m_hWnd, &screen);
    // With TPM_RETURNCMD the chosen id is returned instead of being sent as a message; 0 means the
    // menu was closed without a choice.
    const UINT chosen = ModalSeam::TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_RETURNCMD, screen.x, screen.y, m_hWnd, nullptr);
    ::DestroyMenu(menu);
    if (chosen)
        RunCommand(chosen);
}

// Carries out a palette command from the menu or from OnCmdMsg on the current shape. False means
// it was not done, for example because no shape is current.
bool OVShapePaletteBar::RunCommand(UINT id)
{
    OVShapeArray* shapes = document_ ? document_->GetShapeArray() : nullptr;
    if (!shapes)
        return false;
    const bool shapeCurrent = currentTool_ >= OVPaletteLayout::kFirstShapeId;
    switch (id) {
    case kOpenShapesFrom:
        document_->OnImportShapes();
        return true;
    case kDeleteShape: {
        OVDrawing* drawing = shapeCurrent ? shapes->GetShapeDrawing(currentTool_) : nullptr;
        if (!drawing || drawing->FindWindow(false))
            return false;
        if (!shapes->DeleteShape(currentTool_, true))
            return false;
        // The deleted id must not stay current, so the tool goes to 0 before the redraw.
        currentTool_ = 0;
        NotifyToolChanged(0);
        RedrawAll();
        return true;
    }
    case kDeleteUnused:
        // Runs from the last position down, so a removal shifts only positions already visited. An
        // empty table skips the loop, and the unsigned counter stops at 0 without wrapping.
        for (uint32_t position = shapes->GetCount(); position >= 1; --position)
            shapes->DeleteShape(shapes->GetShapeAt(position), false);
        currentTool_ = 0;
        NotifyToolChanged(0);
        layout_.scrollState = 0;
        layout_.firstVisible = 1;
        RedrawAll();
        return true;
    case kNewShape:
        return NewShape();
    case kDuplicateShape:
        return shapeCurrent && DuplicateShape(currentTool_);
    case kRenameShape: {
        OVDrawing* drawing = shapeCurrent ? shapes->GetShapeDrawing(currentTool_) : nullptr;
        if (!drawing)
            return false;
        OVShapeNameDlg dialog(document_, drawing->GetNumber(), OVDocument::MainWindow(), nullptr);
        dialog.DoModal();
        document_->SetModifiedFlag(true);
        RedrawShape(currentTool_);
        return true;
    }
    case kPasteShapePicture:
    case kClearShapePicture:
        if (!shapeCurrent)
            return false;
        return id == kPasteShapePicture ? shapes->PasteShapePicture(currentTool_)
                                        : shapes->ClearShapePicture(currentTool_);
    case kEditShape:
        if (!shapeCurrent || document_->IsInPlaceActive())
            return false;
        {
            // The id is kept aside because SelectTool(0) overwrites currentTool_.
            const int32_t shape = currentTool_;
            SelectTool(0);
            OpenShapeEditor(shape);
        }
        return true;
    case kSortByName:
    case kSortByCategory:
        if (!shapes->SortShapes(id == kSortByName ? 1 : 2))
            return false;
        document_->SetModifiedFlag(true);
        // Sorting moves shapes to other cells. The current tool is held by id, so the highlight
        // follows its shape.
        RedrawAll();
        return true;
    default:
        return false;
    }
}

bool OVShapePaletteBar::IsCommandEnabled(UINT id) const
{
    OVShapeArray* shapes = document_ ? document_->GetShapeArray() : nullptr;
    // A shape command needs a current shape that also has a drawing; a plain tool leaves drawing
    // null.
    OVDrawing* drawing = shapes && currentTool_ >= OVPaletteLayout::kFirstShapeId ? shapes->GetShapeDrawing(currentTool_) : nullptr;
    switch (id) {
    case kNewShape:
    case kOpenShapesFrom:
    case kDeleteUnused:
    case kSortByName:
    case kSortByCategory:
        return shapes != nullptr;
    case kDuplicateShape:
    case kRenameShape:
    case kEditShape:
    case kPasteShapePicture:
    case kClearShapePicture:
        return drawing != nullptr;
    case kDeleteShape:
        return drawing && !drawing->FindWindow(false);
    default:
        return false;
    }
}

bool OVShapePaletteBar::OnCmdMsg(UINT id, CmdCode code, CCmdUI* ui)
{
    switch (id) {
    case kNewShape: case kOpenShapesFrom: case kDuplicateShape: case kDeleteShape: case kDeleteUnused:
    case kRenameShape: case kEditShape: case kSortByName: case kSortByCategory:
    case kPasteShapePicture: case kClearShapePicture:
        break;
    default:
        return CControlBar::OnCmdMsg(id, code, ui);
    }
    if (code == CmdCode::UpdateUI && ui)
        ui->Enable(IsCommandEnabled(id));
    else if (code == CmdCode::Command)
        RunCommand(id);
    // The palette's own commands count as handled even when RunCommand returns false, so they are
    // not offered to CControlBar.
    return true;
}

// Serves both the tool tips and the status line. The id returned is the tool's own, with -1 for no
// tool, and a null tool asks for the id alone.
int OVShapePaletteBar::OnToolHitTest(POINT point, CToolTipCtrl::Tool* tool) const
{
    RECT cell;
    const int32_t id = HitTest(point.x, point.y, &cell);
    if (id == -1)
        return -1;
    if (tool) {
        tool->window = m_hWnd;
        tool->id = UINT_PTR(id);
        tool->rect = cell;
        tool->text = ToolName(id);
    }
    return int(id);
}

std::string OVShapePaletteBar::ToolName(int32_t id) const
{
    if (id >= OVPaletteLayout::kFirstShapeId) {
        OVShapeArray* shapes = document_ ? document_->GetShapeArray() : nullptr;
        // The table is asked first, since a shape may have been removed while its id was still
        // held. Such an id gets string 35568, like an id missing from the list below.
        if (shapes && shapes->FindShape(id))
            return shapes->GetShapeName(id);
        return AfxLoadString(35568);
    }
    static const struct {
        int32_t id;
        UINT text;
    } kNames[] = {
        {0, 35557}, {1, 35552}, {2, 35558}, {6, 35559}, {7, 35560}, {8, 35561}, {9, 35562}, {10, 35563},
        {OVPaletteLayout::kFillWell, 35564}, {OVPaletteLayout::kPenWell, 35565}, {OVPaletteLayout::kTextWell, 35566},
        {OVPaletteLayout::kShadowWell, 35567},
    };
    for (const auto& name : kNames)
        if (name.id == id)
            return AfxLoadString(name.text);
    return AfxLoadString(35568);
}
