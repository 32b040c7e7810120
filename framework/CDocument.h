// A document of the framework: its title, path name and modified flag, and
// the new, open, save and close steps with the question whether to save
// changes before a modified document goes away.
#pragma once

#include "framework/CCmdTarget.h"

#include <string>
#include <vector>

class CDocTemplate;
class CFrameWnd;
class CView;

class CDocument : public CCmdTarget {
    DECLARE_RUNTIME_CLASS(CDocument)
    DECLARE_MESSAGE_MAP()

public:
    CDocument();
    ~CDocument() override;

    // The template that made the document; null for one made in code.
    CDocTemplate* GetDocTemplate() const { return docTemplate_; }

    // The views that show the document, in the order they joined.
    const std::vector<CView*>& GetViews() const { return views_; }
    void AddView(CView* view);
    // Takes the view out; a document left without views (and not being
    // closed) closes when it deletes itself.
    void RemoveView(CView* view);
    // OnUpdate of every view but `sender`.
    void UpdateAllViews(CView* sender, LPARAM hint = 0, void* hintObject = nullptr);
    // Whether the frame may close: the last frame of a document asks the
    // save question first.
    virtual bool CanCloseFrame(CFrameWnd* frame);
    // The views' frames, once each.
    std::vector<CFrameWnd*> Frames() const;

    const std::string& GetTitle() const { return title_; }
    // Sets the title and puts it in the captions of the document's frames.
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
    // True while OnCloseDocument takes the document's frames down.
    bool IsClosing() const { return closing_; }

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
    // when the user cancels. The application's document manager runs the
    // dialog; without one no new name can be chosen.
    virtual bool PromptForSavePath(std::string& path);

    // The name used in the save question: the title, else the file name.
    std::string NameForPrompt() const;
    // The name Save As proposes for a document that has no file yet.
    std::string NameForNewFile() const;
    void OnFileCloseCommand();

private:
    std::string title_;
    std::string pathName_;
    bool modified_ = false;
    bool autoDelete_ = true;
    bool closing_ = false;
    CDocTemplate* docTemplate_ = nullptr;
    std::vector<CView*> views_;
    friend class CDocTemplate;
};
