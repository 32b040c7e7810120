// A document of the framework: its title, path name and modified flag, and
// the new, open, save and close steps with the question whether to save
// changes before a modified document goes away.
#pragma once

#include <string>

class CDocument {
public:
    CDocument();
    virtual ~CDocument();
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    const std::string& GetTitle() const { return title_; }
    virtual void SetTitle(const std::string& title);

    // The full path of the file the document was opened from or saved to;
    // empty for a document that has none yet.
    const std::string& GetPathName() const { return pathName_; }
    // Takes the full form of `path` and makes its file name the title.
    virtual void SetPathName(const std::string& path, bool addToRecentFiles = true);
    void ClearPathName() { pathName_.clear(); }

    virtual bool IsModified() const { return modified_; }
    virtual void SetModifiedFlag(bool modified = true) { modified_ = modified; }

    // A document that deletes itself when it is closed (the default).
    bool GetAutoDelete() const { return autoDelete_; }
    void SetAutoDelete(bool autoDelete) { autoDelete_ = autoDelete; }

    // The steps the document template and the File menu run. Each answers
    // false when it failed; the document is then as it was before.
    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const char* path);
    virtual bool OnSaveDocument(const char* path);
    // Deletes the contents and, with auto-delete, the document itself.
    virtual void OnCloseDocument();
    // Empties the document; the new and open steps call it first.
    virtual void DeleteContents();

    // Asks whether to save a modified document: Yes saves it (false when the
    // save fails or is cancelled), No lets it go unsaved, Cancel answers
    // false. An unmodified document answers true without asking.
    virtual bool SaveModified();
    // Saves under `path`, or under a name the user chooses when `path` is
    // null or empty; with `replace` the document takes the new path.
    virtual bool DoSave(const char* path, bool replace = true);
    // Save: under the document's path, or Save As when it has none or the
    // file is read-only.
    virtual bool DoFileSave();

    // File menu handlers.
    void OnFileSave() { DoFileSave(); }
    void OnFileSaveAs() { DoSave(nullptr); }
    // Closes after the save question; answers false when the user kept the
    // document open.
    bool OnFileClose();

protected:
    // Asks the user for the path to save under, starting from `path`; false
    // when the user cancels. The document manager supplies the dialog; a
    // document without one cannot choose a new name.
    virtual bool PromptForSavePath(std::string& path);
    // The name used in the save question: the title, else the file name.
    std::string NameForPrompt() const;

private:
    std::string title_;
    std::string pathName_;
    bool modified_ = false;
    bool autoDelete_ = true;
};
