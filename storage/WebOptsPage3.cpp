/*
 * Edits the background image and the four page colours. The kOverrides table ties each check box
 * to its colour button and its WebOpts member, so Load, OnCommand and OnKillActive handle all four
 * in one loop. A chosen colour goes into the record at once, while the image name and the boxes
 * that are off are applied only in OnKillActive.
 */
#include "storage/WebOptsPage3.h"

#include "framework/ModalSeam.h"
#include "storage/WebOptsDlg.h"

IMPLEMENT_RUNTIME_CLASS(WebOptsPage3, WebOptsPage)

const WebOptsPage3::Override WebOptsPage3::kOverrides[4] = {
    {kOverrideBackground, kBackgroundColor, &WebOpts::background},
    {kOverrideLink, kLinkColor, &WebOpts::linkColor},
    {kOverrideVisited, kVisitedColor, &WebOpts::visitedColor},
    {kOverrideActive, kActiveColor, &WebOpts::activeColor},
};

void WebOptsPage3::Load()
{
    const WebOpts& options = Options();
    const bool image = !options.backgroundImage.empty();
    SetCheck(kUseImage, image);
    EnableItem(kImageLabel, image);
    EnableItem(kImageFile, image);
    SetItemText(kImageFile, options.backgroundImage);
    for (const Override& item : kOverrides) {
        // There is no separate flag for an override: the box is on exactly when the colour's kind
        // is kColor.
        const bool on = (options.*item.color).kind == VColor::kColor;
        SetCheck(item.box, on);
        EnableItem(item.button, on);
    }
}

DWORD WebOptsPage3::WizardButtons() const { return PSWIZB_BACK | PSWIZB_NEXT; }

bool WebOptsPage3::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) != BN_CLICKED)
        return WebOptsPage::OnCommand(wParam, lParam);
    const int id = LOWORD(wParam);
    if (id == kUseImage) {
        const bool on = IsChecked(kUseImage);
        EnableItem(kImageLabel, on);
        EnableItem(kImageFile, on);
        return true;
    }
    for (const Override& item : kOverrides) {
        VColor& color = Options().*item.color;
        if (id == item.box) {
            // Cancelling the dialog keeps the box on if the record still has a colour from before,
            // because clearing a box changes nothing in the record until the page is left.
            const bool on = IsChecked(item.box);
            EnableItem(item.button, on);
            // Setting the box asks for the colour at once; a colour never
            // chosen leaves nothing to override, so the box goes off again.
            if (on && !PickColor(color) && color.kind != VColor::kColor) {
                SetCheck(item.box, false);
                EnableItem(item.button, false);
            }
            return true;
        }
        if (id == item.button) {
            PickColor(color);
            return true;
        }
    }
    return WebOptsPage::OnCommand(wParam, lParam);
}

bool WebOptsPage3::PickColor(VColor& color)
{
    // Static, so the custom colours mixed in the dialog stay available to all four buttons for as
    // long as the program runs.
    static COLORREF custom[16] = {};
    CHOOSECOLORA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = m_hWnd;
    // The record has 16 bits per component and the dialog 8, so the high byte is used: 0xFFFF is
    // shown as 0xFF, and a chosen 0xFF is stored as 0xFF00.
    dialog.rgbResult = RGB(color.red >> 8, color.green >> 8, color.blue >> 8);
    dialog.lpCustColors = custom;
    dialog.Flags = CC_RGBINIT;
    if (!ModalSeam::RunColorDialog(dialog))
        return false;
    color = VColor(VColor::kColor, uint16_t(GetRValue(dialog.rgbResult) << 8),
                   uint16_t(GetGValue(dialog.rgbResult) << 8), uint16_t(GetBValue(dialog.rgbResult) << 8));
    return true;
}

bool WebOptsPage3::OnKillActive()
{
    WebOpts& options = Options();
    // An empty image name is how the record says "no image", so a set box with an empty field
    // comes back cleared at the next Load.
    options.backgroundImage = IsChecked(kUseImage) ? ItemText(kImageFile) : std::string();
    for (const Override& item : kOverrides)
        if (!IsChecked(item.box))
            (options.*item.color).kind = VColor::kNone;
    return WebOptsPage::OnKillActive();
}
