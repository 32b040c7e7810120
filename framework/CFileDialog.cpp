/*
 * Wraps the system's open and save dialogs around one OPENFILENAMEA record. The constructor aims
 * the record at buffers and strings the object owns, DoModal passes it through ModalSeam, and the
 * getters read back the path and offsets left in it. The offsets describe a chosen file only after
 * DoModal has returned IDOK.
 */
#include "framework/CFileDialog.h"

#include "framework/ModalSeam.h"

#include <cstring>

CFileDialog::CFileDialog(bool open, const char* defaultExtension, const char* fileName, DWORD flags,
                         const char* filter, HWND parent)
    : open_(open)
{
    std::memset(&m_ofn, 0, sizeof m_ofn);
    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.hwndOwner = parent;
    m_ofn.hInstance = ::GetModuleHandleA(nullptr);
    m_ofn.Flags = flags | OFN_EXPLORER;
    m_ofn.lpstrFile = fileName_;
    m_ofn.nMaxFile = sizeof fileName_;
    m_ofn.lpstrFileTitle = fileTitle_;
    m_ofn.nMaxFileTitle = sizeof fileTitle_;
    // The record keeps bare pointers, so the text is copied into a member that lives as long as
    // the record does.
    if (defaultExtension) {
        defaultExtension_ = defaultExtension;
        m_ofn.lpstrDefExt = defaultExtension_.c_str();
    }
    if (fileName) {
        std::strncpy(fileName_, fileName, sizeof fileName_ - 1);
        fileName_[sizeof fileName_ - 1] = '\0';
    }
    if (filter) {
        filter_ = FilterPairs(filter);
        m_ofn.lpstrFilter = filter_.c_str();
    }
}

std::string CFileDialog::FilterPairs(const char* filter)
{
    // "A|*.a" becomes two terminated strings only after two terminators are appended; "A|*.a||"
    // already ends in two and gains none. Null or empty text gives just the two terminators.
    std::string pairs = filter ? filter : "";
    for (char& c : pairs) {
        if (c == '|')
            c = '\0';
    }
    // The list ends with an empty description: two terminators in a row,
    // whether or not the text ended with "||".
    while (pairs.size() < 2 || pairs[pairs.size() - 1] != '\0' || pairs[pairs.size() - 2] != '\0')
        pairs += '\0';
    return pairs;
}

void CFileDialog::SetTitle(const char* title)
{
    if (!title) {
        title_.clear();
        m_ofn.lpstrTitle = nullptr;
        return;
    }
    title_ = title;
    m_ofn.lpstrTitle = title_.c_str();
}

INT_PTR CFileDialog::DoModal()
{
    error_ = 0;
    // Goes through the record, not fileName_, because the caller may have put in a buffer of their
    // own.
    if (m_ofn.lpstrFile && m_ofn.nMaxFile > 0)
        m_ofn.lpstrFile[m_ofn.nMaxFile - 1] = '\0';
    const BOOL chosen = ModalSeam::RunFileDialog(open_, m_ofn);
    if (!chosen) {
        error_ = ModalSeam::LastFileDialogError();
        return IDCANCEL;
    }
    return IDOK;
}

std::string CFileDialog::GetPathName() const
{
    return m_ofn.lpstrFile ? std::string(m_ofn.lpstrFile) : std::string();
}

std::string CFileDialog::GetFileName() const
{
    const std::string path = GetPathName();
    // For "C:\docs\a.txt" the offset is 8, which gives "a.txt"; an offset at or past the end gives
    // an empty name.
    return m_ofn.nFileOffset < path.size() ? path.substr(m_ofn.nFileOffset) : std::string();
}

std::string CFileDialog::GetFileExt() const
{
    const std::string path = GetPathName();
    // The system points past the name when there is no extension.
    if (m_ofn.nFileExtension == 0 || m_ofn.nFileExtension <= m_ofn.nFileOffset || m_ofn.nFileExtension >= path.size())
        return std::string();
    return path.substr(m_ofn.nFileExtension);
}

std::string CFileDialog::GetFileTitle() const
{
    std::string name = GetFileName();
    const std::string extension = GetFileExt();
    // The extra 1 is the dot: "a.txt" with "txt" is cut from 5 - 3 - 1 = 1, leaving "a".
    if (!extension.empty() && name.size() > extension.size())
        name.erase(name.size() - extension.size() - 1);
    return name;
}
