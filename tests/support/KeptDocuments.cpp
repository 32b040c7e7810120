#include "support/KeptDocuments.h"

#include "support/TempFolder.h"

#include <windows.h>

std::string KeptDocumentPath(const char* name)
{
    // The folder comes from the build as a path on Wine's drive for the
    // whole file system; the separators become the system's own.
    std::string path = std::string(ORVANTA_KEPT_DOCUMENTS) + "/" + name;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

std::string CopyKeptDocument(const TempFolder& folder, const char* name)
{
    const std::string copy = folder.File(name);
    if (!::CopyFileA(KeptDocumentPath(name).c_str(), copy.c_str(), FALSE))
        return std::string();
    // The kept files may be read-only; the copy is the test's to change.
    ::SetFileAttributesA(copy.c_str(), FILE_ATTRIBUTE_NORMAL);
    return copy;
}
