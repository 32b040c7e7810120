// The print and print setup common dialog. The PRINTDLGA record is public,
// as callers set its pages, flags and printer blocks before DoModal. The
// dialog runs through the modal seam; a hook stands in for the window
// procedure of the live dialog, so that a derived dialog sees its messages
// (OnInitDialog, WindowProc) before the common dialog's own processing.
//
// The printer blocks (hDevMode, hDevNames) stay their owner's (the
// application's or a document's); the printer device context the dialog
// returns or makes is the dialog's and is deleted with it.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <functional>
#include <string>

class CPrintDialog {
public:
    static constexpr DWORD kDefaultFlags =
        PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION;

    // A Print dialog also asks for a printer device context (PD_RETURNDC).
    explicit CPrintDialog(bool printSetupOnly, DWORD flags = kDefaultFlags, HWND parent = nullptr);
    virtual ~CPrintDialog();
    CPrintDialog(const CPrintDialog&) = delete;
    CPrintDialog& operator=(const CPrintDialog&) = delete;

    // IDOK or IDCANCEL; the common-dialog error of a failure is in LastError.
    virtual INT_PTR DoModal();
    DWORD LastError() const { return error_; }

    // The printer device context: the one the dialog returned or made, else
    // null. CreatePrinterDC makes one from the printer blocks (through the
    // print device), replacing the one held; null when it cannot.
    HDC GetPrinterDC() const { return m_pd.hDC; }
    HDC CreatePrinterDC();
    // Takes over `dc` as the dialog's printer device context.
    void AdoptPrinterDC(HDC dc) { ReplaceDC(dc); }

    int GetCopies() const;
    bool PrintCollate() const { return (m_pd.Flags & PD_COLLATE) != 0; }
    bool PrintToFile() const { return (m_pd.Flags & PD_PRINTTOFILE) != 0; }
    bool PrintAll() const { return !PrintRange() && !PrintSelection(); }
    bool PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    bool PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
    int GetFromPage() const { return m_pd.nFromPage; }
    int GetToPage() const { return m_pd.nToPage; }
    std::string GetDriverName() const;
    std::string GetDeviceName() const;
    std::string GetPortName() const;

    // The live dialog's window while it runs, else null.
    HWND GetSafeHwnd() const { return m_hWnd; }

    // A test's user of the live dialog: called once the real dialog has
    // started, with its window (the dialog still runs after it returns
    // unless the user ended it). An empty handler removes it.
    using LiveHandler = std::function<void(HWND dialog)>;
    static LiveHandler SetLiveHandler(LiveHandler handler);

    PRINTDLGA m_pd;

protected:
    // After the common dialog has initialised its controls; TRUE.
    virtual BOOL OnInitDialog();
    // Every message of the live dialog before the common dialog sees it;
    // true stops it there (with `result` as the hook's answer).
    virtual bool WindowProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    HWND m_hWnd = nullptr;

private:
    static UINT_PTR CALLBACK HookProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // One of the three names of the DEVNAMES block, by offset field.
    std::string DevName(int which) const;
    void ReplaceDC(HDC dc);

    DWORD error_ = 0;
};
