// The Resize Symbol prompt: asks whether a symbol whose text no longer fits
// is to grow. Answers the button chosen; F1 opens its help.
#pragma once

#include <windows.h>

class OVResizeSymbolDlg {
public:
    static constexpr int kTemplateId = 323;
    static constexpr int kHelpTopic = 23;
    enum Answer : int { kResize = 1, kSkip = 2, kResizeAll = 3, kSkipAll = 1075 };

    // Runs the prompt modally, owned by `owner`; kSkip when it cannot be shown.
    static int Ask(HWND owner);
};
