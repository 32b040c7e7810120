/*
 * Collects the formats a caller offers, runs the system's Paste Special dialog on a data object,
 * and maps the picked entry back to a way of making a container item. AddFormat and AddLinkEntry
 * fill the lists before DoModal, which shows a copy of the entries with the type name in place of
 * %s. The copy keeps the order of entries_, so the index the dialog returns is valid for both. A
 * data object, given or fetched from the clipboard, stays referenced until the destructor.
 */
#include "framework/COlePasteSpecialDialog.h"

#include "framework/COleClientItem.h"
#include "framework/CWnd.h"
#include "framework/ModalSeam.h"

#include <cstring>

namespace {

void FreeMetafilePicture(HGLOBAL picture)
{
    if (!picture)
        return;
    // The metafile is a separate handle inside the block and has to go before the block does.
    if (auto* locked = static_cast<METAFILEPICT*>(::GlobalLock(picture))) {
        if (locked->hMF)
            ::DeleteMetaFile(locked->hMF);
        ::GlobalUnlock(picture);
    }
    ::GlobalFree(picture);
}

// Registering a name again returns the id it already has, so the ids can be looked up on each use
// and compared.
CLIPFORMAT Registered(const char* name) { return CLIPFORMAT(::RegisterClipboardFormatA(name)); }

bool IsEmbedding(CLIPFORMAT format)
{
    // The same three formats that AddStandardFormats offers as embeddable.
    return format == Registered("Embed Source") || format == Registered("Embedded Object") ||
           format == Registered("FileName");
}

// The full user type name of the object `data` describes ("Object
// Descriptor"); empty when it describes none.
std::string DescribedTypeName(IDataObject* data)
{
    FORMATETC format = {Registered("Object Descriptor"), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium = {};
    if (!data || FAILED(data->GetData(&format, &medium)))
        return std::string();
    std::string name;
    // The descriptor comes from another program, so the size of the block, not its own fields,
    // bounds what is read below.
    const SIZE_T size = medium.tymed == TYMED_HGLOBAL ? ::GlobalSize(medium.hGlobal) : 0;
    const auto* descriptor = size >= sizeof(OBJECTDESCRIPTOR)
                                 ? static_cast<const OBJECTDESCRIPTOR*>(::GlobalLock(medium.hGlobal))
                                 : nullptr;
    if (descriptor) {
        const DWORD offset = descriptor->dwFullUserTypeName;
        // An offset of 0 means no name and fails the first test, as does one that points into the
        // fixed part of the structure.
        if (offset >= sizeof(OBJECTDESCRIPTOR) && offset < size) {
            const auto* wide = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(descriptor) + offset);
            // The offset counts bytes and the room counts characters: a 100-byte block with its
            // name at 60 has room for (100 - 60) / 2 = 20.
            const size_t room = (size - offset) / sizeof(WCHAR);
            size_t length = 0;
            while (length < room && wide[length])
                ++length;
            // A name with no terminator inside the block is dropped, not cut short.
            if (length < room) {
                // The first call only measures. The length leaves out the terminator, so the byte
                // count is exactly the size of the string.
                const int bytes = ::WideCharToMultiByte(CP_ACP, 0, wide, int(length), nullptr, 0, nullptr, nullptr);
                name.resize(size_t(bytes > 0 ? bytes : 0));
                if (bytes > 0)
                    ::WideCharToMultiByte(CP_ACP, 0, wide, int(length), &name[0], bytes, nullptr, nullptr);
            }
        }
        ::GlobalUnlock(medium.hGlobal);
    }
    ::ReleaseStgMedium(&medium);
    return name;
}

std::string WithTypeName(const std::string& text, const std::string& name)
{
    std::string result = text;
    const std::string shown = name.empty() ? std::string("Object") : name;
    // The search goes on behind the inserted name, so a name that itself contains "%s" is not
    // replaced again and the loop ends.
    for (size_t at = result.find("%s"); at != std::string::npos; at = result.find("%s", at + shown.size()))
        result.replace(at, 2, shown);
    return result;
}

} // namespace

