// A small program of the framework for the tests: an application with an
// MDI main frame, one template of documents shown in child frames with one
// view each, and objects that record which commands reached them.
#pragma once

#include "framework/CCmdUI.h"
#include "framework/CDocTemplate.h"
#include "framework/CDocument.h"
#include "framework/CMDIChildWnd.h"
#include "framework/CMDIFrameWnd.h"
#include "framework/CView.h"
#include "framework/CWinApp.h"

#include "FrameworkTestResources.h"

#include <string>
#include <vector>

// What reached whom: "view 40001", "document 40012", ...
std::vector<std::string>& CommandLog();

class TestDocument : public CDocument {
    DECLARE_RUNTIME_CLASS(TestDocument)
    DECLARE_MESSAGE_MAP()
public:
    void OnDocumentCommand();
    void OnRange(UINT id);
    void OnUpdateRange(CCmdUI* ui);
    bool OnDeclined(UINT id);
    bool OnSaveDocument(const char* path) override;
    std::vector<std::string> saved;
};

class TestView : public CView {
    DECLARE_RUNTIME_CLASS(TestView)
    DECLARE_MESSAGE_MAP()
public:
    void OnDraw(HDC) override {}
    void OnViewCommand();
    void OnViewAndApp();
    void OnUpdateView(CCmdUI* ui);
};

class TestChildFrame : public CMDIChildWnd {
    DECLARE_RUNTIME_CLASS(TestChildFrame)
    DECLARE_MESSAGE_MAP()
public:
    void OnChildCommand();
};

class TestMainFrame : public CMDIFrameWnd {
    DECLARE_RUNTIME_CLASS(TestMainFrame)
    DECLARE_MESSAGE_MAP()
public:
    void OnMainCommand();
    void OnUpdateMain(CCmdUI* ui);
    bool OnDeclined(UINT id);
};

class TestApp : public CWinApp {
    DECLARE_RUNTIME_CLASS(TestApp)
    DECLARE_MESSAGE_MAP()
public:
    TestApp() : CWinApp("Test") {}
    void OnAppCommand();
    void OnViewAndApp();
    bool OnDeclined(UINT id);
};

// The program set up: application, main frame (not shown), template.
class FrameworkProgram {
public:
    FrameworkProgram();
    ~FrameworkProgram();

    TestApp app;
    TestMainFrame* mainFrame = nullptr;
    CMultiDocTemplate* docTemplate = nullptr;

    // A new untitled document in its own child frame.
    TestDocument* NewDocument();
    HWND MainWindow() const { return mainFrame ? mainFrame->m_hWnd : nullptr; }
    // The state of item `id` of a popup of the menu bar after the popup was
    // opened (WM_INITMENUPOPUP).
    UINT MenuStateAfterOpening(int popupIndex, UINT id);
};
