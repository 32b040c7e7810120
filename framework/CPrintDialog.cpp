/*
 * Runs the system print or print setup dialog on a PRINTDLG record and reads the chosen printer,
 * copies and device context back from it. The constructor fills the record and installs HookProc,
 * DoModal shows the dialog, and the hook passes its messages to OnInitDialog and WindowProc of the
 * object. The getters and CreatePrinterDC read the record's global blocks and check sizes and
 * offsets first. The object owns the printer DC in the record and deletes it when it is replaced
 * or the object goes.
 */
#include "framework/CPrintDialog.h"

#include "framework/ModalSeam.h"
#include "framework/PrintDevice.h"

#include <cstring>
#include <utility>

namespace {

constexpr char kDialogProperty[] = "OrvantaPrintDialog";
// Lies in the WM_APP range, so it does not collide with the system's own messages.
constexpr UINT kRunLiveHandler = WM_APP + 0x3E2;

CPrintDialog::LiveHandler& InstalledLiveHandler()
{
    static CPrintDialog::LiveHandler handler;
    return handler;
}

// Unlocks a global block when it leaves scope.
class LockedBlock {
public:
    explicit LockedBlock(HGLOBAL block) : block_(block), address_(block ? ::GlobalLock(block) : nullptr) {}
    ~LockedBlock()
    {
        if (address_)
            ::GlobalUnlock(block_);
    }
    LockedBlock(const LockedBlock&) = delete;
    LockedBlock& operator=(const LockedBlock&) = delete;
    void* Address() const { return address_; }
    // A null or unlockable block reports size 0, so the callers' size checks reject it without a
    // separate test.
    SIZE_T Size() const { return address_ ? ::GlobalSize(block_) : 0; }

private:
    HGLOBAL block_;
    void* address_;
};

} // namespace

CPrintDialog::CPrintDialog(bool printSetupOnly, DWORD flags, HWND parent)
{
    std::memset(&m_pd, 0, sizeof(m_pd));
    m_pd.lStructSize = sizeof(m_pd);
    m_pd.hwndOwner = parent;
    m_pd.Flags = flags | PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK;
    // Setup only chooses a printer; the print dialog also returns a DC for it.
    if (printSetupOnly)
        m_pd.Flags |= PD_PRINTSETUP;
    else
        m_pd.Flags |= PD_RETURNDC;
    m_pd.nCopies = 1;
    m_pd.lpfnPrintHook = &CPrintDialog::HookProc;
    m_pd.lpfnSetupHook = &CPrintDialog::HookProc;
    m_pd.lCustData = reinterpret_cast<LPARAM>(this);
}

CPrintDialog::~CPrintDialog() { ReplaceDC(nullptr); }

void CPrintDialog::ReplaceDC(HDC dc)
{
    // Passing the DC already held keeps it alive instead of deleting the handle about to be
    // stored.
    if (m_pd.hDC && m_pd.hDC != dc)
        ::DeleteDC(m_pd.hDC);
    m_pd.hDC = dc;
}

INT_PTR CPrintDialog::DoModal()
{
    error_ = 0;
    // The hook finds the object through the record, wherever it was copied.
    m_pd.lCustData = reinterpret_cast<LPARAM>(this);
    const BOOL ok = ModalSeam::RunPrintDialog(m_pd);
    m_hWnd = nullptr;
    // A failure also returns IDCANCEL, so callers need error_ to tell it from a plain cancel.
    if (!ok)
        error_ = ModalSeam::LastPrintDialogError();
    return ok ? IDOK : IDCANCEL;
}

// Makes a DC from the record's names and settings and stores it in the record. The object keeps
// ownership, so callers must not delete the result; on failure the earlier DC stays.
HDC CPrintDialog::CreatePrinterDC()
{
    LockedBlock names(m_pd.hDevNames);
    LockedBlock mode(m_pd.hDevMode);
    const auto* devNames = static_cast<const DEVNAMES*>(names.Address());
    // The blocks may come from a file: names that do not lie inside their
    // block are refused before the system reads them.
    const SIZE_T size = names.Size();
    if (!devNames || size < sizeof(DEVNAMES) || devNames->wDriverOffset >= size ||
        devNames->wDeviceOffset >= size || devNames->wOutputOffset >= size)
        return nullptr;
    // The offsets count characters, which are bytes in this ANSI record. Each name also needs a
    // terminating zero inside the block, or reading it would run past the end.
    const char* base = static_cast<const char*>(names.Address());
    if (!std::memchr(base + devNames->wDriverOffset, 0, size - devNames->wDriverOffset) ||
        !std::memchr(base + devNames->wDeviceOffset, 0, size - devNames->wDeviceOffset) ||
        !std::memchr(base + devNames->wOutputOffset, 0, size - devNames->wOutputOffset))
        return nullptr;
    const auto* devMode = static_cast<const DEVMODEA*>(mode.Address());
    // A truncated mode block is dropped and the DC is made without it: dmSize 156 plus
    // dmDriverExtra 100 needs 256 bytes, so a block of 200 is not used. The first test makes sure
    // both fields can be read at all.
    if (devMode && (mode.Size() < offsetof(DEVMODEA, dmFields) ||
                    SIZE_T(devMode->dmSize) + devMode->dmDriverExtra > mode.Size()))
        devMode = nullptr;
    HDC dc = PrintDevice::Current().CreateDC(base + devNames->wDriverOffset, base + devNames->wDeviceOffset,
                                             base + devNames->wOutputOffset, devMode);
    if (dc)
        ReplaceDC(dc);
    return dc;
}

