// The application's current printer: the DEVMODE and DEVNAMES blocks that
// print dialogs start from when a document has none of its own. Without a
// printer the defaults simply cannot be had; nothing is shown.
#pragma once

#include <windows.h>
#include <commdlg.h>

class AppPrinterSelection {
public:
    static AppPrinterSelection& Instance();

    // Puts the current printer's blocks into `dialog` (hDevMode, hDevNames),
    // asking the system for its default printer the first time. The blocks
    // stay the selection's. False when there is no printer.
    bool GetPrinterDeviceDefaults(PRINTDLGA& dialog);
    // Takes over the given blocks as the selection (null clears it), freeing
    // the ones held before.
    void SelectPrinter(HGLOBAL devNames, HGLOBAL devMode);

    HGLOBAL DevMode() const { return devMode_; }
    HGLOBAL DevNames() const { return devNames_; }

private:
    AppPrinterSelection() = default;
    ~AppPrinterSelection();
    AppPrinterSelection(const AppPrinterSelection&) = delete;
    AppPrinterSelection& operator=(const AppPrinterSelection&) = delete;

    HGLOBAL devMode_ = nullptr;
    HGLOBAL devNames_ = nullptr;
};
