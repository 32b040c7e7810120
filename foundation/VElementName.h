// Names of the streams and storages inside a compound file: wide characters,
// at most 31 of them and a terminator.
#pragma once

#include <windows.h>

#include <cstddef>

constexpr std::size_t kElementNameLength = 32; // characters, terminator included

// Copies the name `source` into `destination` (kElementNameLength
// characters, the rest cleared). A name that does not end within that length
// is not cut short into another name: the destination is left empty and the
// answer is false. A null source copies as the empty name.
bool CopyElementName(WCHAR* destination, const WCHAR* source);

// True when both names end at the same place within kElementNameLength
// characters and every earlier character is equal, the letters a to z
// matching A to Z. Characters from 128 up compare exactly. A name that does
// not end within the length equals nothing, a null name neither.
bool CompareElementNames(const WCHAR* a, const WCHAR* b);
