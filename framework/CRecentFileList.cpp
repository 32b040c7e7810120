/*
 * Keeps a newest-first list of at most size_ paths and carries it between the profile and the
 * menu. ReadList replaces what is in memory, while Add and Remove change memory alone, so
 * WriteList must follow them for a change to last. UpdateMenu gives the items command ids that run
 * on from firstId_ in list order.
 */
#include "framework/CRecentFileList.h"

#include "framework/AfxProfile.h"
#include "framework/CCmdUI.h"

namespace {
constexpr const char* kSection = "Recent File List";

std::string Key(int index) { return "File" + std::to_string(index + 1); }
} // namespace

CRecentFileList::CRecentFileList(UINT firstCommandId, int size) : firstId_(firstCommandId), size_(size) {}

std::string CRecentFileList::File(int index) const
{
    return index >= 0 && index < int(files_.size()) ? files_[size_t(index)] : std::string();
}

void CRecentFileList::Add(const std::string& path)
{
    if (path.empty() || size_ <= 0)
        return;
    // The old entry goes before the new one is inserted, so reopening a file pushes none out: with
    // size 3, adding B to a, b, c gives B, a, c.
    for (size_t index = 0; index < files_.size(); ++index)
        if (::lstrcmpiA(files_[index].c_str(), path.c_str()) == 0) {
            files_.erase(files_.begin() + long(index));
            break;
        }
    files_.insert(files_.begin(), path);
    if (int(files_.size()) > size_)
        files_.resize(size_t(size_));
}

void CRecentFileList::Remove(int index)
{
    if (index >= 0 && index < int(files_.size()))
        files_.erase(files_.begin() + index);
}

void CRecentFileList::ReadList()
{
    files_.clear();
    for (int index = 0; index < size_; ++index) {
        std::string file = AfxProfile::GetString(kSection, Key(index).c_str(), "");
        // Gaps close up: if File2 is empty, File3 becomes the second entry.
        if (!file.empty())
            files_.push_back(file);
    }
}

void CRecentFileList::WriteList() const
{
    // Runs over the unused slots too: with two files and size 4, File3 and File4 are written as
    // null.
    for (int index = 0; index < size_; ++index) {
        std::string file = File(index);
        AfxProfile::WriteString(kSection, Key(index).c_str(), file.empty() ? nullptr : file.c_str());
    }
}

void CRecentFileList::UpdateMenu(CCmdUI* ui) const
{
    HMENU menu = ui->m_hMenu;
    if (!menu) {
        ui->Enable(!files_.empty());
        return;
    }
    // Take out the items of the list as it was last shown.
    for (int index = 0; index < size_; ++index)
        ::DeleteMenu(menu, firstId_ + UINT(index), MF_BYCOMMAND);
    // The placeholder carries firstId_, so a later update finds it by that id and takes it out.
    if (files_.empty()) {
        ::InsertMenuA(menu, ui->m_nIndex, MF_BYPOSITION | MF_STRING | MF_GRAYED, firstId_, "Recent File");
        return;
    }
    for (size_t index = 0; index < files_.size(); ++index) {
        std::string text = "&" + std::to_string(index + 1) + " ";
        // Ampersands in a path would underline the next letter.
        for (char c : files_[index]) {
            // R&D.txt as the first file becomes "&1 R&&D.txt".
            if (c == '&')
                text += '&';
            text += c;
        }
        ::InsertMenuA(menu, ui->m_nIndex + UINT(index), MF_BYPOSITION | MF_STRING, firstId_ + UINT(index),
                      text.c_str());
    }
    ui->m_bEnableChanged = true;
}
