// The master page: a drawing whose objects are repeated on every page of the
// other drawings when they are shown and printed. Its items (kinds 14 to 20)
// show the page number, the page count, the file name, the drawing title and
// the created, modified and printed times; this file holds what the chart
// view's master-page commands and the placement on pages need of them.
#pragma once

#include <windows.h>

#include "foundation/VRect.h"
#include "model/OVObjectRecord.h"

#include <cstdint>
#include <ctime>
#include <string>

class OVDocument;
class OVDrawingWindow;
class imgPort;
struct OVDrawing;

// The master page's size, whatever the page size.
constexpr int16_t kMasterPageWidth = 612;
constexpr int16_t kMasterPageHeight = 792;

// Commands of the chart view that act on the master page.
enum OVMasterPageCommand : UINT {
    kCmdMasterPageLayout = 32050,
    kCmdMasterPageNumber = 35001,
    kCmdMasterPageOfPages = 35002,
    kCmdMasterDrawingTitle = 35003,
    kCmdMasterFileName = 35004,
    kCmdMasterOnAllPages = 35005,
    kCmdMasterCreated = 32860,
    kCmdMasterModified = 32861,
    kCmdMasterPrinted = 32862,
    kCmdMasterOptions = 1060,
};

// One master-page item kind: its command and its bit in the presence mask.
struct OVMasterItemInfo {
    int32_t kind;
    UINT command;
    uint32_t presenceBit;
};

// The item of a kind, or of a command; null for anything else.
const OVMasterItemInfo* FindMasterItemByKind(int32_t kind);
const OVMasterItemInfo* FindMasterItemByCommand(UINT command);

// Which items the drawing holds, as presence bits: a bit is set while a
// listed object of its kind stands on it.
uint32_t MasterItemPresence(const OVDrawing& master);

// Where a new item of `kind` goes on the master page; other kinds leave the
// rectangle unchanged (false).
bool DefaultMasterItemRect(const OVDrawing& master, int32_t kind, VRect* rect);
// The justification a new item gets: centred at the top for the page
// numbers, top left for the others.
uint16_t DefaultMasterItemJustification(int32_t kind);

// The update rules of the master-page commands for a view showing `drawing`
// (either may be null): false when `id` is not one of them.
bool UpdateMasterPageCommand(UINT id, const OVDrawingWindow* view, const OVDrawing* drawing, bool& enabled,
                             bool& checked);

// Sets the object's element flags so that it keeps its size and its distance
// to the nearest edges of `reference` (or stays centred) when it is mapped
// onto a page of another size.
void ChooseMasterItemAnchor(const VRect& reference, OVObjectRecord& object);

// The text an item shows on page `page` of `count` of `drawing`; false when
// there is none (no document or defaults, not an item, or a drawing title
// whose chain of parents is broken).
bool ComposeMasterItemText(int32_t page, int32_t count, OVDrawing& drawing, const OVObjectRecord& item,
                           std::string* text);
// Composes and draws an item's text at its rectangle.
bool DrawMasterItem(int32_t page, int32_t count, OVDrawing& drawing, const OVObjectRecord& item, imgPort* port);

// The text of a date and time format (0 to 12) at `time`: 0 to 5 dates alone,
// 6 the time of day alone, 7 to 12 date and time; "" when the C library
// cannot turn the time into text.
std::string FormatMasterDateTime(int32_t format, std::time_t time);
