/*
 * Supports master-page items from their creation to their drawing. One table ties each item kind
 * to its command and presence bit, and the lookups, the presence mask and the command rules all
 * work from it. Drawing is a chain: DrawMasterItem has ComposeMasterItemText build the string from
 * the document's labels, defaults and header, and the three time kinds pass through
 * FormatMasterDateTime on the way. Nothing is kept between calls; the input comes from the
 * drawing, its document, the item record and the clock.
 */
#include "model/OVMasterPage.h"

#include "foundation/imgPort.h"
#include "framework/AfxMessageBox.h"
#include "framework/Clock.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVDrawingWindow.h"
#include "resources/resource.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kFirstItemKind = 14;
constexpr int32_t kLastItemKind = 20;
constexpr int32_t kPageNumberKind = 14;
constexpr int32_t kPageOfPagesKind = 15;
constexpr int32_t kFileNameKind = 16;
constexpr int32_t kDrawingTitleKind = 17;
constexpr int32_t kCreatedKind = 18;
constexpr int32_t kModifiedKind = 19;

// Label slot n of the document: n = kind - 14 before the value, kind - 7 after.
constexpr int kSuffixSlotDistance = 7;

// Commands and bits do not follow the order of the kinds: kind 16 has 0x8000 and kind 17 has
// 0x4000. A bit has to be looked up here and cannot be had by shifting with the kind.
constexpr OVMasterItemInfo kItems[] = {
    {14, kCmdMasterPageNumber, 0x1000},  {15, kCmdMasterPageOfPages, 0x2000},
    {16, kCmdMasterFileName, 0x8000},    {17, kCmdMasterDrawingTitle, 0x4000},
    {18, kCmdMasterCreated, 0x10000},    {19, kCmdMasterModified, 0x20000},
    {20, kCmdMasterPrinted, 0x40000},
};

// Element flags of an anchored object.
enum : uint32_t {
    kAnchorFixTop = 0x01,
    kAnchorFixLeft = 0x02,
    kAnchorFixBottom = 0x04,
    kAnchorFixRight = 0x08,
    // Two bits that ChooseMasterItemAnchor sets together, whichever edges it picks.
    kAnchorFixedSize = 0x30,
};

// How an item's rectangle widens for a text wider than it.
enum : uint32_t { kWidenRight = 2, kWidenLeft = 8, kWidenBoth = 0x10000 };

// Text flags of an item.
enum : uint16_t { kTextCentreH = 0x02, kTextRight = 0x04, kTextCentreV = 0x20, kTextBottom = 0x40 };

// Holds a coordinate at the limit of 16 bits so that it does not wrap to the other side of the
// page: 40000 becomes 32767, where a plain cast gives -25536.
int16_t Clamp16(int32_t value)
{
    return int16_t(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
}

std::string Label(const OVDocument& document, int slot)
{
    return document.GetLabels().Text(slot);
}

// The titles of the drawing's ancestors from the top down and of the drawing
// itself; false when a parent in the chain has no drawing.
bool TitleChain(OVDocument& document, int32_t drawing, std::vector<std::string>* titles)
{
    // The path starts with the drawing and ends with its highest ancestor, so back() is where the
    // climb stopped, and the titles have to be gathered in reverse.
    const std::vector<int32_t> path = document.PathToTop(drawing);
    if (path.empty())
        return false;
    const OVDrawing* last = document.GetDrawing(path.back());
    const int32_t parent = last->stored.parentDrawing;
    // A parent that is already on the path is a damaged cycle: the chain ends
    // there. A parent that is missing breaks the chain.
    if (parent != 0 && !document.GetDrawing(parent))
        return false;
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        titles->push_back(document.GetDrawing(*it)->GetTitle());
    return true;
}

constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Puts a 0 before a single digit: 7 becomes "07", while 12 stays "12".
std::string TwoDigits(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    std::string result = text;
    return value >= 0 && value < 10 ? "0" + result : result;
}

} // namespace

const OVMasterItemInfo* FindMasterItemByKind(int32_t kind)
{
    for (const OVMasterItemInfo& item : kItems)
        if (item.kind == kind)
            return &item;
    return nullptr;
}

const OVMasterItemInfo* FindMasterItemByCommand(UINT command)
{
    for (const OVMasterItemInfo& item : kItems)
        if (item.command == command)
            return &item;
    return nullptr;
}

// Walks the listed objects afresh on each call. Several items of one kind set the same bit, and
// objects that are not items add nothing.
uint32_t MasterItemPresence(const OVDrawing& master)
{
    uint32_t presence = 0;
    for (OVObjectId id = master.FirstObject(kFilterAllListed); id != 0; id = master.NextObject(id, kFilterAllListed))
        if (const OVMasterItemInfo* item = FindMasterItemByKind(master.GetObject(id)->kind))
            presence |= item->presenceBit;
    return presence;
}

