// File > Export > Web Files: the wizard over the document's web options,
// then the pages written into the folder chosen.
#include "framework/FrameworkIds.h"
#include "framework/ModalSeam.h"
#include "model/OVDocument.h"
#include "storage/OVWebExport.h"
#include "storage/StoredStream.h"
#include "storage/WebOpts.h"
#include "storage/WebOptsDlg.h"

#include <shlobj.h>

#include <vector>

namespace {

// The record as it is stored, to tell whether the wizard changed it.
std::vector<uint8_t> StoredBytes(const WebOpts& options)
{
    StoredWriter writer;
    if (!options.Write(writer.Stream()) || !writer.Good())
        return {};
    const auto* first = static_cast<const uint8_t*>(writer.Data());
    return std::vector<uint8_t>(first, first + writer.Size());
}

// A document never saved has only its title: its web folder is proposed in
// the user's documents folder rather than wherever the current folder is.
std::string UntitledPath(const std::string& title)
{
    char folder[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, folder)) || !folder[0])
        return title;
    std::string path = folder;
    if (path.back() != '\\')
        path += '\\';
    return path + title;
}

} // namespace

void OVDocument::OnExportWebFiles()
{
    const std::string path = GetPathName().empty() ? UntitledPath(GetTitle()) : GetPathName();
    WebOptsDlg wizard(path, nullptr);
    if (WebOpts* stored = GetWebOptions())
        wizard.Options().CopyFrom(*stored);
    if (wizard.DoModal() != ID_WIZFINISH)
        return;

    const bool hadRecord = GetWebOptions() != nullptr;
    WebOpts& record = EnsureWebOptions();
    const std::vector<uint8_t> before = StoredBytes(record);
    record.CopyFrom(wizard.Options());
    // The options are saved with the document: closing it asks.
    if (!hadRecord || StoredBytes(record) != before)
        SetModifiedFlag(true);

    // A question about the folder answered No ends the export silently.
    if (ExportWebFiles(*this, record) == kWebExportFailed)
        ModalSeam::ShowMessageBox(nullptr, "Failed to export the document to HTML.", "Export Failed",
                                  MB_OK | MB_ICONWARNING);
}
