// The OBJECTDESCRIPTOR block that goes with an object on the clipboard or in
// a drag: class, aspect, size and place in HIMETRIC, the OLEMISC status bits
// and two wide names (the object's full user type name, then where it was
// copied from). The block is GMEM_MOVEABLE | GMEM_ZEROINIT memory that the
// caller owns: 52 bytes of header, then the names, each zero-terminated.
#pragma once

#include <windows.h>
#include <objbase.h>

#include <cstdint>

// Offsets of the header's fields, as every reader of the format takes them.
namespace ObjectDescriptorLayout {
constexpr uint32_t kSize = 0;
constexpr uint32_t kClassId = 4;
constexpr uint32_t kDrawAspect = 20;
constexpr uint32_t kWidth = 24;
constexpr uint32_t kHeight = 28;
constexpr uint32_t kX = 32;
constexpr uint32_t kY = 36;
constexpr uint32_t kStatus = 40;
constexpr uint32_t kFullUserTypeName = 44;
constexpr uint32_t kSourceOfCopy = 48;
constexpr uint32_t kHeaderSize = 52;
} // namespace ObjectDescriptorLayout

// The name starts at 52 (its offset field 0 when the name is empty or
// null); the source of copy follows it, and is the name again when none is
// given. Null when the memory cannot be had.
HGLOBAL BuildObjectDescriptor(const CLSID& clsid, DWORD aspect, int32_t cx, int32_t cy, int32_t x, int32_t y,
                              DWORD status, const WCHAR* fullUserTypeName, const WCHAR* sourceOfCopy);
