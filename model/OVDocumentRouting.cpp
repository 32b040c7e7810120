// The document in the framework's command route: its run-time class record,
// by which the document template makes documents, and its own commands.
#include "model/OVDocument.h"

#include "framework/CCmdUI.h"

IMPLEMENT_RUNTIME_CLASS_FACTORY(OVDocument, COleServerDoc, OVDocument::CreateObject)

bool OVDocument::OnCmdMsg(UINT id, CmdCode code, CCmdUI* ui)
{
    switch (code) {
    case CmdCode::Command:
        if (OnDocumentCommand(id))
            return true;
        break;
    case CmdCode::UpdateUI: {
        bool enabled = false;
        if (ui && OnUpdateDocumentCommand(id, enabled)) {
            ui->Enable(enabled);
            return true;
        }
        break;
    }
    case CmdCode::HasHandler: {
        bool enabled = false;
        if (OnUpdateDocumentCommand(id, enabled))
            return true;
        break;
    }
    }
    return COleServerDoc::OnCmdMsg(id, code, ui);
}