COlePasteSpecialDialog::COlePasteSpecialDialog(DWORD flags, IDataObject* data, CWnd* parent) : data_(data)
{
    if (data_)
        data_->AddRef();
    std::memset(&ps_, 0, sizeof ps_);
    ps_.cbStruct = sizeof ps_;
    ps_.dwFlags = flags;
    ps_.hWndOwner = parent ? parent->m_hWnd : nullptr;
    ps_.nSelectedIndex = -1;
}

COlePasteSpecialDialog::~COlePasteSpecialDialog()
{
    FreeMetafilePicture(ps_.hMetaPict);
    if (data_)
        data_->Release();
}

const char* COlePasteSpecialDialog::Keep(const char* text)
{
    // The entries hold bare pointers to these texts. A deque leaves its elements where they are
    // when it grows at the end, while a vector would move them and break the pointers. The texts
    // stay until the dialog object goes, so each DoModal adds two per entry.
    texts_.emplace_back(text ? text : "");
    return texts_.back().c_str();
}

void COlePasteSpecialDialog::AddFormat(const FORMATETC& format, const char* name, const char* result, DWORD flags)
{
    OLEUIPASTEENTRYA entry = {};
    entry.fmtetc = format;
    entry.lpstrFormatName = Keep(name);
    entry.lpstrResultText = Keep(result);
    entry.dwFlags = flags;
    entries_.push_back(entry);
}

void COlePasteSpecialDialog::AddFormat(CLIPFORMAT format, DWORD tymed, const char* name, const char* result,
                                       bool embeddable, bool linkable)
{
    const FORMATETC wanted = {format, nullptr, DVASPECT_CONTENT, -1, tymed};
    DWORD flags = embeddable ? DWORD(OLEUIPASTE_PASTE | OLEUIPASTE_ENABLEICON) : DWORD(OLEUIPASTE_PASTEONLY);
    // Sets one bit for each link type known at this moment: with two types the entry gets
    // OLEUIPASTE_LINKTYPE1 and the bit above it. Types added later do not reach entries already
    // made.
    if (linkable)
        for (size_t i = 0; i < linkTypes_.size() && i < PS_MAXLINKTYPES; ++i)
            flags |= DWORD(OLEUIPASTE_LINKTYPE1) << i;
    AddFormat(wanted, name, result, flags);
}

void COlePasteSpecialDialog::AddLinkEntry(CLIPFORMAT format)
{
    // An entry has link bits for PS_MAXLINKTYPES types only; a format beyond that is dropped
    // without notice.
    if (linkTypes_.size() < PS_MAXLINKTYPES)
        linkTypes_.push_back(format);
}

void COlePasteSpecialDialog::AddStandardFormats(bool enableLink)
{
    // Has to come before the entries, whose link flags are worked out from linkTypes_ as they are
    // added.
    if (enableLink)
        AddLinkEntry(Registered("Link Source"));
    const char* embedded = "Inserts the contents of the clipboard as an object of %s, which you can open and edit.";
    AddFormat(Registered("Embed Source"), TYMED_ISTORAGE, "%s", embedded, true, enableLink);
    AddFormat(Registered("Embedded Object"), TYMED_ISTORAGE, "%s", embedded, true, enableLink);
    AddFormat(Registered("FileName"), TYMED_HGLOBAL, "%s", embedded, true, enableLink);
    AddFormat(CF_METAFILEPICT, TYMED_MFPICT, "Picture (Metafile)",
              "Inserts the contents of the clipboard as a picture (metafile).", false, false);
    AddFormat(CF_DIB, TYMED_HGLOBAL, "Device Independent Bitmap",
              "Inserts the contents of the clipboard as a device independent bitmap.", false, false);
    AddFormat(CF_BITMAP, TYMED_GDI, "Bitmap", "Inserts the contents of the clipboard as a bitmap.", false, false);
}

