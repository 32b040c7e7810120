// Answers and records every open and save dialog shown while it lives, in
// place of the user. An answer is a path (OK) or Cancel; a path is put into
// the dialog's record as the system does it: the default extension added to
// a name without one, the file-name and extension offsets set, and a buffer
// too small for the path failing with FNERR_BUFFERTOOSMALL. Unqueued dialogs
// are cancelled. The handler installed before comes back when it ends.
#pragma once

#include "framework/ModalSeam.h"

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct FileDialogRequest {
    bool open = false;
    HWND owner = nullptr;
    std::string title;       // empty for the system's own caption
    std::string defaultExtension;
    std::string initialName; // lpstrFile as the dialog started
    DWORD flags = 0;
    // The filter's pairs of description and pattern.
    std::vector<std::pair<std::string, std::string>> filters;
};

class FileDialogRecorder {
public:
    FileDialogRecorder();
    ~FileDialogRecorder();
    FileDialogRecorder(const FileDialogRecorder&) = delete;
    FileDialogRecorder& operator=(const FileDialogRecorder&) = delete;

    void QueuePath(const std::string& path) { answers_.push_back(path); }
    void QueueCancel() { answers_.push_back(std::nullopt); }

    const std::vector<FileDialogRequest>& Requests() const { return requests_; }
    size_t Count() const { return requests_.size(); }
    const FileDialogRequest& Last() const { return requests_.back(); }

    // Reads a dialog's record as a request (for handlers of other tests).
    static FileDialogRequest RequestFrom(bool open, const OPENFILENAMEA& dialog);
    // Puts `path` into the record as the system does after OK; FALSE (with
    // the error set in the seam) when it does not fit the record's buffer.
    static BOOL AnswerPath(OPENFILENAMEA& dialog, const std::string& path);

private:
    std::deque<std::optional<std::string>> answers_;
    std::vector<FileDialogRequest> requests_;
    ModalSeam::FileDialogHandler previous_;
};

// The handler the test main installs: a file dialog no test expected fails
// the running test at once and is cancelled.
BOOL FailUnexpectedFileDialog(bool open, OPENFILENAMEA& dialog);
