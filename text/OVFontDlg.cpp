/*
 * Runs the Windows font dialog on the program's own template and turns what the user leaves in it
 * into a text attribute record plus a mask of the decided fields. The constructor prepares the
 * request, DoModal runs the dialog, and the system hands its messages to HookProc, which finds the
 * object and passes them to Handle. OnInitDialog sets the controls from record and mask; from then
 * on the controls hold the state, and UpdateSample reads them after a change. OK calls
 * ReadControls, which replaces record and mask; after Cancel GetAttributes still answers what the
 * constructor was given.
 */
#include "text/OVFontDlg.h"

#include "framework/CWinApp.h"
#include "framework/CWnd.h"
#include "framework/ModalSeam.h"
#include "text/TextShellServices.h"
#include "text/FontManager.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kOpaqueName = 35592;
constexpr int kTransparentName = 35593;
constexpr int kJustificationCount = 12;
constexpr int kFaceLength = 32;
constexpr UINT kUpdateSample = WM_APP + 0x2A1;

// The innermost dialog running on this thread. DoModal keeps the one before it in m_outer, so
// nested runs end in order.
thread_local OVFontDlg* t_running = nullptr;

std::string LoadText(int id)
{
    // The buffer starts empty, so an id without a string gives an empty text; a longer string is
    // cut to 255 characters.
    char text[256] = "";
    ::LoadStringA(::GetModuleHandleA(nullptr), UINT(id), text, sizeof text);
    return text;
}

// The list entry of a justification word: 4 x vertical + horizontal, each
// part read from its flag alone.
int JustificationEntry(uint16_t justification)
{
    // Middle with right gives 4 + 2 = 6. Middle is tested before bottom, and centre before right
    // and full, so a word with several flags set still gives one entry from 0 to 11.
    int entry = 0;
    if (justification & OVTextAttr::kMiddle)
        entry = 4;
    else if (justification & OVTextAttr::kBottom)
        entry = 8;
    if (justification & OVTextAttr::kCenter)
        entry += 1;
    else if (justification & OVTextAttr::kRight)
        entry += 2;
    else if (justification & OVTextAttr::kFull)
        entry += 3;
    return entry;
}

// The justification word of a list entry; top left without one.
uint16_t JustificationOfEntry(LRESULT entry)
{
    // CB_ERR is -1, so a list without a selection ends here too.
    if (entry < 0 || entry >= kJustificationCount)
        return OVTextAttr::kTop | OVTextAttr::kLeft;
    // The reverse of JustificationEntry: entry 6 is at least 4, hence middle, and 6 % 4 = 2 picks
    // right.
    const uint16_t vertical = entry >= 8 ? OVTextAttr::kBottom : entry >= 4 ? OVTextAttr::kMiddle : OVTextAttr::kTop;
    static const uint16_t kHorizontal[] = {OVTextAttr::kLeft, OVTextAttr::kCenter, OVTextAttr::kRight,
                                           OVTextAttr::kFull};
    return uint16_t(vertical | kHorizontal[entry % 4]);
}

// A size typed or chosen: its whole number, 0 for anything else.
uint32_t ReadSize(HWND dialog)
{
    BOOL read = FALSE;
    const UINT size = ::GetDlgItemInt(dialog, OVFontDlg::kSizeList, &read, FALSE);
    return read ? size : 0;
}

// The 0 that ReadSize gives for text that is no number falls below the range and so counts as
// undecided.
bool SizeDecided(uint32_t size) { return size >= uint32_t(OVFontDlg::kSmallestSize) && size <= 999; }

} // namespace

