// The Layout page of the Preferences sheet: the grid's height and width in
// the measurement unit shown, the grid switches, the measurement unit and
// the display switches. A grid that would store below 1 or above 32767
// points is refused with a warning.
#pragma once

#include "shell/PreferencePage.h"

class DocLayoutPage : public PreferencePage {
    DECLARE_RUNTIME_CLASS(DocLayoutPage)

public:
    static constexpr UINT kTemplateId = 277;
    enum Control {
        kGridHeight = 1049,
        kGridHeightSpin = 1010,
        kGridWidth = 1050,
        kGridWidthSpin = 1034,
        kVisibleGrid = 1047,
        kSnapToGrid = 1048,
        kInches = 1051,
        kCentimeters = 1052,
        kPixels = 1053,
        kPageBreaks = 1040,
        kRulers = 1055,
        kDrawingTitles = 1054,
        kMarkers = 1018,
    };
    static constexpr int kWarningText = 35493;    // "Value out of range."
    static constexpr int kWarningCaption = 35469; // "Warning!"

    DocLayoutPage() : PreferencePage(kTemplateId) {}

    // The measurement unit shown (1 inches, 2 centimetres, 3 pixels); before
    // the page is shown, the stored one.
    int GetUnit() const;
    void Apply() override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void SwitchUnit(int unit);
    // Both grid values as points to store; false when either does not read
    // as a number or would store below 1 or above 32767 points.
    bool ReadGrid(int unit, int& height, int& width) const;
    int CheckedUnit() const;

    int16_t unit_ = 0;
};