bool DefaultMasterItemRect(const OVDrawing& master, int32_t kind, VRect* rect)
{
    if (!rect || kind < kFirstItemKind || kind > kLastItemKind)
        return false;
    const VPoint size = master.GetSize();
    const int32_t height = size.v;
    const int32_t halfWidth = int32_t(size.h) >> 1;
    switch (kind) {
    // The order is top, left, bottom, right. On a page 792 high and 612 wide this gives 757, 231,
    // 777, 381: a box 150 wide about the middle that ends 15 above the bottom edge.
    case kPageNumberKind:
    case kPageOfPagesKind:
        *rect = VRect(Clamp16(height - 35), Clamp16(halfWidth - 75), Clamp16(height - 15), Clamp16(halfWidth + 75));
        return true;
    case kFileNameKind:
        *rect = VRect(55, 15, 75, 150);
        return true;
    case kDrawingTitleKind:
        *rect = VRect(35, 15, 55, 150);
        return true;
    // The range check at the top leaves only kinds 18 to 20 here, with tops of 75, 95 and 115.
    default: {
        // The three dates stand one below the other from 75 down.
        const int16_t top = int16_t(75 + 20 * (kind - kCreatedKind));
        *rect = VRect(top, 15, int16_t(top + 20), 150);
        return true;
    }
    }
}

uint16_t DefaultMasterItemJustification(int32_t kind)
{
    // 0x12 contains kTextCentreH. 0x11 contains none of the four alignment bits DrawMasterItem
    // tests, so such a text starts at the left and top edges.
    return kind == kPageNumberKind || kind == kPageOfPagesKind ? 0x12 : 0x11;
}

bool UpdateMasterPageCommand(UINT id, const OVDrawingWindow* view, const OVDrawing* drawing, bool& enabled,
                             bool& checked)
{
    const bool onMasterPage = view && view->IsMasterPage();
    // Cleared even for an id that is then refused, whereas enabled is written only for a
    // recognised one.
    checked = false;
    if (id == kCmdMasterPageLayout) {
        enabled = view && !view->IsShapeEditing() && !view->IsMasterPage();
        return true;
    }
    if (const OVMasterItemInfo* item = FindMasterItemByCommand(id)) {
        enabled = onMasterPage;
        // FIXME: read the presence bits of the shape-editor state once the
        // shape editor keeps them up to date; until then they are counted.
        checked = drawing && (MasterItemPresence(*drawing) & item->presenceBit) != 0;
        return true;
    }
    if (id == kCmdMasterOnAllPages) {
        enabled = onMasterPage;
        // Depends on the drawing alone, so the mark can show while the command is disabled.
        checked = drawing && (drawing->stored.flags & OVDrawingStoredPart::kOnAllPages) != 0;
        return true;
    }
    if (id == kCmdMasterOptions) {
        enabled = onMasterPage;
        return true;
    }
    return false;
}

void ChooseMasterItemAnchor(const VRect& reference, OVObjectRecord& object)
{
    const VRect& r = object.bounds;
    // The object's centre decides, not its edges. Against a reference from 0 to 612, an object
    // from 15 to 150 has its centre at 82: 82 from the left, 224 from the middle and 530 from the
    // right, so its left edge is fixed.
    const int32_t cx = r.left + (r.right - r.left) / 2;
    const int32_t cy = r.top + (r.bottom - r.top) / 2;
    const int32_t toLeft = std::abs(cx - reference.left);
    const int32_t toCentreH = std::abs(cx - (reference.left + (reference.right - reference.left) / 2));
    const int32_t toRight = std::abs(cx - reference.right);
    const int32_t toTop = std::abs(cy - reference.top);
    const int32_t toCentreV = std::abs(cy - (reference.top + (reference.bottom - reference.top) / 2));
    const int32_t toBottom = std::abs(cy - reference.bottom);

    uint32_t flags = kAnchorFixedSize;
    // The comparisons with the middle are strict, so a tie sets no flag on that axis and the
    // object counts as centred there. A default page number on a 612 by 792 page is centred across
    // at 306, while its centre at 767 down the page fixes the bottom.
    if (toLeft < toCentreH && toLeft < toRight)
        flags |= kAnchorFixLeft;
    else if (toRight < toCentreH)
        flags |= kAnchorFixRight;
    if (toTop < toCentreV && toTop < toBottom)
        flags |= kAnchorFixTop;
    else if (toBottom < toCentreV)
        flags |= kAnchorFixBottom;
    // Replaces the flags as a whole, so an edge chosen for an earlier position does not linger.
    object.elementFlags = flags;
}

