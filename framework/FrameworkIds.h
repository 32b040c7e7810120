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

// The first view of a frame.
#define AFX_IDW_PANE_FIRST      0xE900
// MDI child windows are numbered from here in the Window menu.
#define AFX_IDM_FIRST_MDICHILD  0xFF00

// Strings of the framework.
#define AFX_IDS_OPENFILE        61440
#define AFX_IDS_SAVEFILE        61441
#define AFX_IDS_ALLFILTER       61442
#define AFX_IDP_FAILED_TO_CREATE_DOC 61700
#define AFX_IDP_PARSE_INT       61710
#define AFX_IDP_PARSE_INT_RANGE 61711
#define AFX_IDP_PARSE_STRING_SIZE 61712
