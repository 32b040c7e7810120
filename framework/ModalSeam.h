// The one place through which the program shows message boxes (and, as they
// arrive, modal dialogs, common dialogs and tracked pop-up menus). In the
// program it shows the real thing; a test installs a handler that records the
// request and answers it, so nothing ever blocks.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct tagOLEUIINSERTOBJECTA;
struct tagOLEUIPASTESPECIALA;

struct MessageBoxRequest {
    HWND owner = nullptr;
    std::string caption;
    std::string text;
    UINT style = 0;
};

// A modal dialog from a resource template whose controls are filled with
// texts before it shows and read back when it ends with OK.
struct DialogRequest {
    HWND owner = nullptr;
    int templateId = 0;
    std::map<int, std::string> texts; // control id to text
};

// A tracked pop-up menu: its items (command id and text, in order), where it
// was asked to show and the area that does not dismiss it.
struct PopupMenuRequest {
    HWND owner = nullptr;
    UINT flags = 0;
    int x = 0;
    int y = 0;
    RECT exclude = {0, 0, 0, 0};
    std::vector<std::pair<UINT, std::string>> items;
    // Each item's state (GetMenuState: MF_GRAYED, MF_DISABLED, MF_CHECKED,
    // MF_SEPARATOR, MF_POPUP), and a popup item's own items (ids and texts).
    std::vector<UINT> states;
    std::vector<std::vector<std::pair<UINT, std::string>>> popupItems;
};

class ModalSeam {
public:
    using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

    // Shows a message box owned by `owner` and answers the button chosen
    // (IDOK, IDCANCEL, IDYES, ...).
    static int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style);

    // Installs a handler that answers every message box instead of the
    // system; an empty handler restores the real message box. Answers the
    // handler that was installed before.
    static MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

    // The print common dialog: `dialog` is filled in and answered as
    // PrintDlgA does (TRUE for OK; FALSE for Cancel or an error, which the
    // handler reports through SetLastPrintDialogError). The real dialog runs
    // when no handler is installed.
    using PrintDialogHandler = std::function<BOOL(PRINTDLGA& dialog)>;
    static BOOL RunPrintDialog(PRINTDLGA& dialog);
    static PrintDialogHandler SetPrintDialogHandler(PrintDialogHandler handler);
    // Runs a dialog from a resource template: answers IDOK or IDCANCEL, or -1
    // when it cannot be made. On OK the texts hold the controls' texts.
    using DialogHandler = std::function<INT_PTR(DialogRequest& request)>;
    static INT_PTR RunDialog(DialogRequest& request);
    static DialogHandler SetDialogHandler(DialogHandler handler);

    // A framework dialog (its own dialog procedure over a resource template)
    // run modally. With a handler installed, the dialog runs all the same
    // and the handler is called with the live dialog once it has started:
    // it fills the controls and presses a button, and the dialog's own code
    // ends it. A dialog the handler leaves open ends with IDCANCEL. Answers
    // what DialogBoxParam answers.
    using LiveDialogHandler = std::function<void(HWND dialog, int templateId)>;
    static INT_PTR RunModalDialog(HWND owner, int templateId, DLGPROC procedure, LPARAM parameter);
    static LiveDialogHandler SetLiveDialogHandler(LiveDialogHandler handler);

    // A modal window that has not moved from `before` while it started, and
    // does not centre itself, is centred over its owner (over the work area
    // without a visible owner), kept inside the owner's monitor.
    static void PlaceStartedWindow(HWND window, const RECT& before);

    // A property sheet or wizard that the framework runs modally. With a
    // handler installed, the sheet runs all the same and the handler is
    // called with the live sheet once it has started: it switches pages,
    // fills controls and presses the sheet's buttons. A sheet the handler
    // leaves open is cancelled.
    using LiveSheetHandler = std::function<void(HWND sheet)>;
    static LiveSheetHandler SetLiveSheetHandler(LiveSheetHandler handler);
    static bool HasLiveSheetHandler();
    // Calls the installed handler with `sheet` (nothing without one).
    static void RunLiveSheetHandler(HWND sheet);

    // Tracks a pop-up menu and answers the command chosen, 0 for none (the
    // menu returns its command instead of sending it). A handler answers
    // instead of the real menu.
    using PopupMenuHandler = std::function<UINT(const PopupMenuRequest& request)>;
    static UINT TrackPopupMenu(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params);
    static PopupMenuHandler SetPopupMenuHandler(PopupMenuHandler handler);

    // The common-dialog error of the last print dialog (CommDlgExtendedError).
    static DWORD LastPrintDialogError();
    static void SetLastPrintDialogError(DWORD error);

    // The open and save common dialogs: `dialog` is filled in and answered as
    // GetOpenFileNameA (`open` true) or GetSaveFileNameA do: TRUE for OK with
    // the path in lpstrFile; FALSE for Cancel or an error, which the handler
    // reports through SetLastFileDialogError. The real dialog runs when no
    // handler is installed.
    using FileDialogHandler = std::function<BOOL(bool open, OPENFILENAMEA& dialog)>;
    static BOOL RunFileDialog(bool open, OPENFILENAMEA& dialog);
    static FileDialogHandler SetFileDialogHandler(FileDialogHandler handler);
    // The common-dialog error of the last file dialog (CommDlgExtendedError).
    static DWORD LastFileDialogError();
    static void SetLastFileDialogError(DWORD error);

    // The colour common dialog: `dialog` is filled in and answered as
    // ChooseColorA does (TRUE for OK with the colour in rgbResult). The real
    // dialog runs when no handler is installed.
    using ColorDialogHandler = std::function<BOOL(CHOOSECOLORA& dialog)>;
    static BOOL RunColorDialog(CHOOSECOLORA& dialog);
    static ColorDialogHandler SetColorDialogHandler(ColorDialogHandler handler);

    // The font common dialog: `dialog` is filled in and answered as
    // ChooseFontA does (TRUE for OK). The real dialog runs when no handler
    // is installed; a handler may run it itself (a test with a user of its
    // own) through RunRealFontDialog.
    using FontDialogHandler = std::function<BOOL(CHOOSEFONTA& dialog)>;
    static BOOL RunFontDialog(CHOOSEFONTA& dialog);
    static BOOL RunRealFontDialog(CHOOSEFONTA& dialog);
    static FontDialogHandler SetFontDialogHandler(FontDialogHandler handler);

    // The OLE Insert Object and Paste Special dialogs: `dialog` is filled in
    // and answered as OleUIInsertObjectA and OleUIPasteSpecialA do (OLEUI_OK
    // for OK). The real dialog runs when no handler is installed; a handler
    // may run it itself (a test with a user of its own).
    using InsertObjectHandler = std::function<UINT(tagOLEUIINSERTOBJECTA& dialog)>;
    static UINT RunInsertObjectDialog(tagOLEUIINSERTOBJECTA& dialog);
    static UINT RunRealInsertObjectDialog(tagOLEUIINSERTOBJECTA& dialog);
    static InsertObjectHandler SetInsertObjectHandler(InsertObjectHandler handler);
    using PasteSpecialHandler = std::function<UINT(tagOLEUIPASTESPECIALA& dialog)>;
    static UINT RunPasteSpecialDialog(tagOLEUIPASTESPECIALA& dialog);
    static UINT RunRealPasteSpecialDialog(tagOLEUIPASTESPECIALA& dialog);
    static PasteSpecialHandler SetPasteSpecialHandler(PasteSpecialHandler handler);
};
