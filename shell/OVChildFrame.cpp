#include "shell/OVChildFrame.h"

IMPLEMENT_DYNCREATE(OVChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(OVChildFrame, CMDIChildWnd)
END_MESSAGE_MAP()

OVChildFrame::OVChildFrame() = default;
