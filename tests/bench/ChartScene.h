// What the redraw, export and print benchmarks draw: labelled symbols in a
// grid of 60 columns, each with a three-segment line to its neighbour, and
// the styled-text blocks of their labels.
#pragma once

#include "foundation/VMemoryHandle.h"
#include "foundation/VRect.h"
#include "foundation/imgPort.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVValue.h"
#include "model/VDBAccess.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVLinePoint.h"
#include "symbols/SymbolManager.h"
#include "text/OVTextAttr.h"
#include "text/TEEditModality.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace chart_scene {

constexpr int kColumns = 60;
constexpr int kSymbolWidth = 60, kSymbolHeight = 30;
constexpr int kCellWidth = 80, kCellHeight = 45;

// The stored block of a styled text laid out for `frame`.
inline std::vector<uint8_t> StyledLabel(const char* text, const VRect& frame, int size)
{
    std::vector<uint8_t> bytes;
    HDC screen = ::GetDC(nullptr);
    imgPort port;
    port.BeginDraw(screen);
    auto* editor = new TEEditModality();
    OVTextAttr attr;
    attr.font = 1;
    attr.size = size;
    attr.justification = OVTextAttr::kCenter | OVTextAttr::kMiddle;
    attr.background = OVTextAttr::kTransparent;
    if (editor->Open(nullptr, &attr, frame, 36, TEEditModality::kUnshownMode)) {
        editor->LendPort(&port, 10000);
        editor->DoCommand(TEEditModality::kInsertStringCommand, reinterpret_cast<intptr_t>(text));
        editor->DoCommand(TEEditModality::kRelayoutCommand, 0);
        VMemoryHandle stream;
        if (stream.Init(0, false) && stream.Open(VStream::kWrite) && editor->WriteAll(&stream)) {
            const auto* data = static_cast<const uint8_t*>(stream.LockedAddress());
            if (data)
                bytes.assign(data, data + stream.GetPosition());
        }
        stream.Close();
        editor->LendPort(nullptr, 0);
    }
    editor->Release();
    port.EndDraw();
    ::ReleaseDC(nullptr, screen);
    return bytes;
}

struct SceneSymbol {
    VRect rect;
    std::string label;
};
struct SceneLine {
    OVLinePoint points[4];
};

// The symbols in a grid of 60 columns, each with a line to its right
// neighbour (down to the next row at the end of a row) in three segments.
inline void BuildScene(int count, std::vector<SceneSymbol>& symbols, std::vector<SceneLine>& lines)
{
    for (int i = 0; i < count; ++i) {
        const int x = 10 + (i % kColumns) * kCellWidth, y = 10 + (i / kColumns) * kCellHeight;
        symbols.push_back({VRect(int16_t(y), int16_t(x), int16_t(y + kSymbolHeight), int16_t(x + kSymbolWidth)),
                           std::to_string(i + 1)});
        SceneLine line;
        const int16_t top = int16_t(y + 8), low = int16_t(y + 22);
        const int16_t from = int16_t(x + kSymbolWidth), to = int16_t(x + kCellWidth), mid = int16_t(x + 70);
        line.points[0] = OVLinePoint(top, from);
        line.points[1] = OVLinePoint(top, mid);
        line.points[2] = OVLinePoint(low, mid);
        line.points[3] = OVLinePoint(low, to);
        lines.push_back(line);
    }
}

// Puts the scene of `count` symbols into `drawing`, sized to hold it: the
// symbols with their labels (and their numbers when `numbered`), then the
// lines. False when the document lacks its line manager or fields.
inline bool PlaceScene(OVDocument& document, OVDrawing& drawing, int count, int labelSize, bool numbered)
{
    auto* lines = dynamic_cast<LineSymbolManager*>(document.GetSymbolManager(2));
    VDBAccess* fields = document.GetFieldsDatabase();
    if (!lines || !fields)
        return false;
    std::vector<SceneSymbol> symbols;
    std::vector<SceneLine> sceneLines;
    BuildScene(count, symbols, sceneLines);
    drawing.SetSize(VPoint(int16_t(20 + (count / kColumns + 1) * kCellHeight), int16_t(20 + kColumns * kCellWidth)));
    const uint32_t textField = uint32_t(document.GetDataKeyField(kKeySymbolText));
    const uint32_t numberField = uint32_t(document.GetDataKeyField(kKeySymbolNumber));
    for (size_t i = 0; i < symbols.size(); ++i) {
        const SceneSymbol& s = symbols[i];
        const OVObjectId id = drawing.NewObject(8);
        OVObjectRecord* record = drawing.GetObject(id);
        record->bounds = s.rect;
        record->shadowStyle = 0;
        record->listed = 1;
        const std::vector<uint8_t> label =
            StyledLabel(s.label.c_str(), SymbolManager::TextRectFor(8, s.rect), labelSize);
        fields->SetField(record->fieldsRecord, textField, label.data(), uint32_t(label.size()));
        if (numbered) {
            OVValue number = OVValue::FromInt(int32_t(i + 1));
            fields->SetField(record->fieldsRecord, numberField, &number, sizeof number);
        }
    }
    for (SceneLine& l : sceneLines) {
        const OVObjectId id = drawing.NewObject(2);
        OVObjectRecord* record = drawing.GetObject(id);
        record->bounds = LineSymbolManager::GetLinePointsBounds(l.points, 4);
        record->listed = 1;
        lines->SetPathPoints(record->fieldsRecord, l.points, 4);
    }
    return true;
}

} // namespace chart_scene
