// The chart view's object context menu: a popup built afresh from the
// selection on a right-button press. It does no work of its own; the
// chosen item reaches the view as the menu bar's command would.
#include "view/OVChartWindow.h"

#include "framework/AfxMessageBox.h"
#include "framework/ModalSeam.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVLinkRecord.h"
#include "model/OVObjectFilter.h"
#include "model/VDBAccess.h"
#include "resources/resource.h"
#include "storage/OVCntrItem.h"
#include "symbols/OVLinePathClipboard.h"
#include "symbols/OVObjectKind.h"
#include "symbols/SymbolKindRules.h"
#include "view/OVObjectVerbs.h"

#include <ole2.h>

#include <string>
#include <vector>

namespace {

// The menu is built top to bottom in a fixed order, each block of entries decided by how many
// objects are selected and, for a single object, by its kind and stored fields. The helpers answer
// those questions: whether a field holds data, which link command fits it, what the clipboard
// offers, and whether the selection is made of lines only. PopupMenu keeps the handle alive until
// the command sent for the choice has returned.
constexpr UINT kGrey = MF_GRAYED | MF_DISABLED;
// Popup titles of embedded objects hold this many characters.
constexpr size_t kVerbTitleLength = 32;

// `text` is a string resource id and `command` the id sent in WM_COMMAND; the two are separate
// number spaces.
struct MenuEntry {
    UINT text;
    UINT command;
};
// Each of these greys with an empty selection except 57637, which depends on the clipboard
// instead.
constexpr MenuEntry kEditEntries[] = {{35609, 57635}, {35610, 57634}, {35611, 57637}, {35612, 32004}, {35678, 32005}};
constexpr MenuEntry kRotateEntries[] = {{35679, 32115}, {35680, 32113}, {35681, 32114}};
constexpr UINT kChooseSymbolText = 35682, kChooseSymbolCommand = 32901;
constexpr UINT kChangeShapeText = 35683, kChangeShapeCommand = 32119;
constexpr UINT kSwapArrowsCommand = 50911;
constexpr UINT kNotecardCommand = 32143, kLowerLevelCommand = 32042;
constexpr UINT kOpenNotecardText = 35686, kCreateNotecardText = 35687;
constexpr UINT kOpenLowerText = 35688, kCreateLowerText = 35689;
constexpr UINT kFollowLinkText = 35690, kCreateLinkText = 35691;
constexpr UINT kLinkCommand = 32904, kWebLinkCommand = 35692, kProgramLinkCommand = 35693;
constexpr UINT kEditVerbText = 35685, kOpenVerbText = 35684;
constexpr UINT kFirstVerbCommand = 57872, kSecondVerbCommand = 57873;

// A Windows menu handle owned here.
class PopupMenu {
public:
    PopupMenu() : menu_(::CreatePopupMenu()) {}
    ~PopupMenu()
    {
        if (menu_)
            ::DestroyMenu(menu_);
    }
    // A copy would leave two owners destroying the same handle.
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;
    HMENU Get() const { return menu_; }
    // Gives the handle to a menu that destroys it with itself.
    HMENU Release() { return std::exchange(menu_, nullptr); }
    // AppendMenuA copies the string, so the temporary from AfxLoadString need not outlive the
    // call.
    void Add(UINT text, UINT command, UINT flags = 0)
    {
        ::AppendMenuA(menu_, MF_STRING | flags, command, AfxLoadString(text).c_str());
    }
    void AddText(const char* text, UINT command, UINT flags = 0)
    {
        ::AppendMenuA(menu_, MF_STRING | flags, command, text);
    }
    void Separator() { ::AppendMenuA(menu_, MF_SEPARATOR, 0, nullptr); }

private:
    HMENU menu_;
};

// Zero stands for no database, no fields record, an unknown key and an empty field alike, so
// callers read it as "nothing stored".
uint32_t FieldLength(OVDocument& document, const OVObjectRecord& record, int key)
{
    VDBAccess* fields = document.GetFieldsDatabase();
    const int32_t field = document.GetDataKeyField(key);
    // The sign is tested before the cast below, which would turn a negative field number into a
    // huge one.
    if (!fields || !record.fieldsRecord || field <= 0)
        return 0;
    return fields->GetFieldLength(record.fieldsRecord, uint32_t(field));
}

// Chooses what Follow Link sends; a link that cannot be read falls back to the general link
// command.
UINT LinkCommand(OVDocument& document, const OVObjectRecord& record)
{
    VDBAccess* fields = document.GetFieldsDatabase();
    const uint32_t field = uint32_t(document.GetDataKeyField(kKeyOffPageConectors));
    std::vector<uint8_t> bytes(FieldLength(document, record, kKeyOffPageConectors));
    OVLinkRecord link = {};
    // The empty test must come first: it also covers a null `fields` and a field number that is
    // not positive, since FieldLength gives 0 for both.
    if (bytes.empty() || fields->GetField(record.fieldsRecord, field, bytes.data(), uint32_t(bytes.size())) != bytes.size() ||
        !link.Read(bytes.data(), uint32_t(bytes.size())))
        return kLinkCommand;
    // The kind counts only without a target drawing; a link with a drawing number takes the
    // general command whatever its kind says.
    if (link.targetDrawing == 0 && link.kind == OVLinkRecord::kWeb)
        return kWebLinkCommand;
    if (link.targetDrawing == 0 && link.kind == OVLinkRecord::kProgram)
        return kProgramLinkCommand;
    return kLinkCommand;
}

// Edit > Paste's rule: a picture, text or anything OLE can embed.
bool ClipboardCanPaste()
{
    if (::IsClipboardFormatAvailable(CF_METAFILEPICT) || ::IsClipboardFormatAvailable(CF_BITMAP) ||
        ::IsClipboardFormatAvailable(CF_TEXT))
        return true;
    IDataObject* data = nullptr;
    if (FAILED(::OleGetClipboard(&data)) || !data)
        return false;
    // Success codes other than S_OK, such as the one for static-only data, do not count as
    // embeddable.
    const bool embeddable = ::OleQueryCreateFromData(data) == S_OK;
    // OleGetClipboard hands over a reference, which is given back on this single path after the
    // query.
    data->Release();
    return embeddable;
}

} // namespace