int CPrintDialog::GetCopies() const
{
    // The flag puts the count in the mode block. If that block is absent or too short to reach
    // dmCopies, the record's own nCopies answers.
    if (m_pd.Flags & PD_USEDEVMODECOPIES) {
        LockedBlock mode(m_pd.hDevMode);
        if (const auto* devMode = static_cast<const DEVMODEA*>(mode.Address()))
            if (mode.Size() >= offsetof(DEVMODEA, dmCopies) + sizeof(devMode->dmCopies))
                return devMode->dmCopies;
    }
    return m_pd.nCopies;
}

std::string CPrintDialog::DevName(int which) const
{
    LockedBlock names(m_pd.hDevNames);
    const auto* devNames = static_cast<const DEVNAMES*>(names.Address());
    const SIZE_T size = names.Size();
    if (!devNames || size < sizeof(DEVNAMES))
        return std::string();
    const WORD offset = which == 0 ? devNames->wDriverOffset
                        : which == 1 ? devNames->wDeviceOffset
                                     : devNames->wOutputOffset;
    if (offset >= size)
        return std::string();
    const char* text = static_cast<const char*>(names.Address()) + offset;
    const void* end = std::memchr(text, 0, size - offset);
    // A name without a terminator is cut at the end of the block: at offset 12 in 20 bytes, at
    // most 8 characters are taken.
    return end ? std::string(text) : std::string(text, size - offset);
}

std::string CPrintDialog::GetDriverName() const { return DevName(0); }
std::string CPrintDialog::GetDeviceName() const { return DevName(1); }
std::string CPrintDialog::GetPortName() const { return DevName(2); }

BOOL CPrintDialog::OnInitDialog() { return TRUE; }

bool CPrintDialog::WindowProc(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

CPrintDialog::LiveHandler CPrintDialog::SetLiveHandler(LiveHandler handler)
{
    // The previous handler is returned so that the caller can put it back.
    return std::exchange(InstalledLiveHandler(), std::move(handler));
}

UINT_PTR CALLBACK CPrintDialog::HookProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // An exception must not travel through the system's dialog code, so it ends here and the
    // message counts as unhandled.
    try {
        auto* dialog = static_cast<CPrintDialog*>(::GetPropA(window, kDialogProperty));
        if (message == WM_INITDIALOG) {
            // The first message to name the object: lParam points to the record, whose lCustData
            // DoModal set. The window property carries the pointer to later messages.
            const auto* record = reinterpret_cast<const PRINTDLGA*>(lParam);
            dialog = record ? reinterpret_cast<CPrintDialog*>(record->lCustData) : nullptr;
            if (!dialog)
                return FALSE;
            ::SetPropA(window, kDialogProperty, dialog);
            dialog->m_hWnd = window;
            const BOOL result = dialog->OnInitDialog();
            // Posted, so the handler runs from the message loop after initialisation has finished.
            if (InstalledLiveHandler())
                ::PostMessageA(window, kRunLiveHandler, 0, 0);
            return result;
        }
        // Messages that arrive before WM_INITDIALOG find no property yet and go to the default
        // handling.
        if (!dialog)
            return FALSE;
        if (message == kRunLiveHandler) {
            // Checked again because the handler may have been removed since the message was
            // posted.
            if (const LiveHandler& handler = InstalledLiveHandler())
                handler(window);
            return TRUE;
        }
        if (message == WM_NCDESTROY) {
            ::RemovePropA(window, kDialogProperty);
            dialog->m_hWnd = nullptr;
            return FALSE;
        }
        LRESULT result = 0;
        // A dialog hook returns only whether it handled the message; the result itself travels
        // through DWLP_MSGRESULT.
        if (dialog->WindowProc(message, wParam, lParam, result)) {
            ::SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
            return TRUE;
        }
    } catch (...) {
    }
    return FALSE;
}
