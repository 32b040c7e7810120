/*
 * Takes the caption, and for the id form the prompt too, from the program's string resources. Both
 * forms end in a single ModalSeam call, the id form by way of the text form.
 */
#include "framework/AfxMessageBox.h"

#include "framework/CWinApp.h"
#include "framework/ModalSeam.h"
#include "resources/resource.h"

std::string AfxLoadString(UINT id)
{
    char buffer[1024];
    int length = ::LoadStringA(::GetModuleHandleA(nullptr), id, buffer, sizeof buffer);
    // A string longer than 1023 characters arrives cut.
    return length > 0 ? std::string(buffer, length) : std::string();
}

int AfxMessageBox(const char* text, UINT type, UINT /*helpId*/)
{
    std::string caption = AfxLoadString(AFX_IDS_APP_TITLE);
    return ModalSeam::ShowMessageBox(AfxGetMainWindowHandle(), text, caption.c_str(), type);
}

int AfxMessageBox(UINT promptId, UINT type, UINT helpId)
{
    std::string text = AfxLoadString(promptId);
    return AfxMessageBox(text.c_str(), type, helpId == UINT(-1) ? promptId : helpId);
}
