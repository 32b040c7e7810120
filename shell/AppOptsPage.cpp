/*
 * Fills the page's controls from the document's defaults and from the style and number format of
 * one field, then writes the edits back in Apply. OnInitDialog looks up the field id once into
 * field_, and Apply reads and writes through that same id. In between, the chosen colour lives in
 * color_, which is changed through the receiver interface, while the other choices stay in the
 * controls until Apply reads them. The page has to get past the checks in OnInitDialog first:
 * without that, Apply and the check box handler do nothing.
 */
#include "shell/AppOptsPage.h"

#include "model/OVDataKey.h"
#include "model/OVDocDefaults.h"
#include "model/OVDocument.h"
#include "model/OVFieldStyle.h"
#include "model/OVNumberFormat.h"
#include "model/VDBAccess.h"
#include "text/FontManager.h"
#include "view/OVWindow.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

IMPLEMENT_RUNTIME_CLASS(AppOptsPage, PreferencePage)

namespace {

// The style bits this page edits. Apply clears and sets these three and carries any others over
// unchanged.
constexpr int32_t kBoldBit = 1;
constexpr int32_t kItalicBit = 2;
constexpr int32_t kUnderlineBit = 4;
constexpr int kFirstListedSize = 5;
constexpr int kLastListedSize = 16;
// The decimals list runs from 0 to this number, so a row's index is also its number of places.
constexpr int kMostDecimals = 5;

// A whole number without sign: false for anything else, and for 0.
bool ReadSize(const std::string& text, int32_t& size)
{
    const char* start = text.c_str();
    while (*start == ' ')
        ++start;
    // Demanding a digit here shuts out the signs that strtoul would accept: "-5" is refused
    // instead of being turned into a huge unsigned value.
    if (*start < '0' || *start > '9')
        return false;
    // strtoul sets errno on overflow but does not clear it on success, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    char* end = nullptr;
    const unsigned long value = std::strtoul(start, &end, 10);
    while (*end == ' ')
        ++end;
    // Anything but spaces after the digits refuses the text: " 12 " gives 12, while "12.5" stops
    // at the point and fails. The upper limit keeps the cast to int32_t in range, and size is
    // untouched on failure.
    if (*end != '\0' || errno != 0 || value == 0 || value > 0x7FFFFFFFUL)
        return false;
    size = int32_t(value);
    return true;
}

} // namespace

AppOptsPage::AppOptsPage() : PreferencePage(kTemplateId), colorBox_(nullptr, this, true) {}

AppOptsPage::~AppOptsPage() = default;

void AppOptsPage::SetView(OVWindow* view)
{
    view_ = view;
    colorBox_.SetView(view);
}

void AppOptsPage::RepaintColorControl()
{
    if (colorBox_.m_hWnd)
        colorBox_.Invalidate(true);
}

// Focus moves only when the list is being enabled, since a disabled control cannot take keyboard
// input. OnInitDialog asks for no focus, a click on the check box does.
void AppOptsPage::EnableDecimals(bool on, bool focus)
{
    HWND decimals = GetDlgItem(kDecimals);
    ::EnableWindow(decimals, on ? TRUE : FALSE);
    if (on && focus)
        ::SetFocus(decimals);
}

