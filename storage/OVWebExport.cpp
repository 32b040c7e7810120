/*
 * Turns a document into a folder of linked web pages in two passes over one growing list of pages.
 * The first pass walks the drawing hierarchy from the top drawing, numbers drawings and page
 * symbols, writes or queues the pictures and appends a page for each page symbol it finds. The
 * second pass builds the HTML, and must wait for the first because a link can lead to a drawing
 * numbered later. The two passes share the number maps: a positive number names a drawing page, a
 * negative one a notecard page, and 0 means there is no page. The optional frameset comes last,
 * since its contents page takes its titles from the finished pages.
 */
#include "storage/OVWebExport.h"

#include "framework/ModalSeam.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVLinkRecord.h"
#include "model/OVObjectFilter.h"
#include "model/VDBAccess.h"
#include "storage/OVExportOptions.h"
#include "storage/OVPictureFileQueue.h"
#include "storage/OVWebPage.h"
#include "storage/WebOpts.h"
#include "symbols/OVLinePointBlock.h"
#include "symbols/OVObjectKind.h"
#include "text/OVStyledText.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {

// The writer lives in a function static, so it exists from the first call whatever order other
// statics are initialised in. It stays empty until one is installed, and an empty one makes
// ExportPicture use DrawingPictureWriter.
WebPictureWriter& InstalledWriter()
{
    static WebPictureWriter writer;
    return writer;
}

// The drawing's own picture export; the area and scale it used come back.
// The queue's worker writes the pictures drawn whole.
bool DrawingPictureWriter(OVDrawing& drawing, const WebPictureRequest& request, WebPictureResult& result,
                          OVPictureFileQueue& queue)
{
    OVExportOptions options;
    options.selectedOnly = request.selectedOnly ? 1 : 0;
    options.paintBackground = request.drawBackground ? 1 : 0;
    options.withMasterItems = request.masterItems ? 1 : 0;
    options.trimToObjects = request.usedAreaOnly ? 1 : 0;
    // The size goes in as height first, then width, clamped so that it fits 16 bits: a fitWidth of
    // 40000 becomes 32767.
    int16_t wanted[2] = {int16_t(std::clamp(request.fitHeight, 1, 32767)),
                         int16_t(std::clamp(request.fitWidth, 1, 32767))};
    // The options hold a pointer to the local array, so the array has to live until
    // ExportGraphicFile returns. The size is passed when both sides are positive; otherwise the
    // scale alone decides.
    if (request.fitWidth > 0 && request.fitHeight > 0)
        options.wantedSize = wanted;
    options.scalePercent = request.scalePercent;
    // With the queue a picture may still be unwritten when this succeeds. Such late failures come
    // out of the queue's Finish in Run.
    if (!drawing.ExportGraphicFile(request.path.c_str(), request.imageType, &options, &queue))
        return false;
    // The export reports back through the same options object. The page needs this scale and area
    // to place its image map over the picture.
    result.scalePercent = options.scalePercent;
    result.bounds = options.area;
    return true;
}

// HANDLE is a void pointer, so unique_ptr can own one with this deleter.
struct FileCloser {
    void operator()(HANDLE file) const { ::CloseHandle(file); }
};
using FileHandle = std::unique_ptr<void, FileCloser>;

// Creates (or truncates) the file and writes the text; false when either fails.
bool WriteTextFile(const std::string& path, const std::string& text)
{
    HANDLE raw = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFile reports failure with INVALID_HANDLE_VALUE, which is not null, so it must be
    // caught before the handle goes into the owner, or the deleter would close it.
    if (raw == INVALID_HANDLE_VALUE)
        return false;
    FileHandle file(raw);
    DWORD written = 0;
    // An empty text succeeds with an empty file. A short write counts as failure even when
    // WriteFile itself reports success.
    return text.empty() || (::WriteFile(raw, text.data(), DWORD(text.size()), &written, nullptr) && written == text.size());
}

// Fills a format that holds a single %s. The buffer is large enough because the two characters of
// %s are replaced by the value: the format's length plus the value's length plus the terminator
// covers the result. Percent signs inside the value are not interpreted, as it is passed as an
// argument.
std::string Format(const char* format, const std::string& value)
{
    std::vector<char> text(std::strlen(format) + value.size() + 1);
    std::snprintf(text.data(), text.size(), format, value.c_str());
    return text.data();
}

const char kUntitledDrawing[] = "Orvanta Drawing";

