// The application's document manager: its templates, File New and File
// Open, the open and save dialogs, and the questions and closing of every
// document at the end.
#pragma once

#include "framework/CCmdTarget.h"

#include <windows.h>

#include <string>
#include <vector>

class CDocTemplate;
class CDocument;

class CDocManager : public CCmdTarget {
    DECLARE_RUNTIME_CLASS(CDocManager)

public:
    CDocManager();
    ~CDocManager() override; // deletes the templates

    // Takes the template over.
    void AddDocTemplate(CDocTemplate* docTemplate);
    const std::vector<CDocTemplate*>& GetTemplates() const { return templates_; }

    void OnFileNew();
    void OnFileOpen();
    // The document already open for `path` (its frame is activated), else
    // the one the best template opens; null on failure.
    virtual CDocument* OpenDocumentFile(const char* path);

    // Runs the open (`openDialog`) or save dialog for `fileName`, titled by
    // string `titleId`, with `flags` added; `docTemplate` names the one
    // template to offer, null all. True when the user chose a file, which
    // is then in `fileName`.
    virtual bool DoPromptFileName(std::string& fileName, UINT titleId, DWORD flags, bool openDialog,
                                  CDocTemplate* docTemplate);

    bool SaveAllModified();
    void CloseAllDocuments(bool endSession);
    int GetOpenDocumentCount() const;

protected:
    // Appends "name|*.ext|" to `filter` for `docTemplate`, or for every
    // template when null, each that has a filter name and extension;
    // `defaultExtension`, while empty, takes the first such extension
    // without its dot.
    void AppendTemplateFilters(std::string& filter, std::string& defaultExtension, CDocTemplate* docTemplate) const;

private:
    std::vector<CDocTemplate*> templates_;
};