bool AppOptsPage::OnInitDialog()
{
    PreferencePage::OnInitDialog();
    OVDocument* document = GetDocument();
    OVDocDefaults* defaults = GetDefaults();
    if (!document || !defaults)
        return true;
    // Comes after the check for document and defaults, so a page opened without them stays inert
    // in OnCommand and Apply.
    SetShown();
    field_ = uint32_t(document->GetDataKeyField(kKeySymbolNumber));
    colorBox_.SetView(view_);
    colorBox_.SetRecord(this, true);
    colorBox_.TakeOver(kColor, this);

    for (int places = 0; places <= kMostDecimals; ++places) {
        char text[8] = {};
        std::snprintf(text, sizeof text, "%d", places);
        ::SendDlgItemMessageA(m_hWnd, kDecimals, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    // The sign tells whether the places are fixed, the magnitude which row to select: 2 selects
    // row 2 with the box checked, -3 selects row 3 with the box clear and the list disabled.
    // Widening to 64 bits before negating keeps even the lowest int32_t from overflowing.
    const int32_t fixed = defaults->fixedDecimals;
    ::SendDlgItemMessageA(m_hWnd, kDecimals, CB_SETCURSEL, WPARAM(fixed < 0 ? -int64_t(fixed) : fixed), 0);
    SetCheck(kFixedDecimals, fixed >= 0);
    EnableDecimals(fixed >= 0, false);

    VDBAccess* fields = document->GetFieldsDatabase();
    const OVFieldStyle* style = fields ? fields->GetFieldDisplayStyle(field_) : nullptr;
    if (!style)
        return true;
    color_ = style->color;
    SetCheck(kBold, (style->styleBits & kBoldBit) != 0);
    SetCheck(kItalic, (style->styleBits & kItalicBit) != 0);
    SetCheck(kUnderline, (style->styleBits & kUnderlineBit) != 0);

    if (FontManager* fonts = GetFontManager()) {
        for (int32_t font = fonts->FirstFont(); font != 0; font = fonts->NextFont(font)) {
            // The zeroed buffer and the copy of at most 31 characters keep the name terminated; a
            // longer one is cut.
            char name[32] = {};
            if (const char* full = fonts->FontName(font))
                std::strncpy(name, full, sizeof name - 1);
            ::SendDlgItemMessageA(m_hWnd, kFont, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        }
    }
    // Rows count from 0 and font numbers from 1, so font 3 is row 2, and numbers below 2 fall on
    // the first row. Apply adds the 1 back, so both depend on the fonts being listed in number
    // order without gaps.
    const int32_t selected = style->fontNumber < 2 ? 0 : style->fontNumber - 1;
    ::SendDlgItemMessageA(m_hWnd, kFont, CB_SETCURSEL, WPARAM(selected), 0);
    for (int size = kFirstListedSize; size <= kLastListedSize; ++size) {
        char text[8] = {};
        std::snprintf(text, sizeof text, "%d", size);
        ::SendDlgItemMessageA(m_hWnd, kSize, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    // Set as text rather than by row, so that a stored size outside the listed 5 to 16 can still
    // be shown.
    char size[16] = {};
    std::snprintf(size, sizeof size, "%ld", long(style->pointSize));
    ::SetDlgItemTextA(m_hWnd, kSize, size);
    return true;
}

bool AppOptsPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kFixedDecimals && WasShown()) {
        EnableDecimals(IsChecked(kFixedDecimals), true);
        return true;
    }
    return PreferencePage::OnCommand(wParam, lParam);
}

void AppOptsPage::Apply()
{
    OVDocument* document = GetDocument();
    OVDocDefaults* defaults = GetDefaults();
    VDBAccess* fields = document ? document->GetFieldsDatabase() : nullptr;
    if (!WasShown() || !defaults || !fields)
        return;
    const OVNumberFormat* storedFormat = fields->GetNumberFormat(field_);
    if (!storedFormat)
        return;
    // The stored format is const, so a copy is edited and handed back at the end; members not set
    // here keep their values.
    OVNumberFormat format = *storedFormat;
    // With no row selected the answer is CB_ERR, which is negative and is taken as 0 places.
    LRESULT places = ::SendDlgItemMessageA(m_hWnd, kDecimals, CB_GETCURSEL, 0, 0);
    if (places < 0)
        places = 0;
    if (IsChecked(kFixedDecimals)) {
        defaults->fixedDecimals = int32_t(places);
        format.decimalPlaces = int8_t(places);
    } else {
        // Not fixed: the places last chosen kept as a negative number.
        defaults->fixedDecimals = -int32_t(places);
        format.decimalPlaces = 0;
    }

    const OVFieldStyle* storedStyle = fields->GetFieldDisplayStyle(field_);
    if (storedStyle) {
        OVFieldStyle style = *storedStyle;
        style.color = color_;
        // Only the three edited bits are cleared. Stored bits 13 (8 + 4 + 1) with just Italic
        // checked become 8, then 10.
        int32_t bits = style.styleBits & ~(kBoldBit | kItalicBit | kUnderlineBit);
        if (IsChecked(kBold))
            bits |= kBoldBit;
        if (IsChecked(kItalic))
            bits |= kItalicBit;
        if (IsChecked(kUnderline))
            bits |= kUnderlineBit;
        style.styleBits = bits;
        const LRESULT font = ::SendDlgItemMessageA(m_hWnd, kFont, CB_GETCURSEL, 0, 0);
        // With no font selected the stored font number stays.
        if (font >= 0)
            style.fontNumber = int32_t(font) + 1;
        // A size that is not a whole number keeps the stored one.
        int32_t size = 0;
        if (ReadSize(ItemText(kSize), size))
            style.pointSize = size;
        fields->SetFieldDisplayStyle(field_, &style);
    }
    fields->SetNumberFormat(field_, &format);
}
