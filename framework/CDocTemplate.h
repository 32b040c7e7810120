// A document template: binds a document class, a frame class and a view
// class to one resource id, whose string gives the document's names and
// file filter, and whose menu and accelerators the document windows share.
// It makes documents with their frames and knows the documents it made.
#pragma once

#include "framework/CCmdTarget.h"

#include <windows.h>
#include <guiddef.h>

#include <string>
#include <vector>

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget {
    DECLARE_RUNTIME_CLASS(CDocTemplate)

public:
    // The parts of the template's string, separated by newlines.
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };
    // How well a file suits the template, in rising order.
    enum Confidence {
        noAttempt,
        maybeAttemptForeign,
        maybeAttemptNative,
        yesAttemptForeign,
        yesAttemptNative,
        yesAlreadyOpen
    };

    CDocTemplate(UINT resourceId, const CRuntimeClass* documentClass, const CRuntimeClass* frameClass,
                 const CRuntimeClass* viewClass);
    ~CDocTemplate() override;

    UINT GetResourceId() const { return resourceId_; }
    bool GetDocString(std::string& text, DocStringIndex index) const;

    // Menu and accelerators of the template's documents (owned).
    HMENU GetSharedMenu() const { return sharedMenu_; }
    HACCEL GetSharedAccelerators() const { return sharedAccelerators_; }
    // The menus an embedding start uses (owned; null when not given).
    void SetContainerInfo(UINT containerResourceId);
    void SetServerInfo(UINT embeddingResourceId, UINT inPlaceResourceId = 0,
                       const CRuntimeClass* inPlaceFrameClass = nullptr, const CRuntimeClass* inPlaceViewClass = nullptr);
    HMENU GetEmbeddingMenu() const { return embeddingMenu_; }
    HMENU GetInPlaceServerMenu() const { return inPlaceMenu_; }
    UINT GetInPlaceResourceId() const { return inPlaceResourceId_; }
    UINT GetContainerResourceId() const { return containerResourceId_; }
    const CRuntimeClass* GetInPlaceFrameClass() const { return inPlaceFrameClass_; }
    const CRuntimeClass* GetViewClass() const { return viewClass_; }
    // The OLE class the template's documents are served as (set when the
    // template is connected to a class factory).
    void SetServerClassId(REFCLSID clsid)
    {
        serverClassId_ = clsid;
        hasServerClassId_ = true;
    }
    bool GetServerClassId(CLSID& clsid) const
    {
        clsid = serverClassId_;
        return hasServerClassId_;
    }

    const std::vector<CDocument*>& GetDocuments() const { return documents_; }
    virtual void AddDocument(CDocument* document);
    virtual void RemoveDocument(CDocument* document);

    // "already open" with the document when one of the template's documents
    // has `path`; else native when the extension is the template's.
    virtual Confidence MatchDocType(const char* path, CDocument*& match);

    virtual CDocument* CreateNewDocument();
    // A frame for `document` made from the frame class, with its view;
    // null when it could not be made.
    virtual CFrameWnd* CreateNewFrame(CDocument* document, CFrameWnd* other);
    // The same frame with a view of another class (null: the template's).
    CFrameWnd* CreateNewFrame(CDocument* document, CFrameWnd* other, const CRuntimeClass* viewClass);
    virtual void InitialUpdateFrame(CFrameWnd* frame, CDocument* document, bool makeVisible = true);
    // A new document (no path) or the one in the file at `path`; null on failure.
    virtual CDocument* OpenDocumentFile(const char* path, bool makeVisible = true) = 0;
    virtual void SetDefaultTitle(CDocument* document) = 0;

    bool SaveAllModified();
    void CloseAllDocuments(bool endSession);

protected:
    UINT resourceId_;
    const CRuntimeClass* documentClass_;
    const CRuntimeClass* frameClass_;
    const CRuntimeClass* viewClass_;
    std::string docStrings_;
    HMENU sharedMenu_ = nullptr;
    HACCEL sharedAccelerators_ = nullptr;
    HMENU embeddingMenu_ = nullptr;
    HMENU inPlaceMenu_ = nullptr;
    UINT containerResourceId_ = 0;
    UINT inPlaceResourceId_ = 0;
    const CRuntimeClass* inPlaceFrameClass_ = nullptr;
    CLSID serverClassId_ = {};
    bool hasServerClassId_ = false;
    std::vector<CDocument*> documents_;
};

// The template of a program with any number of documents open, each in MDI
// child frames; untitled documents are numbered.
class CMultiDocTemplate : public CDocTemplate {
    DECLARE_RUNTIME_CLASS(CMultiDocTemplate)

public:
    using CDocTemplate::CDocTemplate;

    CDocument* OpenDocumentFile(const char* path, bool makeVisible = true) override;
    void SetDefaultTitle(CDocument* document) override;

protected:
    // The number the next untitled document takes, less one.
    int untitledCount_ = 0;
};
