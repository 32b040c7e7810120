/*
 * Keeps one pair of global memory blocks for the whole program: the first request fills it from
 * the system's default printer, later ones hand out the same handles, and each change goes through
 * SelectPrinter, which frees what it replaces.
 */
#include "framework/AppPrinterSelection.h"

#include "framework/ModalSeam.h"

AppPrinterSelection& AppPrinterSelection::Instance()
{
    static AppPrinterSelection selection;
    return selection;
}

AppPrinterSelection::~AppPrinterSelection()
{
    SelectPrinter(nullptr, nullptr);
}

bool AppPrinterSelection::GetPrinterDeviceDefaults(PRINTDLGA& dialog)
{
    // Only a null devNames_ starts the query, so after a failure the next call asks the system
    // again.
    if (!devNames_) {
        PRINTDLGA query = {};
        query.lStructSize = sizeof(query);
        query.Flags = PD_RETURNDEFAULT;
        if (ModalSeam::RunPrintDialog(query)) {
            SelectPrinter(query.hDevNames, query.hDevMode);
        } else {
            // A dialog that failed may still have made blocks.
            if (query.hDevMode)
                GlobalFree(query.hDevMode);
            if (query.hDevNames)
                GlobalFree(query.hDevNames);
        }
    }
    dialog.hDevMode = devMode_;
    dialog.hDevNames = devNames_;
    return devNames_ != nullptr;
}

void AppPrinterSelection::SelectPrinter(HGLOBAL devNames, HGLOBAL devMode)
{
    // Selecting a handle that is already held must not free it, since the same handle is stored
    // again below.
    if (devMode_ && devMode_ != devMode)
        GlobalFree(devMode_);
    if (devNames_ && devNames_ != devNames)
        GlobalFree(devNames_);
    devMode_ = devMode;
    devNames_ = devNames;
}
