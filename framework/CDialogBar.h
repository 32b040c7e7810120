// A dialog bar: a control bar made from a child dialog template, its size
// the template's. Docked along an edge it takes the whole length of it when
// asked to stretch. Its controls' commands go to its frame's route, and at
// idle time each control with an id is enabled by its update handler.
#pragma once

#include "framework/CControlBar.h"

class CDialogBar : public CControlBar {
    DECLARE_RUNTIME_CLASS(CDialogBar)
    DECLARE_MESSAGE_MAP()

public:
    CDialogBar();
    ~CDialogBar() override;

    // Made in `parent` (a frame) from template `templateName` (a name or a
    // MAKEINTRESOURCE id) with bar style `style` and control id `id`.
    bool Create(CWnd* parent, const char* templateName, DWORD style, UINT id);
    bool Create(CWnd* parent, UINT templateId, DWORD style, UINT id)
    {
        return Create(parent, MAKEINTRESOURCEA(templateId), style, id);
    }

    SIZE GetDefaultSize() const { return defaultSize_; }
    SIZE CalcFixedLayout(bool stretch, bool horizontal) override;
    void OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler) override;

protected:
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    static INT_PTR CALLBACK BarDialogProc(HWND, UINT message, WPARAM, LPARAM);
    SIZE defaultSize_ = {0, 0};
};
