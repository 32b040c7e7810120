// Resource ids of the program. Later subsystems add theirs here.
#pragma once

// Main frame: icon, menu, accelerators and the title string share this id.
#define IDR_MAINFRAME 128

// The application's title, used as the caption of its message boxes.
#define AFX_IDS_APP_TITLE 57344
