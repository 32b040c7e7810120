/*
 * Redirects the program's calls to SetStretchBltMode by replacing the function's address in the
 * import table. The constructor finds the slot and keeps its old value, and the replacement calls
 * through to that before it resets the origin. The destructor puts the old value back. Only the
 * main module's table is changed, so calls made from DLLs are not affected.
 */
#include "support/HalftoneResetsBrushOrigin.h"

#include <cstring>

namespace {

using StretchModeSetter = int(WINAPI*)(HDC, int);
StretchModeSetter realSetStretchBltMode = nullptr;

int WINAPI SetStretchBltModeAsWindows(HDC dc, int mode)
{
    const int previous = realSetStretchBltMode(dc, mode);
    // A return of 0 means the mode was not set, so the origin is left alone.
    if (previous && mode == HALFTONE)
        ::SetBrushOrgEx(dc, 0, 0, nullptr);
    return previous;
}

// The slot of the program's import table through which it calls `function`
// of `library`, found by the import's name.
void** FindImportSlot(const char* library, const char* function)
{
    auto* base = reinterpret_cast<BYTE*>(::GetModuleHandleA(nullptr));
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!imports.VirtualAddress)
        return nullptr;
    // The descriptor array ends with an entry whose Name is zero.
    for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); entry->Name;
         ++entry) {
        // Module names differ in case between linkers. Without OriginalFirstThunk there are no
        // names left to compare, because the loader has written addresses over the other list.
        if (::lstrcmpiA(reinterpret_cast<const char*>(base + entry->Name), library) != 0 ||
            !entry->OriginalFirstThunk)
            continue;
        // Both lists run in step: the name at one position belongs to the address at the same
        // position.
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0)
                return reinterpret_cast<void**>(&slots->u1.Function);
        }
    }
    return nullptr;
}

// Import slots may lie in read-only memory, so the page is made writable for the store and then
// gets its former protection back.
void WriteSlot(void** slot, void* value)
{
    DWORD previous = 0;
    if (::VirtualProtect(slot, sizeof(*slot), PAGE_READWRITE, &previous)) {
        *slot = value;
        ::VirtualProtect(slot, sizeof(*slot), previous, &previous);
    }
}

} // namespace

HalftoneResetsBrushOrigin::HalftoneResetsBrushOrigin()
{
    slot_ = FindImportSlot("gdi32.dll", "SetStretchBltMode");
    if (!slot_)
        return;
    original_ = *slot_;
    // Set before the slot changes, because the replacement calls through this pointer.
    realSetStretchBltMode = reinterpret_cast<StretchModeSetter>(original_);
    WriteSlot(slot_, reinterpret_cast<void*>(&SetStretchBltModeAsWindows));
}

HalftoneResetsBrushOrigin::~HalftoneResetsBrushOrigin()
{
    if (slot_)
        WriteSlot(slot_, original_);
}
