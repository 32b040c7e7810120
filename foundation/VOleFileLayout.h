// Checks the sector layout of a compound file before OLE is given it.
//
// The system's storage trusts the file: a directory sector cut off the end,
// a chain that comes round again or a directory tree whose links loop make
// it read on for ever instead of failing. So the header's sector counts, the
// sectors of the FAT, every chain (directory, mini FAT, mini stream and each
// stream) and the links of the directory tree are checked against the file
// first: every sector a chain names lies inside the file, no sector is named
// twice, and no directory entry is reached twice.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

class VOleFileLayout {
public:
    enum Verdict {
        kNotChecked, // no compound file header, or the file cannot be read: OLE decides
        kSound,
        kDamaged,
    };

    // Reads the file at `path` with every kind of sharing, so a file that
    // is open elsewhere can be checked too.
    static Verdict CheckFile(const WCHAR* path);
    // The same for a file's bytes in memory.
    static Verdict CheckBytes(const std::vector<uint8_t>& bytes);
};