// The state of one export. The counters and maps start fresh with the object, so it serves one
// Run. Document and options are held by reference and must outlive it.
class WebExport {
public:
    WebExport(OVDocument& document, const WebOpts& options) : m_document(document), m_options(options) {}
    WebExportResult Run();

private:
    // The bytes stored under a data key for an object. Empty stands for every way of having none:
    // no database, no field for the key, no fields record, or a read that came back short. Callers
    // therefore test for empty alone.
    std::vector<uint8_t> FieldBytes(const OVObjectRecord& record, int key);
    bool ReadLink(const OVObjectRecord& record, OVLinkRecord& link);
    bool HasNote(const OVObjectRecord& record) { return !FieldBytes(record, kKeyNoteCard).empty(); }
    // Null both when the symbol has no lower drawing and when the number it holds leads to no
    // drawing, so a dangling number is treated like none.
    OVDrawing* LowerDrawing(const OVObjectRecord& record)
    {
        return record.lowerDrawing > 0 ? m_document.GetDrawing(record.lowerDrawing) : nullptr;
    }
    bool IsPageSymbol(const OVObjectRecord& record) { return LowerDrawing(record) || HasNote(record); }
    // Despite the name this accepts off-page links too; just program links are left out. It makes
    // the object a candidate for the image map, and AreaTarget then decides whether the link leads
    // anywhere.
    bool HasWebLink(const OVObjectRecord& record)
    {
        OVLinkRecord link;
        return ReadLink(record, link) && link.kind != OVLinkRecord::kProgram;
    }
    bool Skipped(const OVObjectRecord& record) { return m_options.selectedOnly && !record.IsSelected(); }
    int32_t Level(int32_t drawing);
    // 0 means the drawing has not been numbered, so no link may be made to it. Callers test for a
    // positive number before they build a name.
    int32_t DrawingNumber(int32_t drawing)
    {
        const auto found = m_drawingNumbers.find(drawing);
        return found == m_drawingNumbers.end() ? 0 : found->second;
    }
    int32_t SymbolNumber(int32_t drawing, int32_t symbol)
    {
        const auto found = m_symbolNumbers.find({drawing, symbol});
        return found == m_symbolNumbers.end() ? 0 : found->second;
    }
    // The sign of a number tells the kind of page and must not reach the file name: -3 with the
    // prefix Obj and extension htm gives Obj3.htm.
    std::string Numbered(const std::string& prefix, int32_t number, const std::string& extension) const
    {
        return prefix + std::to_string(std::abs(number)) + "." + extension;
    }
    std::string TopFileName() const { return m_topName + "." + m_pageExtension; }
    // Without the hierarchy frame the first drawing's page is the entry page and takes the top
    // name, such as index.htm. With the frame that name belongs to the frameset, so the drawing
    // becomes Dwg1.htm.
    std::string DrawingPageName(int32_t number) const
    {
        return !m_options.hierarchyFrame && number == 1 ? TopFileName() : Numbered(m_drawingPrefix, number, m_pageExtension);
    }
    std::string ObjectPageName(int32_t number) const { return Numbered(m_objectPrefix, number, m_pageExtension); }
    // Pictures keep the numbered name even for the first drawing: index.htm shows Dwg1.JPG.
    std::string PictureName(int32_t number) const { return Numbered(m_drawingPrefix, number, m_imageExtension); }
    std::string TitleOf(OVDrawing& drawing)
    {
        const std::string title = drawing.GetTitle();
        return title.empty() ? kUntitledDrawing : title;
    }
    // The page a page symbol leads to, or where a link symbol's link leads;
    // "" for nowhere.
    std::string AreaTarget(int32_t drawing, OVObjectId id, const OVObjectRecord& record);
    std::vector<VPoint> PolygonPoints(const OVObjectRecord& record);

    bool ExportPicture(size_t index);
    bool ExportPage(size_t index);
    bool WriteFrameset();
    void WriteContents(std::string& out, int32_t drawing, int32_t level, std::set<int32_t>& visited);
    const OVWebPage* FindPage(int32_t drawing, int32_t symbol) const;

