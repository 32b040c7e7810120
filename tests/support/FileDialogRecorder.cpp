/*
 * The constructor installs a handler in ModalSeam that records each dialog and then takes the next
 * queued answer, first in, first out. A path goes through AnswerPath, which fills the dialog's
 * record; a cancel or an empty queue returns FALSE with error 0. The destructor puts the previous
 * handler back, so nested recorders must end in reverse order.
 */
#include "support/FileDialogRecorder.h"

#include <gtest/gtest.h>

#include <cderr.h>

#include <cstring>

FileDialogRecorder::FileDialogRecorder()
{
    previous_ = ModalSeam::SetFileDialogHandler([this](bool open, OPENFILENAMEA& dialog) -> BOOL {
        // Recorded before answering, because AnswerPath overwrites lpstrFile, which is read here
        // as the initial name.
        requests_.push_back(RequestFrom(open, dialog));
        std::optional<std::string> answer;
        if (!answers_.empty()) {
            answer = answers_.front();
            answers_.pop_front();
        }
        if (!answer) {
            ModalSeam::SetLastFileDialogError(0);
            return FALSE;
        }
        return AnswerPath(dialog, *answer);
    });
}

FileDialogRecorder::~FileDialogRecorder()
{
    ModalSeam::SetFileDialogHandler(previous_);
}

FileDialogRequest FileDialogRecorder::RequestFrom(bool open, const OPENFILENAMEA& dialog)
{
    FileDialogRequest request;
    request.open = open;
    request.owner = dialog.hwndOwner;
    request.title = dialog.lpstrTitle ? dialog.lpstrTitle : "";
    request.defaultExtension = dialog.lpstrDefExt ? dialog.lpstrDefExt : "";
    request.initialName = dialog.lpstrFile ? dialog.lpstrFile : "";
    request.flags = dialog.Flags;
    // Pairs of terminated texts, ended by an empty description.
    for (const char* at = dialog.lpstrFilter; at && *at;) {
        std::string description = at;
        at += description.size() + 1;
        std::string pattern = at;
        at += pattern.size() + 1;
        request.filters.emplace_back(std::move(description), std::move(pattern));
    }
    return request;
}

BOOL FileDialogRecorder::AnswerPath(OPENFILENAMEA& dialog, const std::string& path)
{
    // The name starts after the last separator or drive colon: 8 for "C:\docs\plan", 0 for a bare
    // name.
    const size_t nameStart = path.find_last_of("\\/:") == std::string::npos ? 0 : path.find_last_of("\\/:") + 1;
    std::string chosen = path;
    // The search for a dot starts at the name, so one in a folder, as in "C:\v1.2\plan", doesn't
    // stop the extension from being added.
    if (path.find('.', nameStart) == std::string::npos && dialog.lpstrDefExt && *dialog.lpstrDefExt)
        chosen += std::string(".") + dialog.lpstrDefExt;
    if (!dialog.lpstrFile || chosen.size() + 1 > dialog.nMaxFile) {
        // The system puts the size needed into the buffer's first two bytes.
        if (dialog.lpstrFile && dialog.nMaxFile >= 2) {
            const WORD needed = WORD(chosen.size() + 1);
            std::memcpy(dialog.lpstrFile, &needed, sizeof needed);
        }
        ModalSeam::SetLastFileDialogError(FNERR_BUFFERTOOSMALL);
        return FALSE;
    }
    std::memcpy(dialog.lpstrFile, chosen.c_str(), chosen.size() + 1);
    dialog.nFileOffset = WORD(nameStart);
    const size_t dot = chosen.find_last_of('.');
    // With "txt" added, "C:\docs\plan.txt" has its dot at 12 and gets 13. Without a dot in the
    // name, the offset points at the terminating zero.
    dialog.nFileExtension = WORD(dot == std::string::npos || dot < nameStart ? chosen.size() : dot + 1);
    if (dialog.lpstrFileTitle && dialog.nMaxFileTitle > 0) {
        // strncpy leaves a title that is too long unterminated, hence the zero set below.
        std::strncpy(dialog.lpstrFileTitle, chosen.c_str() + nameStart, dialog.nMaxFileTitle - 1);
        dialog.lpstrFileTitle[dialog.nMaxFileTitle - 1] = '\0';
    }
    ModalSeam::SetLastFileDialogError(0);
    return TRUE;
}

BOOL FailUnexpectedFileDialog(bool open, OPENFILENAMEA& dialog)
{
    ADD_FAILURE() << "unexpected " << (open ? "open" : "save") << " dialog \""
                  << (dialog.lpstrTitle ? dialog.lpstrTitle : "") << "\"";
    ModalSeam::SetLastFileDialogError(0);
    return FALSE;
}
