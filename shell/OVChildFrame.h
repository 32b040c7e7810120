// A document window of the program: an MDI child frame with one chart view.
#pragma once

#include "framework/CMDIChildWnd.h"

class OVChildFrame : public CMDIChildWnd {
    DECLARE_RUNTIME_CLASS(OVChildFrame)
    DECLARE_MESSAGE_MAP()

public:
    OVChildFrame();
};