// m_request points at m_logFont and carries this object's address, so the object must stay where
// it is while the dialog runs.
OVFontDlg::OVFontDlg(CWnd* parent, const OVTextAttr& record, OVTextAttrMask mask) : m_record(record), m_mask(mask)
{
    m_owner = parent ? parent->m_hWnd : AfxGetMainWindowHandle();
    DWORD flags = CF_SCREENFONTS | CF_EFFECTS | CF_ENABLETEMPLATE | CF_LIMITSIZE | CF_INITTOLOGFONTSTRUCT |
                  CF_ENABLEHOOK;
    m_logFont = LOGFONTA{};
    // A negative height asks for character height in pixels: size 12 at 96 dpi gives 96 / 72 x 12
    // + 0.5 = 16.5, cut to 16 and stored as -16. Without a uniform size CF_NOSIZESEL asks the
    // dialog to select none.
    if (mask & kTextAttrSize)
        m_logFont.lfHeight = -LONG(int16_t(double(ScreenDpi()) / 72.0 * record.size + 0.5));
    else
        flags |= CF_NOSIZESEL;
    m_logFont.lfWeight = FW_NORMAL;
    m_logFont.lfCharSet = DEFAULT_CHARSET;
    m_logFont.lfQuality = DRAFT_QUALITY;
    if (mask & kTextAttrFont) {
        if (FontManager* fonts = GetFontManager())
            fonts->CopyDisplayName(record.font, m_logFont.lfFaceName, kFaceLength);
        // Kept for FontOfName, which compares the name box with it to tell an untouched font from
        // a newly chosen one.
        m_openingName = m_logFont.lfFaceName;
    } else {
        flags |= CF_NOFACESEL;
    }
    m_request.lStructSize = sizeof m_request;
    m_request.hwndOwner = m_owner;
    m_request.lpLogFont = &m_logFont;
    m_request.Flags = flags;
    // A COLORREF has a zero high byte, so 0xFFFFFFFF equals no real colour and stands for one that
    // is not uniform.
    m_request.rgbColors = (mask & kTextAttrColor) ? record.WindowsColor() : COLORREF(0xFFFFFFFF);
    m_request.lCustData = LPARAM(this);
    m_request.lpfnHook = &OVFontDlg::HookProc;
    m_request.lpTemplateName = kTemplateName;
    m_request.hInstance = ::GetModuleHandleA(nullptr);
    m_request.nSizeMin = kSmallestSize;
    m_request.nSizeMax = kLargestSize;
}

OVFontDlg* OVFontDlg::Running() { return t_running; }

int OVFontDlg::ScreenDpi() const
{
    HDC screen = ::GetDC(nullptr);
    // Falls back to 96 so that the result stays above zero: UpdateSample divides by it.
    const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSX) : 96;
    if (screen)
        ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

INT_PTR OVFontDlg::DoModal()
{
    // Set before the dialog opens, so Running() already answers this object while the hook handles
    // its first messages. Once the dialog has closed, the outer one, or null, is the running
    // dialog again.
    m_outer = t_running;
    t_running = this;
    const BOOL confirmed = ModalSeam::RunFontDialog(m_request);
    t_running = m_outer;
    m_window = nullptr;
    return confirmed ? IDOK : IDCANCEL;
}

// The record has values for undecided fields too, such as size 0 for an empty size box, so a
// caller must take just the fields named in the returned mask. A null pointer asks for the mask
// alone.
OVTextAttrMask OVFontDlg::GetAttributes(OVTextAttr* record) const
{
    if (record)
        *record = m_record;
    return m_mask;
}

// FALSE lets the system's dialog handle the message; another answer stops it here. Messages that
// come before WM_INITDIALOG, such as WM_SETFONT, find no stored object and go on to the system.
UINT_PTR CALLBACK OVFontDlg::HookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<OVFontDlg*>(::GetWindowLongPtrA(dialog, DWLP_USER));
    if (message == WM_INITDIALOG) {
        auto* request = reinterpret_cast<CHOOSEFONTA*>(lParam);
        // Here lParam is the request, whose lCustData the constructor set to the object. Later
        // messages have no such pointer and find the object in DWLP_USER.
        self = request ? reinterpret_cast<OVFontDlg*>(request->lCustData) : nullptr;
        if (!self)
            return FALSE;
        ::SetWindowLongPtrA(dialog, DWLP_USER, LONG_PTR(self));
        self->m_window = dialog;
    }
    if (!self)
        return FALSE;
    // Nothing may unwind through the system's dialog loop.
    try {
        return self->Handle(message, wParam, lParam);
    } catch (...) {
        return FALSE;
    }
}