// True for an empty selection as well, so callers test the count first. A selected id without a
// record makes it false.
bool SelectionIsAllLines(const OVDrawing* drawing, bool includeFreeLines)
{
    if (!drawing)
        return false;
    for (OVObjectId id = drawing->FirstObject(kFilterSelection); id != 0;
         id = drawing->NextObject(id, kFilterSelection)) {
        const OVObjectRecord* record = drawing->GetObject(id);
        if (!record)
            return false;
        if (record->kind != kKindConnectingLine && !(includeFreeLines && record->kind == kKindLine))
            return false;
    }
    return true;
}

// False means no menu was shown; true means it was, even if the user dismissed it without
// choosing.
bool OVChartWindow::ShowObjectContextMenu(VPoint point)
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    if (!document || !drawing || !m_hWnd)
        return false;
    const int32_t selected = drawing->CountSelected();
    // Stays null for none or several selected, so the later tests of `one` also mean "exactly one
    // object".
    const OVObjectRecord* one = nullptr;
    OVObjectId oneId = 0;
    if (selected == 1) {
        oneId = drawing->FirstObject(kFilterSelection);
        one = oneId ? drawing->GetObject(oneId) : nullptr;
        if (!one)
            return false;
    }

    PopupMenu menu;
    if (!menu.Get())
        return false;
    const UINT noSelection = selected == 0 ? kGrey : 0;
    for (const MenuEntry& entry : kEditEntries) {
        const bool paste = entry.command == 57637;
        menu.Add(entry.text, entry.command, paste ? (ClipboardCanPaste() ? 0 : kGrey) : noSelection);
    }
    menu.Separator();
    for (const MenuEntry& entry : kRotateEntries)
        menu.Add(entry.text, entry.command, noSelection);

    if (one) {
        const int32_t kind = one->kind;
        // The range test relies on the kinds from polygon to oval being numbered consecutively,
        // and on custom shapes lying above every built-in kind they must not include.
        const bool paletteKind = kind == kKindText || kind == kKindConnectingLine || kind == kKindLine ||
                                 (kind >= kKindPolygon && kind <= kKindOval) || kind >= kKindFirstCustomShape;
        if (paletteKind) {
            menu.Separator();
            menu.Add(kChooseSymbolText, kChooseSymbolCommand);
            if (kind != kKindLine && kind != kKindConnectingLine)
                menu.Add(kChangeShapeText, kChangeShapeCommand);
        }
    }
    // A connecting line together with a free line gets Swap Arrows but no line path entries;
    // connecting lines alone get both.
    const bool allConnecting = selected > 0 && SelectionIsAllLines(drawing, false);
    if (selected > 0 && (allConnecting || SelectionIsAllLines(drawing, true)))
        menu.AddText("Swap Arrows", kSwapArrowsCommand);
    if (allConnecting) {
        menu.Separator();
        // A path is copied from one line but may be applied to several, so only this entry depends
        // on the count.
        menu.AddText("Copy Line Path", kCopyLinePathCommand, selected == 1 ? 0 : kGrey);
        menu.AddText("Apply Line Path", kApplyLinePathCommand, OVLinePathClipboard::Get().IsHeld() ? 0 : kGrey);
    }

    // Shape editing, a master page or an object being edited in place each suppress the whole
    // block.
    if (one && !IsShapeEditing() && !IsMasterPage() && !document->GetInPlaceFrame()) {
        const int32_t kind = one->kind;
        if (CanHaveLowerLevel(kind) || CanHaveNotecard(kind) || CanHaveLink(kind)) {
            menu.Separator();
            // The stored length alone decides between Open and Create; both send the same command.
            if (CanHaveNotecard(kind))
                menu.Add(FieldLength(*document, *one, kKeyNoteCard) ? kOpenNotecardText : kCreateNotecardText,
                         kNotecardCommand);
            if (CanHaveLowerLevel(kind))
                menu.Add(one->lowerDrawing ? kOpenLowerText : kCreateLowerText, kLowerLevelCommand);
            if (CanHaveLink(kind)) {
                if (FieldLength(*document, *one, kKeyOffPageConectors))
                    menu.Add(kFollowLinkText, LinkCommand(*document, *one));
                else
                    menu.Add(kCreateLinkText, kLinkCommand);
            }
        }
    }

    if (one && one->kind == kKindOleObject) {
        // The object's item becomes the view's, whose verbs the entries run.
        OVCntrItem* held = OVCntrItem::Of(*one);
        // This happens before the menu is shown, so the item is already in place when a verb
        // command arrives.
        if (held)
            SetSelectedItem(held);
        // Verbs registered for this object id take precedence; the object's own container item is
        // the fallback.
        OVObjectVerbs* item = OVObjectVerbs::Find(*this, oneId);
        if (!item)
            item = held;
        if (item) {
            menu.Separator();
            std::string title;
            item->GetShortTypeName(&title);
            title = title.substr(0, kVerbTitleLength);
            PopupMenu verbs;
            verbs.Add(kEditVerbText, kFirstVerbCommand);
            if (item->CanActivate())
                verbs.Add(kOpenVerbText, kSecondVerbCommand);
            // If appending fails, `verbs` still owns its handle and destroys it at the end of this
            // block.
            if (::AppendMenuA(menu.Get(), MF_POPUP | MF_STRING, UINT_PTR(verbs.Get()), title.c_str()))
                verbs.Release(); // the main menu destroys it with itself
        }
    }

    // The point arrives in client coordinates, with `h` as x and `v` as y; the menu is tracked in
    // screen coordinates.
    POINT screen = {point.h, point.v};
    ::ClientToScreen(m_hWnd, &screen);
    const UINT chosen = TrackContextMenu(menu.Get(), screen);
    // Zero means nothing was chosen. The id travels in the low word, with a high word of 0 as for
    // a menu command.
    if (chosen != 0)
        ::SendMessageA(m_hWnd, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return true;
}
