// The Drawing Attributes dialog: a drawing's title, its size in pages, its
// background colour and pattern and the view's size in percent. OK checks
// every value first and only then stores them, so a refused OK changes
// nothing; the drawing never becomes smaller than its objects.
#pragma once

#include "foundation/VColor.h"
#include "framework/CDialog.h"
#include "shell/OVColorPopup.h"
#include "shell/OVPaletteCombo.h"

#include <cstdint>
#include <string>

class OVDocument;
class OVWindow;

class OVDrawingAttrDlg : public CDialog, public OVColorReceiver {
public:
    static constexpr UINT kTemplateId = 1022;
    static constexpr int kAcrossEdit = 1023;
    static constexpr int kAcrossSpin = 1024;
    static constexpr int kDownEdit = 1025;
    static constexpr int kDownSpin = 1026;
    static constexpr int kBackgroundCombo = 1027;
    static constexpr int kViewSizeEdit = 1028;
    static constexpr int kTitleEdit = 1029;
    static constexpr int kDateText = 1059;
    static constexpr int kHelpTopic = 25;
    static constexpr int kMaxPages = 25;
    static constexpr int kLowestViewSize = 5;
    static constexpr int kHighestViewSize = 400;

    static constexpr UINT kDateFormat = 35582;
    static constexpr UINT kPagesInvalid = 35950;
    static constexpr UINT kInvalidEntry = 35951;
    static constexpr UINT kViewSizeInvalid = 35952;

    // `view` (may be null) is the chart view whose zoom the dialog shows
    // and sets.
    OVDrawingAttrDlg(OVDocument* document, int32_t drawing, OVWindow* view, HWND parent);

    // The most pages of side `page` whose length stays within 16 bits, at
    // most 25.
    static int MostPagesFor(int page);
    // "Mmm dd" and "yyyy" of a time as the C library's ctime writes them,
    // a single-digit day after a space.
    static std::string LastModifiedText(const std::string& format, int64_t time);

    // OVColorReceiver: the copied background, edited by the colour popup.
    VColor GetChosenColor() const override { return color_; }
    void SetChosenColor(const VColor& color) override { color_ = color; }
    int32_t GetChosenPattern() const override { return pattern_; }
    void SetChosenPattern(int32_t pattern) override { pattern_ = pattern; }
    void RepaintColorControl() override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    bool CheckPages(uint32_t* across, uint32_t* down);
    void Apply(uint32_t across, uint32_t down, uint32_t viewSize);

    OVDocument* document_;
    int32_t drawing_;
    OVWindow* view_;
    VColor color_;
    int32_t pattern_ = 0;
    OVPaletteCombo background_;
};
