/*
 * Creates a folder under a name built from process, tick count and attempt, and deletes the tree
 * below it at the end.
 */
#include "support/TempFolder.h"

#include <windows.h>

#include <stdexcept>

namespace {

// Empties the folder depth first, because RemoveDirectoryA removes only empty folders. Read-only
// files are made normal first, or DeleteFileA would refuse them. Failures are ignored.
void RemoveTree(const std::string& folder)
{
    WIN32_FIND_DATAA entry;
    HANDLE search = ::FindFirstFileA((folder + "\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = entry.cFileName;
            if (name == "." || name == "..")
                continue;
            std::string path = folder + "\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(path);
            } else {
                ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                ::DeleteFileA(path.c_str());
            }
        } while (::FindNextFileA(search, &entry));
        ::FindClose(search);
    }
    ::RemoveDirectoryA(folder.c_str());
}

} // namespace

TempFolder::TempFolder()
{
    char base[MAX_PATH];
    ::GetTempPathA(MAX_PATH, base);
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        char name[MAX_PATH];
        // The temporary path already ends in a backslash. The attempt number tells apart names
        // made within one tick, and CreateDirectoryA fails on an existing name, so the folder is
        // new.
        wsprintfA(name, "%sorvanta-%lu-%lu-%u", base, ::GetCurrentProcessId(),
                  ::GetTickCount(), attempt);
        if (::CreateDirectoryA(name, nullptr)) {
            path_ = name;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempFolder::~TempFolder() { RemoveTree(path_); }
