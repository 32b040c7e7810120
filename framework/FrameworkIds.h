// Command, string and window ids of the framework: the standard File, Edit,
// Window and Help commands, the recently used file items, the framework's
// own messages and the ids of panes and MDI child windows.
#pragma once

// Frame style: the active document's title is added to the frame's title.
#define FWS_ADDTOTITLE 0x00008000L

#define ID_FILE_NEW             57600
#define ID_FILE_OPEN            57601
#define ID_FILE_CLOSE           57602
#define ID_FILE_SAVE            57603
#define ID_FILE_SAVE_AS         57604
#define ID_FILE_PRINT_SETUP     57606
#define ID_FILE_PRINT           57607
#define ID_FILE_PRINT_DIRECT    57608
#define ID_FILE_PRINT_PREVIEW   57609
#define ID_FILE_MRU_FILE1       57616
#define ID_FILE_MRU_LAST        57631
#define ID_EDIT_UNDO            57643
#define ID_WINDOW_NEW           57648
#define ID_WINDOW_ARRANGE       57649
#define ID_WINDOW_CASCADE       57650
#define ID_WINDOW_TILE_HORZ     57651
#define ID_WINDOW_TILE_VERT     57652
#define ID_APP_ABOUT            57664
#define ID_APP_EXIT             57665
#define ID_NEXT_PANE            57680
#define ID_PREV_PANE            57681

// Control bars: the first tool bar, the status bar and the four dock bars.
#define AFX_IDW_TOOLBAR         0xE800
#define AFX_IDW_STATUS_BAR      0xE801
#define AFX_IDW_DOCKBAR_TOP     0xE81B
#define AFX_IDW_DOCKBAR_LEFT    0xE81C
#define AFX_IDW_DOCKBAR_RIGHT   0xE81D
#define AFX_IDW_DOCKBAR_BOTTOM  0xE81E
#define ID_VIEW_STATUS_BAR      0xE801

// Status bar panes: the message pane and the lock keys.
#define ID_SEPARATOR            0
#define ID_INDICATOR_CAPS       0xE701
#define ID_INDICATOR_NUM        0xE702
#define ID_INDICATOR_SCRL       0xE703

// The framework's messages: update the user-interface state of bars at
// idle time, and show a prompt (wParam a string id, or lParam a text).
#define WM_SETMESSAGESTRING     0x0362
#define WM_IDLEUPDATECMDUI      0x0363

// The first view of a frame.
#define AFX_IDW_PANE_FIRST      0xE900
// MDI child windows are numbered from here in the Window menu.
#define AFX_IDM_FIRST_MDICHILD  0xFF00

// Strings of the framework.
#define AFX_IDS_IDLEMESSAGE     57345
#define AFX_IDS_OPENFILE        61440
#define AFX_IDS_SAVEFILE        61441
#define AFX_IDS_ALLFILTER       61442
#define AFX_IDP_FAILED_TO_CREATE_DOC 61700
// Printing: the preview's page description, Print to File's dialog, and the
// message of a print document that cannot be started.
#define AFX_IDS_PREVIEWPAGEDESC 61508
#define AFX_IDS_PRINTDEFAULTEXT 61509
#define AFX_IDS_PRINTDEFAULT    61510
#define AFX_IDS_PRINTFILTER     61511
#define AFX_IDS_PRINTCAPTION    61512
#define AFX_IDS_PREVIEW_ONEPAGE 61513
#define AFX_IDS_PREVIEW_TWOPAGE 61514
#define AFX_IDP_FAILED_TO_START_PRINT 61702
// The buttons of the print preview.
#define AFX_ID_PREVIEW_CLOSE    0xE300
#define AFX_ID_PREVIEW_NUMPAGE  0xE301
#define AFX_ID_PREVIEW_NEXT     0xE302
#define AFX_ID_PREVIEW_PREV     0xE303
#define AFX_ID_PREVIEW_PRINT    0xE304
#define AFX_ID_PREVIEW_ZOOM     0xE305
#define AFX_IDP_PARSE_INT       61710
#define AFX_IDP_PARSE_INT_RANGE 61711
#define AFX_IDP_PARSE_STRING_SIZE 61712

// The buttons of a property sheet in wizard mode; a wizard ended by its
// Finish button answers ID_WIZFINISH from DoModal.
#define ID_WIZBACK              0x3023
#define ID_WIZNEXT              0x3024
#define ID_WIZFINISH            0x3025
