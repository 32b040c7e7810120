// Resource ids of the program. Later subsystems add theirs here.
#pragma once

// Main frame: icon, menu, accelerators and the title string share this id.
#define IDR_MAINFRAME 128

// The application's title, used as the caption of its message boxes.
#define AFX_IDS_APP_TITLE 57344

// Framework documents: the save question and the file messages.
#define IDS_FW_ASK_TO_SAVE      59100
#define IDS_FW_CANNOT_OPEN      59101
#define IDS_FW_NOT_A_DOCUMENT   59102
#define IDS_FW_CANNOT_SAVE      59103