INT_PTR COlePasteSpecialDialog::DoModal()
{
    COleClientItem::PrepareOleFormats();
    // A data object fetched here is kept, so a second DoModal shows the same data and does not ask
    // the clipboard again.
    if (!data_ && (FAILED(::OleGetClipboard(&data_)) || !data_)) {
        data_ = nullptr;
        return IDCANCEL;
    }
    FreeMetafilePicture(ps_.hMetaPict);
    ps_.hMetaPict = nullptr;
    // The object's type name goes into the texts here: not every system's
    // dialog puts it in their place itself.
    const std::string typeName = DescribedTypeName(data_);
    // The replacement works on a copy, so entries_ keeps its "%s" patterns for the next run.
    std::vector<OLEUIPASTEENTRYA> shown = entries_;
    for (OLEUIPASTEENTRYA& entry : shown) {
        entry.lpstrFormatName = Keep(WithTypeName(entry.lpstrFormatName, typeName).c_str());
        entry.lpstrResultText = Keep(WithTypeName(entry.lpstrResultText, typeName).c_str());
    }
    // The request keeps a pointer to the array after this method returns, so the array has to live
    // in a member.
    shownEntries_ = std::move(shown);
    ps_.lpSrcDataObj = data_;
    ps_.arrPasteEntries = shownEntries_.empty() ? nullptr : shownEntries_.data();
    ps_.cPasteEntries = int(entries_.size());
    ps_.arrLinkTypes = linkTypes_.empty() ? nullptr : linkTypes_.data();
    ps_.cLinkTypes = int(linkTypes_.size());
    ps_.nSelectedIndex = -1;
    return ModalSeam::RunPasteSpecialDialog(ps_) == OLEUI_OK ? IDOK : IDCANCEL;
}

CLIPFORMAT COlePasteSpecialDialog::GetSelectedFormat() const
{
    // Covers the -1 that stands until a choice is made; 0 is no valid clipboard format.
    if (ps_.nSelectedIndex < 0 || size_t(ps_.nSelectedIndex) >= entries_.size())
        return 0;
    return entries_[size_t(ps_.nSelectedIndex)].fmtetc.cfFormat;
}

COlePasteSpecialDialog::Selection COlePasteSpecialDialog::GetSelectionType() const
{
    // A link is decided by the dialog's own flag before the format is looked at, so a linked
    // "Embed Source" entry gives pasteLink and not pasteNormal.
    if (ps_.fLink)
        return pasteLink;
    const CLIPFORMAT format = GetSelectedFormat();
    if (IsEmbedding(format))
        return pasteNormal;
    if (format == CF_METAFILEPICT || format == CF_DIB || format == CF_BITMAP)
        return pasteStatic;
    return pasteOther;
}

DWORD COlePasteSpecialDialog::GetDrawAspect() const
{
    return (ps_.dwFlags & PSF_CHECKDISPLAYASICON) ? DVASPECT_ICON : DVASPECT_CONTENT;
}

bool COlePasteSpecialDialog::CreateItem(COleClientItem* item)
{
    if (!item || !data_)
        return false;
    bool made = false;
    switch (GetSelectionType()) {
    case pasteLink:
        made = item->CreateLinkFromData(data_);
        break;
    case pasteStatic:
        // The picked format is passed on, so the static item holds the picture the user chose and
        // not another one the data also offers.
        made = item->CreateStaticFromData(data_, OLERENDER_FORMAT, GetSelectedFormat());
        break;
    // Both pasteNormal and pasteOther end here, so a caller that pastes plain formats itself has
    // to test GetSelectionType before calling.
    default:
        made = item->CreateFromData(data_);
        break;
    }
    if (made && GetDrawAspect() == DVASPECT_ICON && ps_.hMetaPict) {
        // The item needs its own duplicate: the next DoModal or the destructor frees the original.
        item->SetIconicMetafile(static_cast<HGLOBAL>(::OleDuplicateData(ps_.hMetaPict, CF_METAFILEPICT, 0)));
        item->SetDrawAspect(DVASPECT_ICON);
    }
    return made;
}
