// The document's Font Manager command.
#include "model/OVDocument.h"
#include "text/OVFontManagerDlg.h"

void OVDocument::OnFontManager()
{
    OVFontManagerDlg dialog;
    dialog.DoModal();
}
