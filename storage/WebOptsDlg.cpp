/*
 * Builds the wizard: its caption comes from the resources, its pages are added in their running
 * order and the export folder is proposed from the document's path.
 */
#include "storage/WebOptsDlg.h"

#include "resources/resource.h"

IMPLEMENT_RUNTIME_CLASS(WebOptsDlg, CPropertySheet)

namespace {

std::string Caption()
{
    char text[64] = {};
    // LoadStringA returns 0 for a missing string.
    if (::LoadStringA(::GetModuleHandleA(nullptr), IDS_WEB_WIZARD_CAPTION, text, sizeof text) <= 0)
        return "Wizard";
    return text;
}

} // namespace

WebOptsDlg::WebOptsDlg(const std::string& documentPath, CWnd* parent) : CPropertySheet(Caption().c_str(), parent)
{
    SetWizardMode();
    AddPage(&page1_);
    AddPage(&page2_);
    AddPage(&page3_);
    AddPage(&page4_);
    AddPage(&page5_);
    options_.exportFolder = WebOpts::DefaultFolder(documentPath);
}

WebOptsDlg::~WebOptsDlg() = default;