UINT_PTR OVFontDlg::Handle(UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog();
        return TRUE;
    case WM_COMMAND:
        if (OnCommand(LOWORD(wParam), HIWORD(wParam)))
            return TRUE;
        // The system's lists act on the command first; the sample follows.
        ::PostMessageA(m_window, kUpdateSample, 0, 0);
        return FALSE;
    case kUpdateSample:
        UpdateSample();
        return TRUE;
    case WM_KEYDOWN:
        if (wParam != VK_F1)
            return FALSE;
        TextShellServices::ShowHelp(kHelpTopic);
        return TRUE;
    case WM_HELP:
        TextShellServices::ShowHelp(kHelpTopic);
        return TRUE;
    case WM_NCDESTROY:
        if (m_sample.m_hWnd)
            m_sample.UnsubclassWindow();
        // The window's last message: the handle is dropped so that Window() does not answer a
        // destroyed window.
        m_window = nullptr;
        return FALSE;
    default:
        return FALSE;
    }
}

// The hook gets WM_INITDIALOG after the system has filled its own lists, so their selections can
// be corrected here. A list left without a selection or a button left indeterminate is what
// ReadControls later takes as undecided.
void OVFontDlg::OnInitDialog()
{
    HWND dialog = m_window;
    // The system may select a face, a size or a colour of its own where
    // nothing was decided: such a choice would be applied on OK.
    if (!(m_mask & kTextAttrFont)) {
        ::SendDlgItemMessageA(dialog, kFontList, CB_SETCURSEL, WPARAM(-1), 0);
        ::SetDlgItemTextA(dialog, kFontList, "");
    }
    if (!(m_mask & kTextAttrSize)) {
        ::SendDlgItemMessageA(dialog, kSizeList, CB_SETCURSEL, WPARAM(-1), 0);
        ::SetDlgItemTextA(dialog, kSizeList, "");
    }
    // The list may lack the record's colour while some other entry is selected. Comparing the
    // entry's data with the record catches this, and clearing the selection keeps OK from applying
    // a colour nobody chose.
    const LRESULT colour = ::SendDlgItemMessageA(dialog, kColourList, CB_GETCURSEL, 0, 0);
    const bool colourShown = colour != CB_ERR && COLORREF(::SendDlgItemMessageA(dialog, kColourList, CB_GETITEMDATA,
                                                                                WPARAM(colour), 0)) ==
                                                     m_record.WindowsColor();
    if (!(m_mask & kTextAttrColor) || !colourShown)
        ::SendDlgItemMessageA(dialog, kColourList, CB_SETCURSEL, WPARAM(-1), 0);

    ::SendDlgItemMessageA(dialog, kBackgroundList, CB_RESETCONTENT, 0, 0);
    // Opaque becomes entry 0 and Transparent entry 1; the selection below, UpdateSample and
    // ReadControls rely on these positions.
    for (int id : {kOpaqueName, kTransparentName})
        ::SendDlgItemMessageA(dialog, kBackgroundList, CB_ADDSTRING, 0, LPARAM(LoadText(id).c_str()));
    ::SendDlgItemMessageA(dialog, kJustificationList, CB_RESETCONTENT, 0, 0);
    for (int entry = 0; entry < kJustificationCount; ++entry)
        ::SendDlgItemMessageA(dialog, kJustificationList, CB_ADDSTRING, 0,
                              LPARAM(LoadText(JustificationNameId(entry)).c_str()));
    const WPARAM background = (m_mask & kTextAttrBackground) ? WPARAM(m_record.background != 0 ? 1 : 0) : WPARAM(-1);
    ::SendDlgItemMessageA(dialog, kBackgroundList, CB_SETCURSEL, background, 0);
    // One entry fixes the vertical and horizontal place together, so a partly decided
    // justification opens without a selection.
    const bool justified = (m_mask & kTextAttrJustify) == kTextAttrJustify;
    ::SendDlgItemMessageA(dialog, kJustificationList, CB_SETCURSEL,
                          justified ? WPARAM(JustificationEntry(m_record.justification)) : WPARAM(-1), 0);

    const struct {
        int id;
        OVTextAttrMask bit;
        uint32_t style;
    } buttons[] = {{kBold, kTextAttrBold, OVTextAttr::kBold},
                   {kItalic, kTextAttrItalic, OVTextAttr::kItalic},
                   {kUnderline, kTextAttrUnderline, OVTextAttr::kUnderline}};
    for (const auto& button : buttons) {
        const UINT state = !(m_mask & button.bit) ? BST_INDETERMINATE
                           : (m_record.style & button.style) ? BST_CHECKED
                                                              : BST_UNCHECKED;
        ::CheckDlgButton(dialog, button.id, state);
    }
    // Plain is derived: it needs the whole style field decided and all three styles off. With Bold
    // undecided and the others off it stays unticked.
    const bool plain = (m_mask & kTextAttrStyle) == kTextAttrStyle &&
                       (m_record.style & (OVTextAttr::kBold | OVTextAttr::kItalic | OVTextAttr::kUnderline)) == 0;
    ::CheckDlgButton(dialog, kPlain, plain ? BST_CHECKED : BST_UNCHECKED);

    m_sample.SubclassWindow(::GetDlgItem(dialog, kSamplePane));
    UpdateSample();
}