    OVDocument& m_document;
    const WebOpts& m_options;
    OVPictureFileQueue m_pictureFiles;
    std::string m_folder;
    std::string m_imageExtension = "JPG";
    int32_t m_imageType = 4;
    std::string m_pageExtension = "htm";
    std::string m_topName, m_drawingPrefix, m_objectPrefix;
    // Holds what the pages have in common from the options. Pages start as copies of it, so it
    // must be complete before the first one is added.
    OVWebPage m_template;
    // Grows while the first pass runs over it, which is why the methods take an index: a reference
    // to a page does not survive a push_back.
    std::vector<OVWebPage> m_pages;
    std::map<int32_t, int32_t> m_drawingNumbers;
    // Keyed by drawing and symbol together, so equal symbol ids in different drawings stay apart.
    std::map<std::pair<int32_t, int32_t>, int32_t> m_symbolNumbers;
    std::set<int32_t> m_exported;
    // The number last given out. The top drawing uses the starting value 1, so the first lower
    // drawing gets 2, while notecard pages count separately down from -1.
    int32_t m_nextDrawing = 1;
    int32_t m_nextObject = 0;
    // The greatest level met among the exported drawings, complete after the first pass. It sets
    // the number of columns of the contents table.
    int32_t m_deepest = 1;
};

std::vector<uint8_t> WebExport::FieldBytes(const OVObjectRecord& record, int key)
{
    VDBAccess* fields = m_document.GetFieldsDatabase();
    const int32_t field = m_document.GetDataKeyField(key);
    if (!fields || field <= 0 || record.fieldsRecord == 0)
        return {};
    std::vector<uint8_t> bytes(fields->GetFieldLength(record.fieldsRecord, uint32_t(field)));
    if (!bytes.empty() &&
        fields->GetField(record.fieldsRecord, uint32_t(field), bytes.data(), uint32_t(bytes.size())) != bytes.size())
        bytes.clear();
    return bytes;
}

bool WebExport::ReadLink(const OVObjectRecord& record, OVLinkRecord& link)
{
    const std::vector<uint8_t> bytes = FieldBytes(record, kKeyOffPageConectors);
    return !bytes.empty() && link.Read(bytes.data(), uint32_t(bytes.size()));
}

// Counts the steps up through the parents, with a drawing without a parent at level 1. If drawing
// 7 lies under 3 and 3 under 1, the level of 7 is 3. The set of drawings seen ends the walk when
// parents form a loop, and a parent that is missing ends it without being counted.
int32_t WebExport::Level(int32_t drawing)
{
    int32_t level = 1;
    std::set<int32_t> seen{drawing};
    for (OVDrawing* d = m_document.GetDrawing(drawing); d && d->stored.parentDrawing > 0;) {
        if (!seen.insert(d->stored.parentDrawing).second)
            break;
        d = m_document.GetDrawing(d->stored.parentDrawing);
        if (!d)
            break;
        ++level;
    }
    return level;
}

// The order of the tests is the order of precedence: a lower drawing wins over a notecard, and a
// notecard over a link. A symbol with both a notecard and a web link therefore leads to its own
// page, where ExportPage shows the link.
std::string WebExport::AreaTarget(int32_t drawing, OVObjectId id, const OVObjectRecord& record)
{
    const int32_t number = SymbolNumber(drawing, int32_t(id));
    if (LowerDrawing(record))
        return number > 0 ? DrawingPageName(number) : std::string();
    if (number < 0)
        return ObjectPageName(number);
    OVLinkRecord link;
    if (!ReadLink(record, link))
        return {};
    // An off-page link can lead just to a drawing that got a number in this export.
    if (link.kind == OVLinkRecord::kOffPage) {
        const int32_t page = DrawingNumber(link.targetDrawing);
        return page > 0 ? DrawingPageName(page) : std::string();
    }
    // The comparison takes kWeb and the kinds above it, so the order of the kinds in the enum
    // matters. An address that WebAddressHref does not accept gives no target, and the caller then
    // drops the area.
    if (link.kind >= OVLinkRecord::kWeb)
        return OVWebHtml::WebAddressHref(link.address).value_or("");
    return {};
}

