// The recently used files of the File menu, newest first, kept in the
// profile file under "Recent File List" as "File1", "File2", ...
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class CCmdUI;

class CRecentFileList {
public:
    CRecentFileList(UINT firstCommandId, int size);

    int GetSize() const { return size_; }
    const std::vector<std::string>& Files() const { return files_; }
    // The file of the n-th item (0 the newest); empty when there is none.
    std::string File(int index) const;

    // Puts `path` first, taking it out where it stood before (the same path
    // in another case is the same file).
    void Add(const std::string& path);
    void Remove(int index);

    void ReadList();
    void WriteList() const;

    // The update of the first recent-file item: replaces the items at its
    // place with one item per file ("&1 name"), or leaves the placeholder
    // disabled while the list is empty.
    void UpdateMenu(CCmdUI* ui) const;

private:
    UINT firstId_;
    int size_;
    std::vector<std::string> files_;
};
