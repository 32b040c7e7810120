// The chart the web export benchmark exports and the browser check loads:
// 100 drawings (the top, 9 below it and 10 below each of those), each with
// 80 labelled symbols in ten columns and 80 connecting lines, all on the
// drawing's page; 99 symbols own the lower levels, every tenth has a
// two-line notecard and every twentieth a web link.
#pragma once

#include "ChartScene.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVLinkRecord.h"
#include "model/VDBAccess.h"
#include "storage/BuildStyledText.h"
#include "symbols/OVObjectKind.h"
#include "symbols/SymbolManager.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace web_export_chart {

constexpr int kSymbols = 80;
constexpr int kDrawings = 100;
constexpr int kLabelSize = 10;
// The address of every web link.
constexpr char kLinkAddress[] = "www.example.com/page";

inline std::vector<uint8_t> Styled(const std::string& text)
{
    std::vector<uint8_t> block;
    BuildStyledText(reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()), nullptr, 0, kStyledLeft, true,
                    kStyledTop, &block);
    return block;
}

inline bool SetKey(OVDocument& document, const OVObjectRecord& record, int key, const void* data, uint32_t size)
{
    return document.GetFieldsDatabase()->SetField(record.fieldsRecord, uint32_t(document.GetDataKeyField(key)), data,
                                                  size);
}

// Fills a drawing; the ids of its symbols in stacking order.
inline std::vector<OVObjectId> Fill(OVDocument& document, int32_t number)
{
    OVDrawing* drawing = document.GetDrawing(number);
    std::vector<OVObjectId> symbols;
    for (int i = 0; i < kSymbols; ++i) {
        const OVObjectId id = drawing->NewObject(i % 5 == 4 ? kKindOval : kKindRectangle);
        OVObjectRecord* record = drawing->GetObject(id);
        // Ten columns within the drawing's one page, 612 points wide.
        const int16_t top = int16_t(40 + (i / 10) * 80), left = int16_t(30 + (i % 10) * 55);
        record->bounds = VRect(top, left, int16_t(top + 40), int16_t(left + 45));
        // A label laid out for its symbol, as the user's typing leaves it.
        const std::string step = "Step " + std::to_string(i + 1);
        const std::vector<uint8_t> label =
            chart_scene::StyledLabel(step.c_str(), SymbolManager::TextRectFor(record->kind, record->bounds), kLabelSize);
        SetKey(document, *record, kKeySymbolText, label.data(), uint32_t(label.size()));
        if (i % 10 == 9) {
            const std::vector<uint8_t> note = Styled("First line of the note\r\nSecond line");
            SetKey(document, *record, kKeyNoteCard, note.data(), uint32_t(note.size()));
        }
        if (i % 20 == 19) {
            OVLinkRecord link{};
            link.ownerDrawing = number;
            link.symbol = int32_t(id);
            std::strcpy(link.address, kLinkAddress);
            link.kind = OVLinkRecord::kWeb;
            uint8_t bytes[OVLinkRecord::kStoredSize];
            link.Write(bytes);
            SetKey(document, *record, kKeyOffPageConectors, bytes, sizeof bytes);
        }
        symbols.push_back(id);
    }
    for (int i = 0; i < kSymbols; ++i) {
        const OVObjectId id = drawing->NewObject(kKindConnectingLine);
        OVObjectRecord* record = drawing->GetObject(id);
        const VRect& from = drawing->GetObject(symbols[size_t(i)])->bounds;
        record->bounds = VRect(from.bottom, from.left, int16_t(from.bottom + 40), int16_t(from.left + 2));
    }
    return symbols;
}

// A new drawing below `symbol` of `parent`.
inline int32_t Lower(OVDocument& document, int32_t parent, OVObjectId symbol)
{
    const int32_t lower = document.NewDrawing(0, 0, false);
    OVDrawing* drawing = document.GetDrawing(lower);
    drawing->stored.parentDrawing = parent;
    drawing->stored.parentSymbol = symbol;
    document.GetDrawing(parent)->GetObject(symbol)->lowerDrawing = lower;
    return lower;
}

// Fills the document's top drawing and the 99 below it; the number of
// drawings filled.
inline int Build(OVDocument& document, int32_t top)
{
    int drawings = 1;
    const std::vector<OVObjectId> topSymbols = Fill(document, top);
    for (int i = 0; i < 9; ++i) {
        const int32_t second = Lower(document, top, topSymbols[size_t(i)]);
        ++drawings;
        const std::vector<OVObjectId> symbols = Fill(document, second);
        for (int j = 0; j < 10; ++j, ++drawings)
            Fill(document, Lower(document, second, symbols[size_t(j)]));
    }
    return drawings;
}

} // namespace web_export_chart