// Takes the outline from the line points, or from the path data when those are absent, unreadable
// or without points. The stored points belong to the block's own bounds, so they are stretched to
// where the object lies now. An empty result means that neither could be read or that the path had
// no points.
std::vector<VPoint> WebExport::PolygonPoints(const OVObjectRecord& record)
{
    OVLinePointBlock block;
    std::vector<uint8_t> bytes = FieldBytes(record, kKeyLinePts);
    if (bytes.empty() || !OVLinePointBlock::Read(bytes.data(), uint32_t(bytes.size()), &block) || block.points.empty()) {
        bytes = FieldBytes(record, kKeyLinePathInfo);
        if (bytes.empty() || !OVLinePointBlock::Read(bytes.data(), uint32_t(bytes.size()), &block))
            return {};
    }
    const VRect& from = block.bounds;
    const VRect& to = record.bounds;
    const bool same = from.top == to.top && from.left == to.left && from.bottom == to.bottom && from.right == to.right;
    const int32_t fromWidth = from.right - from.left, fromHeight = from.bottom - from.top;
    std::vector<VPoint> points;
    for (const OVLinePoint& p : block.points) {
        // Equal bounds need no stretching, and a block without width or height would divide by
        // zero, so the points are taken as stored.
        if (same || fromWidth == 0 || fromHeight == 0) {
            points.emplace_back(p.v, p.h);
            continue;
        }
        // The offset within the old bounds is scaled to the new width. With old bounds from 0 to
        // 100 and new ones from 50 to 250, a point at 25 moves to 50 + 25 * 200 / 100 = 100.
        const int32_t h = to.left + (int32_t(p.h) - from.left) * (to.right - to.left) / fromWidth;
        const int32_t v = to.top + (int32_t(p.v) - from.top) * (to.bottom - to.top) / fromHeight;
        points.emplace_back(int16_t(v), int16_t(h));
    }
    return points;
}

// Handles one page of the first pass. It finds the drawing the page stands for, gives it its
// number, appends pages for the page symbols in it and then makes its picture. A notecard page
// succeeds at once, having no drawing. False means that the symbol or top drawing is missing or
// the picture could not be made.
bool WebExport::ExportPicture(size_t index)
{
    const int32_t d = m_pages[index].drawing, s = m_pages[index].symbol;
    int32_t target = 0;
    // Drawing 0 with symbol 0 marks the top page, which Run adds first.
    if (d == 0 && s == 0) {
        target = m_document.GetTopDrawing();
        if (!m_document.GetDrawing(target))
            return false;
        m_drawingNumbers[target] = m_nextDrawing;
    } else {
        OVDrawing* holder = d != 0 && s != 0 ? m_document.GetDrawing(d) : nullptr;
        const OVObjectRecord* record = holder ? holder->GetObject(OVObjectId(s)) : nullptr;
        if (!record)
            return false;
        if (!LowerDrawing(*record))
            return true;
        target = record->lowerDrawing;
        // A drawing reached twice (a damaged hierarchy) is exported once.
        if (m_exported.count(target))
            return true;
        // The drawing takes over the number its symbol received when the drawing above was walked,
        // so the link in the upper page and the name of the lower page agree.
        m_drawingNumbers[target] = SymbolNumber(d, s);
    }
    if (!m_exported.insert(target).second)
        return true;
    OVDrawing* drawing = m_document.GetDrawing(target);
    m_deepest = std::max(m_deepest, Level(target));
    for (OVObjectId id = drawing->FirstObject(kFilterAllListed); id != 0; id = drawing->NextObject(id, kFilterAllListed)) {
        const OVObjectRecord* record = drawing->GetObject(id);
        if (!record)
            break;
        m_symbolNumbers.erase({target, int32_t(id)});
        // A skipped symbol gets neither number nor page, so in a selected-only export the drawings
        // below an unselected symbol are not reached through it.
        if (Skipped(*record) || !IsPageSymbol(*record))
            continue;
        // Symbols with a lower drawing count up and pure notecards count down. A top drawing
        // holding a drawing symbol, a notecard and another drawing symbol numbers them 2, -1 and
        // 3. A symbol with both a lower drawing and a notecard gets one positive number and one
        // page.
        m_symbolNumbers[{target, int32_t(id)}] = LowerDrawing(*record) ? ++m_nextDrawing : -++m_nextObject;
        OVWebPage page = m_template;
        page.drawing = target;
        page.symbol = int32_t(id);
        m_pages.push_back(std::move(page));
    }
    const int32_t number = DrawingNumber(target);
    if (number <= 0)
        return true;
    WebPictureRequest request;
    request.path = m_folder + PictureName(number);
    request.imageType = m_imageType;
    request.selectedOnly = m_options.selectedOnly != 0;
    request.masterItems = m_options.masterItems != 0;
    request.usedAreaOnly = m_options.usedAreaOnly != 0;
    // In mode 2 the scalePercent option carries the width to fit into, not a percentage. That is
    // why the scale below uses it in mode 1 alone and is 100 otherwise.
    if (m_options.scalingMode == 2) {
        request.fitWidth = m_options.scalePercent;
        request.fitHeight = m_options.fitHeight;
    }
    request.scalePercent = m_options.scalingMode == 1 ? m_options.scalePercent : 100;
    WebPictureResult result;
    const WebPictureWriter& writer = InstalledWriter();
    if (!(writer ? writer(*drawing, request, result) : DrawingPictureWriter(*drawing, request, result, m_pictureFiles)))
        return false;
    // The reference is taken here and not earlier, because the pages appended in the loop may have
    // moved the vector's storage.
    OVWebPage& page = m_pages[index];
    page.picture = PictureName(number);
    page.scalePercent = result.scalePercent;
    page.pictureBounds = result.bounds;
    return true;
}