// Puts a value between two of the document's labels. The string is assigned only on the way to a
// true return, so a failure leaves the caller's text as it was.
bool ComposeMasterItemText(int32_t page, int32_t count, OVDrawing& drawing, const OVObjectRecord& item,
                           std::string* text)
{
    OVDocument* document = drawing.GetOwnerDocument();
    const OVDocDefaults* defaults = document ? document->GetDefaults() : nullptr;
    const int32_t kind = item.kind;
    if (!defaults || !text || kind < kFirstItemKind || kind > kLastItemKind)
        return false;
    const int prefix = int(kind - kFirstItemKind);
    // Kind 15, for example, takes label slot 1 before its value and slot 8 after it.
    const int suffix = prefix + kSuffixSlotDistance;
    const std::string pageText = std::to_string(page);
    const std::string countText = std::to_string(count);
    const int ofPrefix = int(kPageOfPagesKind - kFirstItemKind);

    switch (kind) {
    case kPageNumberKind:
        // With this style a page-number item reads like a page-of-pages item and borrows the
        // labels of kind 15, slots 1 and 8, in place of its own slots 0 and 7.
        if (defaults->pageNumberStyle != 0)
            *text = Label(*document, ofPrefix) + pageText + Label(*document, ofPrefix + kSuffixSlotDistance) + countText;
        else
            *text = Label(*document, prefix) + pageText + Label(*document, suffix);
        return true;
    case kPageOfPagesKind:
        *text = Label(*document, prefix) + pageText + Label(*document, suffix) + countText;
        return true;
    case kFileNameKind: {
        std::string name = document->GetPathName();
        // A document without a path is shown by its title under either style.
        if (name.empty())
            name = document->GetTitle();
        // Style 0 keeps what follows the last backslash, so C:\Docs\Plan gives Plan; a name
        // without a backslash gives way to the title. Other styles show the name whole.
        if (defaults->fileNameStyle == 0) {
            const size_t slash = name.rfind('\\');
            name = slash == std::string::npos ? document->GetTitle() : name.substr(slash + 1);
        }
        *text = Label(*document, prefix) + name + Label(*document, suffix);
        return true;
    }
    case kDrawingTitleKind: {
        std::string title;
        if (defaults->drawingTitleStyle != 0) {
            std::vector<std::string> titles;
            if (!TitleChain(*document, drawing.GetNumber(), &titles))
                return false;
            // Highest ancestor first: drawing B under drawing A gives A\B. The separator depends
            // on the position, so an empty title still takes its place in the chain.
            for (size_t i = 0; i < titles.size(); ++i)
                title += (i ? "\\" : "") + titles[i];
        } else {
            title = drawing.GetTitle();
        }
        *text = Label(*document, prefix) + title + Label(*document, suffix);
        return true;
    }
    default: {
        const OVDocHeader& header = document->GetHeader();
        std::time_t time = 0;
        int32_t format = 0;
        if (kind == kCreatedKind) {
            time = std::time_t(header.created);
            format = defaults->createdDateFormat;
        } else if (kind == kModifiedKind) {
            time = std::time_t(header.saved);
            format = defaults->modifiedDateFormat;
        } else {
            // The printed time is not stored: it is the clock at the moment the text is composed.
            time = Clock::Now();
            format = defaults->printedDateFormat;
        }
        *text = Label(*document, prefix) + FormatMasterDateTime(format, time) + Label(*document, suffix);
        return true;
    }
    }
}

