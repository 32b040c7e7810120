/*
 * Creates a document and its frame first, fills the document from a new start or a file, and only
 * then runs the frame's initial update. A failure returns null, and what has to be taken down
 * depends on how far the sequence got.
 */
#include "shell/OVDocTemplate.h"

#include "framework/AfxMessageBox.h"
#include "framework/CFrameWnd.h"
#include "framework/FrameworkIds.h"
#include "model/OVDocument.h"

IMPLEMENT_RUNTIME_CLASS(OVDocTemplate, CMultiDocTemplate)

CDocTemplate::Confidence OVDocTemplate::MatchDocType(const char* path, CDocument*& match)
{
    // The first match wins, ignoring case; documents with an empty remembered path are passed over
    // and left to the base class.
    for (CDocument* document : GetDocuments()) {
        auto* chart = dynamic_cast<OVDocument*>(document);
        if (chart && !chart->GetRememberedPath().empty() &&
            ::lstrcmpiA(chart->GetRememberedPath().c_str(), path) == 0) {
            match = document;
            return yesAlreadyOpen;
        }
    }
    return CMultiDocTemplate::MatchDocType(path, match);
}

CDocument* OVDocTemplate::OpenDocumentFile(const char* path, bool makeVisible)
{
    CDocument* document = CreateNewDocument();
    if (!document) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return nullptr;
    }
    bool autoDelete = document->GetAutoDelete();
    // With auto-delete off, a frame that fails halfway cannot take the document with it, so the
    // delete below is the only one. The earlier setting comes back on both paths.
    document->SetAutoDelete(false);
    CFrameWnd* frame = CreateNewFrame(document, nullptr);
    document->SetAutoDelete(autoDelete);
    if (!frame) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        delete document;
        return nullptr;
    }

    if (!path) {
        SetDefaultTitle(document);
        // An invisible new document is one made for embedding.
        if (!makeVisible)
            if (auto* server = dynamic_cast<COleServerDoc*>(document))
                server->SetEmbedded(true);
        if (!document->OnNewDocument()) {
            // From here on the frame exists, so a failure destroys the frame instead of deleting
            // the document directly.
            frame->DestroyWindow();
            return nullptr;
        }
        ++untitledCount_;
    } else {
        HCURSOR previous = ::SetCursor(::LoadCursorA(nullptr, MAKEINTRESOURCEA(32514)));
        bool opened = document->OnOpenDocument(path);
        ::SetCursor(previous);
        if (!opened) {
            frame->DestroyWindow();
            return nullptr;
        }
        if (document->IsModified()) {
            // Converted while it was read: saving must ask for a new name.
            SetDefaultTitle(document);
            ++untitledCount_;
        } else {
            document->SetPathName(path);
        }
    }
    InitialUpdateFrame(frame, document, makeVisible);
    return document;
}