// Fills in and writes one page of the second pass. A page may stand for a drawing, a symbol or
// both: the drawing part gives title, path and image map, and the symbol part adds notes and link
// and supplies the title and path when there is no drawing.
bool WebExport::ExportPage(size_t index)
{
    OVWebPage& page = m_pages[index];
    const int32_t d = page.drawing, s = page.symbol;
    OVDrawing* holder = nullptr;
    const OVObjectRecord* symbol = nullptr;
    OVDrawing* target = nullptr;
    if (d == 0 && s == 0) {
        target = m_document.GetDrawing(m_document.GetTopDrawing());
    } else {
        holder = d != 0 && s != 0 ? m_document.GetDrawing(d) : nullptr;
        symbol = holder ? holder->GetObject(OVObjectId(s)) : nullptr;
        if (!symbol)
            return false;
        target = LowerDrawing(*symbol);
    }
    if (!symbol && !target)
        return false;
    // The way back leads to the drawing that holds the symbol. The top page has no holder and so
    // gets none.
    if (holder && m_options.linkBack && DrawingNumber(d) > 0) {
        page.parentTitle = TitleOf(*holder);
        page.parentPage = DrawingPageName(DrawingNumber(d));
    }
    if (target) {
        const int32_t number = DrawingNumber(target->GetNumber());
        page.title = TitleOf(*target);
        page.pagePath = m_folder + DrawingPageName(number);
        // A background colour chosen in the options is already in the page from the template and
        // wins over the drawing's own.
        if (!m_options.noDrawingBackground && !page.background && target->stored.background.kind == VColor::kColor)
            page.background = target->stored.background;
        for (OVObjectId id = target->FirstObject(kFilterAllListed); id != 0;
             id = target->NextObject(id, kFilterAllListed)) {
            const OVObjectRecord* record = target->GetObject(id);
            if (!record)
                break;
            if (Skipped(*record) || (!IsPageSymbol(*record) && !HasWebLink(*record)))
                continue;
            OVWebArea area;
            area.target = AreaTarget(target->GetNumber(), id, *record);
            // An object that leads nowhere adds no area to the map.
            if (area.target.empty())
                continue;
            switch (record->kind) {
            case kKindRoundRect: area.shape = OVWebArea::kRoundRect; break;
            case kKindOval: area.shape = OVWebArea::kOval; break;
            case kKindPolygon: area.shape = OVWebArea::kPolygon; break;
            default: area.shape = OVWebArea::kRect;
            }
            // Polygons need their outline, while the other shapes are described by two corners,
            // top left and bottom right. Points are given vertical first and stay in drawing
            // coordinates here.
            if (area.shape == OVWebArea::kPolygon)
                area.points = PolygonPoints(*record);
            else
                area.points = {VPoint(record->bounds.top, record->bounds.left),
                               VPoint(record->bounds.bottom, record->bounds.right)};
            page.areas.push_back(std::move(area));
        }
    }
    if (symbol) {
        // TitleOf does not return an empty title, so a page with a drawing keeps that title and
        // the notecard's serves pages without one.
        if (!page.title || page.title->empty()) {
            const std::vector<uint8_t> bytes = FieldBytes(*symbol, kKeyNoteCardTitle);
            std::string title(bytes.begin(), bytes.end());
            // The stored title may have a terminator and bytes after it. Without a terminator find
            // gives npos and the whole text is kept.
            title = title.substr(0, title.find('\0'));
            if (!title.empty())
                page.title = title;
        }
        // The path is still empty when there was no lower drawing. The symbol's number is then the
        // negative one of a notecard page.
        if (page.pagePath.empty())
            page.pagePath = m_folder + ObjectPageName(SymbolNumber(d, s));
        const std::vector<uint8_t> note = FieldBytes(*symbol, kKeyNoteCard);
        if (!note.empty()) {
            std::vector<char> text(note.size() + 1);
            const uint32_t count =
                StyledTextCharacters(note.data(), uint32_t(note.size()), text.data(), uint32_t(note.size()));
            if (count > 0)
                page.notes = std::string(text.data(), count);
        }
        OVLinkRecord link;
        if (ReadLink(*symbol, link)) {
            if (link.kind == OVLinkRecord::kOffPage) {
                const int32_t number = DrawingNumber(link.targetDrawing);
                // The target must both exist and have been exported, or the link would name a page
                // that is not written.
                if (m_document.GetDrawing(link.targetDrawing) && number > 0) {
                    page.linkText = DrawingPageName(number);
                    page.linkHref = page.linkText;
                }
            } else if (link.kind >= OVLinkRecord::kWeb && link.address[0]) {
                // The address is shown as text even when it is not accepted as a link.
                page.linkText = std::string(link.address);
                if (auto href = OVWebHtml::WebAddressHref(*page.linkText))
                    page.linkHref = *href;
            }
        }
    }
    return WriteTextFile(page.pagePath, OVWebHtml::Page(page));
}