bool DrawMasterItem(int32_t page, int32_t count, OVDrawing& drawing, const OVObjectRecord& item, imgPort* port)
{
    std::string text;
    if (!port || !ComposeMasterItemText(page, count, drawing, item, &text))
        return false;
    const int length = int(text.size());
    const VPoint extent =
        port->MeasureTextWith(text.c_str(), length, item.fontNumber, item.fontSize, item.textStyle, item.textColor);

    // Copies of the edges, so widening holds for this call and the item's stored bounds stay
    // unchanged.
    int32_t top = item.bounds.top, left = item.bounds.left;
    int32_t bottom = item.bounds.bottom, right = item.bounds.right;
    const int32_t width = extent.h, height = extent.v;
    // For a box from 15 to 150 and a text 200 wide, widening right gives 15 to 215, widening left
    // -50 to 150, and widening both ways -18 to 182 about the centre at 82. Other values leave the
    // box as it is.
    if (width > right - left) {
        if (item.textWidening == kWidenRight) {
            right = left + width;
        } else if (item.textWidening == kWidenLeft) {
            left = right - width;
        } else if (item.textWidening == kWidenBoth) {
            const int32_t centre = left + (right - left) / 2;
            left = centre - width / 2;
            right = left + width;
        }
    }

    int32_t h = left, v = top;
    // Right is tested before centre, and bottom before middle, so the first wins when both bits
    // are set.
    if (item.justification & kTextRight)
        h = right - width;
    else if (item.justification & kTextCentreH)
        h = left + (right - left) / 2 - width / 2;
    if (item.justification & kTextBottom)
        v = bottom - height;
    else if (item.justification & kTextCentreV)
        v = top + (bottom - top) / 2 - height / 2;

    HDC dc = port->GetDrawDC();
    // SetBkMode answers the former mode, or 0 on failure. The same 0 stands for a missing device
    // context, so a nonzero value means there is a mode to put back.
    const int oldMode = dc ? ::SetBkMode(dc, item.textBackground == 1 ? TRANSPARENT : OPAQUE) : 0;
    const bool drawn = port->DrawTextAtWith(text.c_str(), length, VPoint(Clamp16(v), Clamp16(h)), item.fontNumber,
                                            item.fontSize, item.textStyle, item.textColor, 0);
    if (dc && oldMode)
        ::SetBkMode(dc, oldMode);
    return drawn;
}

std::string FormatMasterDateTime(int32_t format, std::time_t time)
{
    // The C library's text of the time, "Www Mmm dd hh:mm:ss yyyy", with a
    // space before a single-digit day. The system's run-time library writes
    // the day with a 0 instead, so the text is made here in the standard form.
    const std::tm* local = std::localtime(&time);
    // localtime answers null for a time it cannot convert; the range checks keep the two name
    // tables from being read outside their bounds.
    if (!local || local->tm_wday < 0 || local->tm_wday > 6 || local->tm_mon < 0 || local->tm_mon > 11)
        return "";
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    char ctimeText[64];
    std::snprintf(ctimeText, sizeof ctimeText, "%.3s %.3s%3d %.2d:%.2d:%.2d %d", kDays[local->tm_wday],
                  kMonthNames[local->tm_mon], local->tm_mday, local->tm_hour, local->tm_min, local->tm_sec,
                  1900 + local->tm_year);
    // The pieces below are cut at fixed columns, which fit only a text of 24 characters. A
    // five-digit year would make 25 and gives an empty result instead.
    if (std::strlen(ctimeText) != 24)
        return "";
    const std::string full(ctimeText, 24);
    const std::string dayName = full.substr(0, 3);
    const std::string monthName = full.substr(4, 3);
    // A single-digit day keeps its leading space, so 5 January begins "01/ 5/" in format 0.
    const std::string day = full.substr(8, 2);
    const int hour = std::atoi(full.substr(11, 2).c_str());
    const std::string minutes = full.substr(14, 2);
    const std::string year = full.substr(20, 4);
    const std::string shortYear = full.substr(22, 2);
    int month = 0;
    for (int i = 0; i < 12; ++i)
        if (monthName == kMonthNames[i])
            month = i + 1;

    std::string timeText;
    // Turns 24 hours into 12: hour 0 becomes 12 with the AM text, 12 stays 12 with the PM text,
    // and 15:04 becomes 03:04 with the PM text.
    if (format > 5) {
        int hour12 = hour > 12 ? hour - 12 : hour;
        if (hour12 == 0)
            hour12 = 12;
        timeText = TwoDigits(hour12) + ":" + minutes + " " +
                   AfxLoadString(hour < 12 ? IDS_MASTER_AM : IDS_MASTER_PM);
    }

    char month2[8];
    std::snprintf(month2, sizeof month2, "%2d", month);
    const std::string monthNumber = month < 10 ? "0" + std::to_string(month) : std::string(month2);
    std::string date;
    // Formats 7 to 12 use the date layouts of 0 to 5. Format 6 matches no case, so its date stays
    // empty and the time stands alone.
    switch (format) {
    case 0:
    case 7:
        date = monthNumber + "/" + day + "/" + shortYear;
        break;
    case 1:
    case 8:
        date = day + "/" + monthNumber + "/" + shortYear;
        break;
    case 2:
    case 9:
        date = monthName + " " + day + ", " + year;
        break;
    case 3:
    case 10:
        date = day + " " + monthName + ", " + year;
        break;
    case 4:
    case 11:
        date = dayName + ", " + monthName + " " + day + ", " + year;
        break;
    case 5:
    case 12:
        date = dayName + ", " + day + " " + monthName + ", " + year;
        break;
    default:
        break;
    }
    // Two spaces part the date from the time that follows.
    if (format >= 7)
        date += "  ";
    return format >= 6 ? date + timeText : date;
}
