// The sample pane of the Text Attributes dialog: a static control that
// draws "AaBbYyZz" in the attributes chosen so far, or only its grey
// background while they are incomplete.
#pragma once

#include "foundation/VColor.h"
#include "framework/CWnd.h"

#include <cstdint>

class OVFontSample : public CWnd {
public:
    static constexpr char kText[] = "AaBbYyZz";

    // Stores what to draw and repaints the pane.
    void SetSample(int32_t font, int32_t size, int32_t style, int16_t justification, const VColor& colour,
                   int16_t background);
    // Nothing to draw: the pane shows its background only.
    void Clear();

    bool IsValid() const { return m_valid != 0; }
    int32_t Font() const { return m_font; }
    int32_t Size() const { return m_size; }
    int32_t Style() const { return m_style; }
    int16_t Justification() const { return m_justification; }
    const VColor& Colour() const { return m_colour; }
    int16_t Background() const { return m_background; }

    // Draws the pane into `dc` over the client rectangle `client`.
    void Draw(HDC dc, const RECT& client) const;

protected:
    void OnPaint() override;
    bool OnEraseBkgnd(HDC) override { return true; }

private:
    int16_t m_valid = 0;
    int32_t m_font = 0;
    int32_t m_size = 0;
    int32_t m_style = 0;
    int16_t m_justification = 0;
    VColor m_colour;
    int16_t m_background = 0;
};