// Answers the first page with this pair, or null. The pair 0 and 0 finds the top page.
const OVWebPage* WebExport::FindPage(int32_t drawing, int32_t symbol) const
{
    for (const OVWebPage& page : m_pages)
        if (page.drawing == drawing && page.symbol == symbol)
            return &page;
    return nullptr;
}

// The end of the HEAD block shared by the frameset and the contents page. It closes HEAD, so
// whatever belongs there has to come before it.
const char kHeadBlockEnd[] = "<META HTTP-EQUIV=\"Content-Type\"CONTENT=\"text/html; charset=windows-1252\">\r\n"
                             "<META NAME=\"Generator\" CONTENT=\"Linqo by Dornaly Software\">\r\n"
                             "<TITLE>Orvanta File</TITLE>\r\n</HEAD>\r\n";

// Adds a row for each page symbol of a drawing and, right after a drawing symbol's row, the rows
// of the drawing below it. A drawing already visited adds nothing, which ends the recursion when
// the hierarchy loops.
void WebExport::WriteContents(std::string& out, int32_t drawingNumber, int32_t level, std::set<int32_t>& visited)
{
    OVDrawing* drawing = m_document.GetDrawing(drawingNumber);
    if (!drawing || !visited.insert(drawingNumber).second)
        return;
    // Indent and text together span the whole table of m_deepest + 1 columns. With a deepest level
    // of 3, a row at level 1 splits into 1 and 3 columns and one at level 3 into 3 and 1.
    const std::string columns = std::to_string(m_deepest + 1 - level);
    for (OVObjectId id = drawing->FirstObject(kFilterAllListed); id != 0; id = drawing->NextObject(id, kFilterAllListed)) {
        const OVObjectRecord* record = drawing->GetObject(id);
        if (!record)
            break;
        const int32_t number = SymbolNumber(drawingNumber, int32_t(id));
        // Pages are searched one by one, so symbols without a number are not looked up at all.
        const OVWebPage* page = number != 0 ? FindPage(drawingNumber, int32_t(id)) : nullptr;
        if (!page)
            continue;
        const std::string name = number > 0 ? DrawingPageName(number) : ObjectPageName(number);
        out += "<TR><TD COLSPAN=" + std::to_string(level) + "><P ALIGN=\"RIGHT\"><LI> </LI></P></TD>\r\n\t<TD COLSPAN=" +
               columns + "><P ALIGN=\"LEFT\"><A HREF=\"" + OVWebHtml::Escape(name) + "\" target=\"dwginfo\">" +
               OVWebHtml::Escape(page->title && !page->title->empty() ? *page->title : name) + "</A></P></TD></TR>\r\n";
        if (number > 0 && LowerDrawing(*record))
            WriteContents(out, record->lowerDrawing, level + 1, visited);
    }
}

