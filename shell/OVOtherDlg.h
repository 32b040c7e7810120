// The small dialog that asks for one whole number: a text size (Format >
// Size > Other...), a magnification (Format > View > Other...), the corner
// size of round rectangles and the line distance. The command it was made
// for decides the starting value, the allowed range, the title, the help
// topic and what OK does.
#pragma once

#include "framework/CDialog.h"

#include <cstdint>
#include <string>

class OVWindow;

class OVOtherDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 261;
    static constexpr int kEditId = 1048;
    static constexpr int kSpinId = 1049;

    static constexpr UINT kTextSizeCommand = 20010;
    static constexpr UINT kMagnificationCommand = 32048;
    static constexpr UINT kCornerSizeCommand = 32122;
    static constexpr UINT kLineDistanceCommand = 32060;

    OVOtherDlg(UINT command, OVWindow* view);

    // The allowed values; meaningful only with a value.
    bool HasValue() const { return hasValue_; }
    uint32_t GetLowest() const { return lowest_; }
    uint32_t GetHighest() const { return highest_; }

    // The highest magnification for a drawing: 400, lowered so that the
    // scrolled size stays within 3270000 / length.
    static uint32_t HighestZoomFor(int width, int height);
    // A whole number of at most 32 bits, spaces around it allowed; false
    // for anything else.
    static bool ParseWholeNumber(const std::string& text, uint32_t* value);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    bool SetUp(int32_t* start, uint32_t* spinLow, uint32_t* spinHigh);
    void Apply(uint32_t value);
    int HelpContext() const;

    OVWindow* view_;
    UINT command_;
    uint32_t highest_ = 0;
    uint32_t lowest_ = 0;
    bool hasValue_ = false;
};
