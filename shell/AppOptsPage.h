// The Numbering page of the Preferences sheet: the look of symbol numbers
// (font, size, bold, italic, underline, colour) in the display style of the
// built-in field SymbolNumber, and a fixed number of decimal places in its
// number format and the document's defaults.
#pragma once

#include "foundation/VColor.h"
#include "shell/OVColorPopup.h"
#include "shell/OVPaletteCombo.h"
#include "shell/PreferencePage.h"

#include <cstdint>

class OVWindow;

class AppOptsPage : public PreferencePage, public OVColorReceiver {
    DECLARE_RUNTIME_CLASS(AppOptsPage)

public:
    static constexpr UINT kTemplateId = 276;
    enum Control {
        kFont = 1136,
        kSize = 1138,
        kBold = 1503,
        kItalic = 1502,
        kUnderline = 1504,
        kColor = 1139,
        kFixedDecimals = 1074,
        kDecimals = 1006,
    };

    AppOptsPage();
    ~AppOptsPage() override;

    // The view the sheet was opened from: the colour box opens its popup
    // for that view's document.
    void SetView(OVWindow* view);
    OVPaletteCombo& ColorBox() { return colorBox_; }
    void Apply() override;

    VColor GetChosenColor() const override { return color_; }
    void SetChosenColor(const VColor& color) override { color_ = color; }
    int32_t GetChosenPattern() const override { return secondGrid_; }
    void SetChosenPattern(int32_t index) override { secondGrid_ = index; }
    void RepaintColorControl() override;

protected:
    bool OnInitDialog() override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void EnableDecimals(bool on, bool focus);

    OVPaletteCombo colorBox_;
    OVWindow* view_ = nullptr;
    VColor color_;
    int32_t secondGrid_ = 0;
    uint32_t field_ = 0;
};
