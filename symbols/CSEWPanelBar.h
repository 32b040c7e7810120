// The custom shape editor's panel: a dialog bar beside the shape drawing's
// view with six picture buttons (pin to left, right, top or bottom, fixed
// width and height), the check boxes of the shape's options and the Name,
// OK and Cancel buttons. Its controls' commands go to the editor's view; the
// view pushes each button's pressed state back here. The bar's window owns
// the object: it is deleted with the window.
#pragma once

#include "framework/CBitmapButton.h"
#include "framework/CDialogBar.h"

#include <cstdint>

class CFrameWnd;

class CSEWPanelBar : public CDialogBar {
public:
    // The bar's control id in its frame and its dialog template.
    static constexpr UINT kBarId = 108;
    static constexpr const char* kTemplate = "CSEW_PANEL_2";

    enum Button { kFixLeft, kFixRight, kFixedWidth, kFixTop, kFixBottom, kFixedHeight, kButtonCount };
    // The command of each button, in the order of Button.
    static UINT ButtonCommand(int button);
    // The button of a command; -1 for other ids.
    static int ButtonOfCommand(UINT id);

    CSEWPanelBar();

    // Made in `frame` from its template, dockable left or right, docked on
    // the left of a frame that allows docking on every side, with its
    // buttons' pictures loaded. False (and no window) on failure; the caller
    // then deletes the object.
    bool CreateIn(CFrameWnd* frame);
    // The panel of a frame, null when it has none.
    static CSEWPanelBar* FromFrame(CFrameWnd* frame);

    // 1 pressed, 0 not; the initial 255 matches neither, so the first state
    // set always loads a picture.
    int GetButtonState(int button) const { return button >= 0 && button < kButtonCount ? states_[button] : 0; }
    void SetButtonState(int button, bool pressed);
    // The picture a button shows now (its up or down bitmap).
    HBITMAP ButtonPicture(int button) const;

    bool GetResizeExisting() const { return resizeExisting_; }
    void SetResizeExisting(bool on) { resizeExisting_ = on; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // Presses on the panel's own background neither drag nor do anything.
    bool IsDragPoint(POINT) const override { return false; }
    void PostNcDestroy() override;

private:
    CBitmapButton buttons_[kButtonCount];
    uint8_t states_[kButtonCount];
    bool resizeExisting_ = false;
};