// True means the command is dealt with and kept from the system; false passes it on, and Handle
// then posts a sample update.
bool OVFontDlg::OnCommand(int id, int code)
{
    switch (id) {
    case kPlain:
    case kBold:
    case kItalic:
    case kUnderline:
        if (code != BN_CLICKED)
            return false;
        OnStyleButton(id);
        UpdateSample();
        return true;
    case IDOK:
        ReadControls();
        // The dialog ends here: the system's own check of the size would
        // refuse an undecided size, which is meant to stay as it is.
        ::EndDialog(m_window, IDOK);
        return true;
    default:
        return false;
    }
}

// Sets the button states by hand. Plain clears the other three, and a second click leaves it on. A
// style goes from off to on, and from on or indeterminate to off, so an undecided Bold needs two
// clicks to be on. Plain is not read back: ReadControls takes the styles from the other three.
void OVFontDlg::OnStyleButton(int id)
{
    HWND dialog = m_window;
    if (id == kPlain) {
        if (::IsDlgButtonChecked(dialog, kPlain) == BST_CHECKED)
            return;
        ::CheckDlgButton(dialog, kPlain, BST_CHECKED);
        for (int style : {kBold, kItalic, kUnderline})
            ::CheckDlgButton(dialog, style, BST_UNCHECKED);
        return;
    }
    if (::IsDlgButtonChecked(dialog, id) == BST_UNCHECKED) {
        ::CheckDlgButton(dialog, id, BST_CHECKED);
        ::CheckDlgButton(dialog, kPlain, BST_UNCHECKED);
    } else {
        ::CheckDlgButton(dialog, id, BST_UNCHECKED);
    }
}

std::string OVFontDlg::ControlText(int id) const
{
    char text[256] = "";
    ::GetDlgItemTextA(m_window, id, text, sizeof text);
    return text;
}

// Answers 0 for an empty name or without a font manager; both callers take 0 as no font.
int32_t OVFontDlg::FontOfName(const std::string& name) const
{
    if (name.empty())
        return 0;
    // A substituted or missing font opens under the name it is shown as:
    // that name alone must not swap the font for its substitute.
    if ((m_mask & kTextAttrFont) && !m_openingName.empty() && ::lstrcmpiA(name.c_str(), m_openingName.c_str()) == 0)
        return m_record.font;
    FontManager* fonts = GetFontManager();
    return fonts ? fonts->FindFontByName(name.c_str()) : 0;
}

