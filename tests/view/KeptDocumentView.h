// Kept documents (tests/support/documents) opened through the program's own
// open path into a real chart view with the real symbol managers and the
// program's fonts, and drawn whole: every drawing painted into a memory
// context, every custom shape drawn as the shape palette draws it.
#pragma once

#include "ChartViewFixture.h"

#include <string>
#include <vector>

class KeptDocumentView : public ChartViewTest {
protected:
    KeptDocumentView() { recording = false; }
    void SetUp() override;
    void TearDown() override;

    // Opens the file (a copy of a kept document, or one the test saved) in a
    // window of its own; the view shows its top drawing.
    OVDocument* OpenFile(const std::string& path);
    // Opens a copy of the kept document `name`.
    OVDocument* OpenKept(const char* name);
    // The drawing shown whole at 125 % and painted; `pixels`, when given,
    // receives what was painted, row by row.
    void PaintDrawing(OVDocument& document, int32_t number, std::vector<COLORREF>* pixels = nullptr);
    // Every drawing painted and every custom shape drawn (a shape's design
    // as the palette draws it).
    void DrawEverything(OVDocument& document);
};
