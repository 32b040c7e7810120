// The Align Symbols dialog: nine picture buttons, each paired with a radio
// button, choose an alignment or a distribution; OK posts the aligning
// command for the drawing the dialog was opened on and remembers the choice
// for Align Again.
#pragma once

#include "framework/CBitmapButton.h"
#include "framework/CDialog.h"

#include <cstdint>

class OVDrawingWindow;
struct OVDrawing;

class OVAlignDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 105;
    static constexpr int kHelpTopic = 14;
    static constexpr int kChoices = 9;

    // A picture button and the radio button it turns on; the radio's id is
    // the kind of the aligning command. In the order OK reads the radios.
    struct Pairing {
        int picture;
        int radio;
    };
    static const Pairing kPairings[kChoices];

    // `view` receives the command; `drawing` is its current drawing.
    OVAlignDlg(OVDrawingWindow* view, OVDrawing* drawing, CWnd* parent = nullptr);

    // The choice OK posted; 0 until then.
    int32_t GetChosenKind() const { return chosen_; }
    const CBitmapButton& Picture(int index) const { return pictures_[index]; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    // Turns on the radio `radio` and off the other eight.
    void ChooseOnly(int radio);

    OVDrawingWindow* view_;
    OVDrawing* drawing_;
    int32_t chosen_ = 0;
    CBitmapButton pictures_[kChoices];
};
