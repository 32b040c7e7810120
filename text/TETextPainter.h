// Measures and draws the text engine's runs on a graphics port with the
// fonts of the shared font cache, the way the port's own text calls do
// (document units, zoom, rotation, the grey bar for unreadably small text)
// but without making a font per call.
#pragma once

#include <windows.h>

#include "foundation/VColor.h"
#include "foundation/VRect.h"

#include <cstdint>

class imgPort;

struct TEFontMetrics {
    int16_t ascent = 0;
    int16_t descent = 0;
    int16_t height = 0;
};

class TETextPainter {
public:
    // Extent at the document size (v = height, h = width); the zoom does not apply.
    static VPoint Measure(imgPort* port, int32_t font, int32_t size, uint32_t style, const char* text, int length);
    // Each character's width at the document size into `widths` (length
    // entries, may be null); answers the total.
    static int32_t CharWidths(imgPort* port, int32_t font, int32_t size, uint32_t style, const char* text,
                              int length, int32_t* widths);
    static TEFontMetrics Metrics(imgPort* port, int32_t font, int32_t size, uint32_t style);
    // One line whose left end on `baseline` is box.left, stretched or
    // squeezed to the box's width; on the screen clipped to `clip` when given.
    static bool DrawLine(imgPort* port, const char* text, int length, const VRect& box, int16_t baseline,
                         int32_t font, int32_t size, uint32_t style, const VColor& color, const VRect* clip);
};

// Draws a series of runs on one port, setting the context's text state once
// and putting its background mode back at the end.
class TETextSession {
public:
    explicit TETextSession(imgPort* port) : m_port(port) {}
    ~TETextSession();
    TETextSession(const TETextSession&) = delete;
    TETextSession& operator=(const TETextSession&) = delete;

    bool DrawLine(const char* text, int length, const VRect& box, int16_t baseline, int32_t font, int32_t size,
                  uint32_t style, const VColor& color, const VRect* clip);

private:
    imgPort* m_port;
    HDC m_dc = nullptr;
    int m_previousMode = 0;
    COLORREF m_color = CLR_INVALID;
};
