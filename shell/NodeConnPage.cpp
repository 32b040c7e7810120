/*
 * Edits how crossings of connecting lines are drawn: a mode byte and a node size in the document
 * defaults. OnInitDialog sets the controls from them, and clicks then pass through EnableStep or
 * SampleStep, which read the check boxes again to update the enabling and the sample picture.
 * Nothing reaches the document until Apply, which compares old and new values to decide how much
 * has to be recomputed or redrawn.
 */
#include "shell/NodeConnPage.h"

#include "model/OVDocDefaults.h"
#include "model/OVDocument.h"

#include <commctrl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

IMPLEMENT_RUNTIME_CLASS(NodeConnPage, PreferencePage)

namespace {

constexpr uint8_t kModeOff = 0;
constexpr uint8_t kModeSkip = 2;
constexpr uint8_t kModeJump = 3;

// The size typed: a whole number from 2 to 12, else the default.
int ReadNodeSize(const std::string& text)
{
    const char* start = text.c_str();
    // strtoul would accept leading blanks and a sign, so the first character must be a digit. This
    // also sends an empty text to the default.
    if (*start < '0' || *start > '9')
        return NodeConnPage::kDefaultSize;
    errno = 0;
    char* end = nullptr;
    const unsigned long value = std::strtoul(start, &end, 10);
    // The whole text must be used up: "12" gives 12, while "12a", "1" and "13" all give 8. errno
    // is cleared beforehand because strtoul sets it on overflow but does not reset it on success.
    if (*end != '\0' || errno != 0 || value < unsigned(NodeConnPage::kSmallestSize) ||
        value > unsigned(NodeConnPage::kLargestSize))
        return NodeConnPage::kDefaultSize;
    return int(value);
}

} // namespace

bool NodeConnPage::OnInitDialog()
{
    PreferencePage::OnInitDialog();
    if (!GetDocument())
        return true;
    SetShown();
    OVDocDefaults* defaults = GetDefaults();
    if (!defaults)
        return true;
    // Set before the control is subclassed and SampleStep loads the first picture, so the sample
    // is not recoloured to the button colours.
    sample_.SetMapsButtonColors(false);
    sample_.SubclassDlgItem(kSample, this);
    ::SendDlgItemMessageA(m_hWnd, kSizeSpin, UDM_SETRANGE, 0, MAKELPARAM(kLargestSize, kSmallestSize));
    const uint8_t mode = defaults->lineCrossings;
    // A stored mode other than 2 or 3 shows as off with Jump preselected, so ticking Enable starts
    // from Jump.
    SetCheck(kEnable, mode == kModeSkip || mode == kModeJump);
    SetCheck(kJump, mode != kModeSkip);
    SetCheck(kSkip, mode == kModeSkip);
    int size = defaults->crossingNodeSize;
    if (size < kSmallestSize || size > kLargestSize)
        size = kDefaultSize;
    char text[16] = {};
    std::snprintf(text, sizeof text, "%d", size);
    ::SetDlgItemTextA(m_hWnd, kSize, text);
    // Comes last because it reads the check boxes set above; it also loads the first sample
    // picture through SampleStep.
    EnableStep();
    return true;
}

bool NodeConnPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // BN_CLICKED is 0, and clicks are handled only once the page has been set up with defaults
    // behind it.
    if (HIWORD(wParam) == BN_CLICKED && WasShown() && GetDefaults()) {
        switch (LOWORD(wParam)) {
        case kEnable:
            EnableStep();
            return true;
        case kJump:
        case kSkip:
            SampleStep();
            return true;
        default:
            break;
        }
    }
    return PreferencePage::OnCommand(wParam, lParam);
}

void NodeConnPage::EnableStep()
{
    const BOOL on = IsChecked(kEnable) ? TRUE : FALSE;
    for (int id : {kSize, kJump, kSkip, kSizeSpin})
        ::EnableWindow(GetDlgItem(id), on);
    SampleStep();
}

void NodeConnPage::SampleStep()
{
    if (!IsChecked(kEnable))
        sampleName_ = "NODE_NONE";
    else if (IsChecked(kJump))
        sampleName_ = "NODE_JUMP";
    else
        sampleName_ = "NODE_SKIP";
    // The name is built from the check boxes alone, so the size typed does not affect the sample.
    sample_.LoadBitmaps(sampleName_.c_str());
    if (sample_.m_hWnd)
        sample_.Invalidate(true);
}

void NodeConnPage::Apply()
{
    OVDocument* document = GetDocument();
    OVDocDefaults* defaults = GetDefaults();
    if (!WasShown() || !document || !defaults)
        return;
    // The old values are kept because the defaults are overwritten before the comparison. A change
    // from size 8 to 10 in the same mode redraws the views without recomputing the crossings; a
    // change of mode does both.
    const uint8_t oldMode = defaults->lineCrossings;
    const uint8_t oldSize = defaults->crossingNodeSize;
    uint8_t mode = kModeOff;
    if (IsChecked(kEnable))
        mode = IsChecked(kJump) ? kModeJump : kModeSkip;
    defaults->lineCrossings = mode;
    defaults->crossingNodeSize = uint8_t(ReadNodeSize(ItemText(kSize)));
    if (mode != oldMode)
        document->RecomputeAllCrossings();
    // The lines are drawn anew for a new size and for a new style alike.
    if (mode != oldMode || defaults->crossingNodeSize != oldSize)
        document->InvalidateAllViews();
}