// The pane is cleared first, so each early return leaves it blank. Size, font, styles, background
// and colour must be decided; a missing justification counts as top left.
void OVFontDlg::UpdateSample()
{
    HWND dialog = m_window;
    m_sample.Clear();
    const uint32_t size = ReadSize(dialog);
    if (!SizeDecided(size))
        return;
    // Scales by 72 / dpi and rounds: at 96 dpi size 12 gives 9, and size 10 gives 7.5 + 0.5 = 8.
    const int32_t sampleSize = int32_t(double(size) * 72.0 / ScreenDpi() + 0.5);
    uint32_t style = 0;
    const struct {
        int id;
        uint32_t bit;
    } buttons[] = {{kBold, OVTextAttr::kBold}, {kItalic, OVTextAttr::kItalic}, {kUnderline, OVTextAttr::kUnderline}};
    for (const auto& button : buttons) {
        const UINT state = ::IsDlgButtonChecked(dialog, button.id);
        if (state == BST_INDETERMINATE)
            return;
        if (state == BST_CHECKED)
            style |= button.bit;
    }
    const int32_t font = FontOfName(ControlText(kFontList));
    if (font == 0)
        return;
    const uint16_t justification =
        JustificationOfEntry(::SendDlgItemMessageA(dialog, kJustificationList, CB_GETCURSEL, 0, 0));
    const LRESULT background = ::SendDlgItemMessageA(dialog, kBackgroundList, CB_GETCURSEL, 0, 0);
    const LRESULT colour = ::SendDlgItemMessageA(dialog, kColourList, CB_GETCURSEL, 0, 0);
    if (background == CB_ERR || colour == CB_ERR)
        return;
    const LRESULT value = ::SendDlgItemMessageA(dialog, kColourList, CB_GETITEMDATA, WPARAM(colour), 0);
    const VColor textColour = value == CB_ERR ? VColor(VColor::kNone, 0, 0, 0) : VColor::FromColorRef(COLORREF(value));
    m_sample.SetSample(font, sampleSize, int32_t(style), int16_t(justification), textColour, int16_t(background));
}

// Builds a fresh record and mask from the controls, so a field that opened undecided becomes
// decided once its control shows something definite, and the other way round.
void OVFontDlg::ReadControls()
{
    HWND dialog = m_window;
    OVTextAttr record;
    OVTextAttrMask mask = 0;

    const uint32_t size = ReadSize(dialog);
    record.size = int32_t(size);
    if (SizeDecided(size))
        mask |= kTextAttrSize;

    const struct {
        int id;
        uint32_t bit;
        OVTextAttrMask field;
    } buttons[] = {{kBold, OVTextAttr::kBold, kTextAttrBold},
                   {kItalic, OVTextAttr::kItalic, kTextAttrItalic},
                   {kUnderline, OVTextAttr::kUnderline, kTextAttrUnderline}};
    for (const auto& button : buttons) {
        const UINT state = ::IsDlgButtonChecked(dialog, button.id);
        // An indeterminate button sets the style bit as well, but its field stays out of the mask,
        // so the bit means nothing without the mask.
        if (state != BST_UNCHECKED)
            record.style |= button.bit;
        if (state != BST_INDETERMINATE)
            mask |= button.field;
    }

    // A name that is no font stays undecided: it would leave the text
    // without a font.
    record.font = FontOfName(ControlText(kFontList));
    if (record.font != 0)
        mask |= kTextAttrFont;

    const LRESULT justification = ::SendDlgItemMessageA(dialog, kJustificationList, CB_GETCURSEL, 0, 0);
    record.justification = JustificationOfEntry(justification);
    if (justification != CB_ERR)
        mask |= kTextAttrJustify;

    const LRESULT background = ::SendDlgItemMessageA(dialog, kBackgroundList, CB_GETCURSEL, 0, 0);
    record.background = int16_t(background == 1 ? OVTextAttr::kTransparent : OVTextAttr::kOpaque);
    if (background == 0 || background == 1)
        mask |= kTextAttrBackground;

    const LRESULT colour = ::SendDlgItemMessageA(dialog, kColourList, CB_GETCURSEL, 0, 0);
    // A selected entry counts as decided even when its data cannot be read; the colour is then
    // kNone.
    if (colour != CB_ERR) {
        mask |= kTextAttrColor;
        const LRESULT value = ::SendDlgItemMessageA(dialog, kColourList, CB_GETITEMDATA, WPARAM(colour), 0);
        record.color = value == CB_ERR ? VColor(VColor::kNone, 0, 0, 0) : VColor::FromColorRef(COLORREF(value));
    }
    // Replaced last, because FontOfName above still needs the opening font and mask from these
    // members.
    m_record = record;
    m_mask = mask;
}
