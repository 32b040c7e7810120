// The Shape Name dialog: a custom shape's name and its category, chosen
// among the categories of the document's shapes or typed anew. OK stores
// both and marks the document modified; the category "Default" is never
// stored.
#pragma once

#include "framework/CDialog.h"

#include <cstdint>
#include <string>

class OVDocument;

class OVShapeNameDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 190;
    static constexpr int kNameEdit = 1021;
    static constexpr int kCategoryCombo = 1014;
    static constexpr int kHelpTopic = 26;

    // `accepted` (when given) becomes 1 on OK and stays 0 otherwise.
    OVShapeNameDlg(OVDocument* document, int32_t drawing, HWND parent, int* accepted);

    // Stores a category in a shape drawing: a new block with the text, or
    // none for an empty text or "Default".
    static void StoreCategory(OVDocument& document, int32_t drawing, const std::string& category);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    OVDocument* document_;
    int32_t drawing_;
    int* accepted_;
};
