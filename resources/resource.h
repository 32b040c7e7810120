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

// Compound storage: open and commit failures.
#define IDS_STG_SHARE_VIOLATION 35620
#define IDS_STG_FILE_NOT_FOUND 35621
#define IDS_STG_ACCESS_DENIED 35622
#define IDS_STG_TOO_MANY_OPEN_FILES 35623
#define IDS_STG_INSUFFICIENT_MEMORY 35624
#define IDS_STG_INVALID_NAME 35625
#define IDS_STG_SHARE_REQUIRED 35626
#define IDS_STG_FILE_OPEN_ERROR 35627
#define IDS_STG_OPEN_ERROR_CODE 35628
#define IDS_STG_WRITE_ERROR 35614
#define IDS_STG_MEDIUM_FULL 35615
#define IDS_STG_COMMIT_TOO_MANY_FILES 35616
#define IDS_STG_COMMIT_UNKNOWN 35617

// Document: master-page label texts.
#define IDS_LABEL_PAGE          35529
#define IDS_LABEL_OF            35530
#define IDS_LABEL_FILENAME      35531
#define IDS_LABEL_TITLE         35532
#define IDS_LABEL_CREATED       35533
#define IDS_LABEL_MODIFIED      35534
#define IDS_LABEL_PRINTED       35535

// Master page: its title, the date item's edited text and the time of day.
#define IDS_MASTER_DATE_TIME    35501
#define IDS_MASTER_AM           35508
#define IDS_MASTER_PM           35509
#define IDS_MASTER_PAGE_TITLE   35514

// Fill patterns: 33 one-bit 8 x 8 bitmaps, fill kinds 4 to 36.
#define IDB_PATTERN_FIRST 7000
#define IDB_PATTERN_LAST 7032

// Badges above symbols: 12 x 16, 4 bits (made by tools/make_badges.py).
#define IDB_BADGE_LOWER_LEVEL 322
#define IDB_BADGE_NOTECARD    323
#define IDB_BADGE_OFF_PAGE    324

// Document: messages of new, open and save.
#define IDS_DOC_INVALID_NEW_TEMPLATE 59110
#define IDS_DOC_NEW_ERROR            59111
#define IDS_DOC_READ_UNKNOWN         59112
#define IDS_DOC_READ_ERROR           59113
#define IDS_DOC_WRITE_UNKNOWN        59114
#define IDS_DOC_WRITE_ERROR          59115

// Fonts and text attributes.
#define IDS_FONT_NONE 35586
// The question after in-place editing outgrew a symbol.
#define IDS_RESIZE_FOR_TEXT     35497
#define IDS_RESIZE_SYMBOL       35498
#define IDS_JUSTIFY_TOP_LEFT 35594 // the twelve justification names, 35594..35605
#define ID_FONT_FIRST 50100        // Fonts menu: 50100 + font number
#define ID_FONT_LAST 50199

// Drawings: titles, paste check and the drawing title dialog.
#define IDS_TOP_LEVEL_DRAWING   35467
#define IDS_PRIMITIVE_DRAWING   35468
#define IDS_PASTE_WARNING       35469
#define IDS_PASTE_TOO_BIG       35470
#define IDD_DRAWING_TITLE       1024
#define IDC_DRAWING_TITLE_EDIT  1021

// Document commands.
#define ID_WINDOW_FONT_MANAGER  32922
#define ID_FILE_SAVE_TEMPLATE   32923
#define ID_FILE_IMPORT_SHAPES   32009
#define ID_FILE_EXPORT_WEB      35697
#define ID_FILE_PRINT_SETUP     57606
#define ID_FILE_PRINT           57607

// Titles of the file dialogs.
#define IDS_TITLE_IMPORT_SHAPES     35457
#define IDS_TITLE_EXPORT_NOTECARDS  35507
#define IDS_TITLE_SAVE_TEMPLATE     35536
#define IDS_TITLE_EXPORT_TEXT       35674

// Application shell: the document template, the OLE menus, start-up and the
// open dialog's filters.
#define IDR_DOCTYPE             129
#define IDR_SERVER_INPLACE      4
// The embedding object's save prompt, its caption and the user type.
#define IDS_OLE_SAVE_PROMPT     1
#define IDS_OLE_SAVE_CAPTION    2
#define IDS_OLE_USER_TYPE       3
#define IDR_CONTAINER_INPLACE   6
#define IDS_OLE_INIT_FAILED     100
// Insert New Object could not make the chosen object.
#define IDS_OLE_CREATE_FAILED   102
#define IDD_ABOUTBOX            100
#define IDS_FILTER_TEMPLATE     35463
#define IDS_FILTER_OV4          35464
#define IDS_FILTER_PDX          35465
#define ID_EDIT_REDO            32015
#define ID_FORMAT_FONTS         32150

// Custom shapes: the shape table's texts and the built-in shapes' names
// (35632 + record number, 35632..35669). The delete warning is captioned
// with IDS_PASTE_WARNING ("Warning!").
#define IDS_SHAPE_DEFAULT_CATEGORY  35581
#define IDS_SHAPE_UNTITLED          35629
#define IDS_SHAPE_IN_USE            35630
#define IDS_BUILT_IN_SHAPE_FIRST    35632

// Deleting objects: the lower-level question.
#define IDS_DELETE_LOWER_LEVEL      35499
#define IDS_DELETE_WARNING          35500

// The lower-level item of the Symbols menu, named by the selected symbol.
#define IDS_CREATE_LOWER_LEVEL      35460
#define IDS_OPEN_LOWER_LEVEL        35461

// Notecards: the notecard window's caption, prompts and context menu, and
// the Symbols menu's notecard items.
#define IDS_NOTECARD_FOR            35606
#define IDS_NOTECARD_PROMPT         35607
#define IDS_NOTECARD_MARGIN_PROMPT  35608
#define IDS_MENU_CUT                35609
#define IDS_MENU_COPY               35610
#define IDS_MENU_PASTE              35611
#define IDS_MENU_CLEAR              35612
#define IDS_MENU_SELECT_ALL         35613
#define IDS_CREATE_NOTECARD         35670
#define IDS_OPEN_NOTECARD           35671
#define IDS_DELETE_NOTECARD_ASK     35672
#define IDS_DELETE_NOTECARD         35673
#define IDS_NOTECARD_FOR_TITLE      35475
// Copying to the clipboard: the lower-level question.
#define IDS_COPY_LOWER_LEVELS       35459

// The web export's wizard: its caption and its pages.
#define IDS_WEB_WIZARD_CAPTION  110
#define IDD_WEB_EXPORT_OPTIONS  351
#define IDD_WEB_SIZE_OPTIONS    352
#define IDD_WEB_COLORS          353
#define IDD_WEB_CUSTOM_HTML     354
#define IDD_WEB_MISC_OPTIONS    355