bool WebExport::WriteFrameset()
{
    // Each level adds 20 pixels of indent to a base of 170. Three levels give 230; the frame stops
    // at 300, reached with seven levels, while the table inside may grow wider.
    const int32_t width = 20 * m_deepest + 170;
    const std::string frameset = TopFileName();
    // The same name DrawingPageName gives for 1 when the hierarchy frame is on, so the frame opens
    // the first drawing's page.
    const std::string first = Numbered(m_drawingPrefix, 1, m_pageExtension);
    const std::string contents = "frame." + m_pageExtension;
    const std::string head = "<HTML>\r\n<HEAD>\r\n" + OVWebHtml::HeadComment() + kHeadBlockEnd;
    // The frame name dwginfo must match the target of the links in the contents page, or a click
    // there would not load the drawing into this frame.
    std::string out = head + "<FRAMESET COLS=" + std::to_string(std::min(width, 300)) + ",*>\r\n<FRAME SRC=\"" +
                      contents + "\" NAME=\"toc\" SCROLLING=AUTO>\r\n<FRAME SRC=\"" + first +
                      "\" NAME=\"dwginfo\" SCROLLING=AUTO>\r\n</FRAMESET>\r\n";
    out += "<NOFRAMES>\r\n<BODY>\r\n<P ALIGN=\"LEFT\">If you can see this text you browser does not support "
           "frames.</P>\r\n<P><A HREF=\"" +
           first + "\"><B>Top Level Drawing</B></A><BR><BR></P>\r\n<!--#include FILE=\"" + first +
           "\"-->\r\n</BODY>\r\n</NOFRAMES>\r\n</HTML>\r\n";
    if (!WriteTextFile(m_folder + frameset, out))
        return false;

    std::string toc = head + "<BODY";
    if (!m_options.backgroundImage.empty())
        toc += " Background=" + OVWebHtml::AttributeValue(m_options.backgroundImage);
    const std::pair<const char*, const VColor*> colors[] = {{" bgcolor=", &m_options.background},
                                                            {" link=", &m_options.linkColor},
                                                            {" vlink=", &m_options.visitedColor},
                                                            {" alink=", &m_options.activeColor}};
    // A colour that was not chosen is left out, so the browser's own applies.
    for (const auto& [name, color] : colors)
        if (color->kind == VColor::kColor)
            toc += name + OVWebHtml::Color(*color);
    toc += ">\r\n<P><CENTER><H3>" + OVWebHtml::Escape(m_document.GetTitle()) +
           "</H3></CENTER></P>\r\n<P ALIGN=\"LEFT\">\r\n";
    toc += "<TABLE CELLSPACING=0 BORDER=0 CELLPADDING=0 WIDTH=" + std::to_string(width - 20) + ">\r\n<TR>";
    // This rule row has one narrow cell for each level and a last one for the rest, which fixes
    // the columns the later COLSPAN values count on.
    for (int32_t i = 0; i < m_deepest; ++i)
        toc += "<TD WIDTH=20><HR></TD>\r\n";
    toc += "<TD><HR></TD></TR>\r\n";
    const std::string all = std::to_string(m_deepest + 1);
    if (const OVWebPage* top = FindPage(0, 0)) {
        const std::string name = DrawingPageName(1);
        toc += "<TR><TD COLSPAN=" + all + "><P ALIGN=\"LEFT\"><A HREF=\"" + OVWebHtml::Escape(name) +
               "\" target=\"dwginfo\">" + OVWebHtml::Escape(top->title && !top->title->empty() ? *top->title : name) +
               "</A></P></TD></TR>\r\n";
    }
    std::set<int32_t> visited;
    WriteContents(toc, m_document.GetTopDrawing(), 1, visited);
    toc += "<TR><TD COLSPAN=" + all + "><HR></TD></TR>\r\n</TABLE>\r\n</P><P ALIGN=\"LEFT\"></P>\r\n\r\n</BODY>\r\n</HTML>\r\n";
    return WriteTextFile(m_folder + contents, toc);
}

// The steps depend on their order: folder, names and template first, then the pictures with the
// numbering, then the end of the queue, then the pages and last the frameset. A failure after the
// folder is ready does not stop the export; it is remembered and reported at the end.
WebExportResult WebExport::Run()
{
    if (m_options.exportFolder.empty())
        return kWebExportFailed;
    if (!PrepareWebFolder(m_options.exportFolder))
        return kWebExportRefused;
    m_folder = m_options.exportFolder;
    // File names are appended straight to the folder, so it must end in a separator. The folder is
    // known not to be empty here, which back() requires.
    if (m_folder.back() != '\\' && m_folder.back() != '/')
        m_folder += '\\';
    static const std::pair<const char*, int32_t> kFormats[] = {{"JPG", 4}, {"BMP", 2}, {"BIF", 1},
                                                               {"PCX", 5}, {"TGA", 6}, {"TIF", 7}};
    // The option is an index into this table, so the order of the entries matters: 5 selects TIF
    // with image type 7. A value out of range falls back to JPG.
    const auto& format = kFormats[m_options.graphicFormat >= 0 && m_options.graphicFormat < 6 ? m_options.graphicFormat : 0];
    m_imageExtension = format.first;
    m_imageType = format.second;
    m_pageExtension = m_options.pageExtension == 0 ? "htm" : "html";
    // Names that would lead outside the folder fall back to the defaults.
    m_topName = WebOpts::IsPlainFileName(m_options.topLevelName) ? m_options.topLevelName : "index";
    m_drawingPrefix = WebOpts::IsPlainFileName(m_options.drawingPrefix) ? m_options.drawingPrefix : "Dwg";
    m_objectPrefix = WebOpts::IsPlainFileName(m_options.objectPrefix) ? m_options.objectPrefix : "Obj";

    m_template.horizontalBreaks = m_options.horizontalBreaks != 0;
    // Colours that were not chosen stay unset in the template instead of getting a default, so
    // ExportPage can tell that the drawing's own background may be used.
    if (m_options.background.kind == VColor::kColor)
        m_template.background = m_options.background;
    if (m_options.linkColor.kind == VColor::kColor)
        m_template.link = m_options.linkColor;
    if (m_options.visitedColor.kind == VColor::kColor)
        m_template.visited = m_options.visitedColor;
    if (m_options.activeColor.kind == VColor::kColor)
        m_template.active = m_options.activeColor;
    if (!m_options.backgroundImage.empty())
        m_template.backgroundImage = m_options.backgroundImage;
    if (!m_options.linkFrameName.empty())
        m_template.linkFrame = m_options.linkFrameName;
    for (int slot = 0; slot < WebOpts::kInsertionCount; ++slot)
        if (m_options.customHtml[slot] && !m_options.customHtml[slot]->empty())
            m_template.custom[slot] = m_options.customHtml[slot];

    // The top page, with drawing and symbol left at 0, starts the walk; the other pages are found
    // from it.
    m_pages.push_back(m_template);
    bool whole = true;
    // Every page is numbered and every picture tried; a failed one leaves
    // its page without a picture and the export reports failure.
    for (size_t index = 0; index < m_pages.size(); ++index)
        if (!ExportPicture(index))
            whole = false;
    // The pictures still being written: a page whose picture could not be
    // written shows none.
    for (const std::string& failed : m_pictureFiles.Finish()) {
        whole = false;
        for (OVWebPage& page : m_pages)
            if (page.picture && m_folder + *page.picture == failed)
                page.picture.reset();
    }
    for (size_t index = 0; index < m_pages.size(); ++index)
        if (!ExportPage(index))
            whole = false;
    if (m_options.hierarchyFrame && !WriteFrameset())
        whole = false;
    return whole ? kWebExportDone : kWebExportFailed;
}

} // namespace

// Hands the former writer back to the caller, who can install it again later to restore it.
WebPictureWriter SetWebPictureWriter(WebPictureWriter writer)
{
    WebPictureWriter previous = std::move(InstalledWriter());
    InstalledWriter() = std::move(writer);
    return previous;
}

// Tries to create the folder first and asks questions when something is in the way. A plain file
// of that name is deleted after consent; an existing folder is used after consent. A new folder
// needs no question.
bool PrepareWebFolder(const std::string& path)
{
    if (path.empty())
        return false;
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        const std::string text =
            Format("A file by the name of %s already exists.  \nDelete file and create web directory?", path);
        if (ModalSeam::ShowMessageBox(nullptr, text.c_str(), "Replace File", MB_ICONWARNING | MB_YESNO) != IDYES)
            return false;
        ::DeleteFileA(path.c_str());
    }
    // This also fails when a parent folder is missing, since just the last part of the path is
    // created. The scratch file below then fails too and the user gets the error message.
    if (::CreateDirectoryA(path.c_str(), nullptr))
        return true;
    // The folder may be there already: a scratch file inside it tells
    // whether it can be written into.
    const std::string probe = path + (path.back() == '\\' ? "" : "\\") + "~Ylanrod.XDP";
    HANDLE raw = ::CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (raw == INVALID_HANDLE_VALUE) {
        const std::string text = Format(
            "Could not create directory by the name of %s.  \nPlease choose a different directory to export to.", path);
        ModalSeam::ShowMessageBox(nullptr, text.c_str(), "File Error", MB_ICONERROR | MB_OK);
        return false;
    }
    ::CloseHandle(raw);
    ::DeleteFileA(probe.c_str());
    const std::string text = Format(
        "A directory by the name of %s already exists.  \nDo you want to overwrite any web files already in that directory?",
        path);
    // Agreeing deletes nothing here. Existing files are replaced one at a time as the export
    // writes files of the same name.
    return ModalSeam::ShowMessageBox(nullptr, text.c_str(), "Replace Files", MB_ICONWARNING | MB_YESNO) == IDYES;
}

WebExportResult ExportWebFiles(OVDocument& document, const WebOpts& options)
{
    return WebExport(document, options).Run();
}
