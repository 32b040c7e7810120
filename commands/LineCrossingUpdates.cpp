/*
 * Renews or drops the crossing lists of connecting lines, through an installed hook if there is
 * one and otherwise through the document. The overloads for one line make that choice. The
 * overloads for many lines fall back on them for short lists, when a hook for that operation is
 * set or when something they need is missing, so a hook still sees every line singly. Longer lists
 * are handled together.
 */
#include "commands/LineCrossingUpdates.h"

#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/VDBAccess.h"
#include "symbols/OVLineCrossing.h"
#include "symbols/OVObjectKind.h"

#include <algorithm>
#include <unordered_set>

namespace {

LineCrossingHooks g_hooks;
// Up to this many lines are handled one by one.
constexpr size_t kLinesOneByOne = 8;

} // namespace

// The hooks are shared by the whole program and stay until replaced; a default LineCrossingHooks,
// with both pointers null, brings the document's own code back.
void SetLineCrossingHooks(const LineCrossingHooks& hooks) { g_hooks = hooks; }

void UpdateLineCrossings(OVDocument& document, int32_t drawing, OVObjectId line)
{
    if (g_hooks.update)
        g_hooks.update(document, drawing, line);
    else
        document.UpdateLineCrossings(drawing, line);
}

void RemoveLineCrossings(OVDocument& document, int32_t drawing, OVObjectId line)
{
    if (g_hooks.remove)
        g_hooks.remove(document, drawing, line);
    else
        document.RemoveLineCrossings(drawing, line);
}

// Eight lines still go one by one; nine take the single walk below, which edits the stored lists
// directly. The set makes the test for a removed line cheap at every crossing, and ids listed
// twice do no harm.
void RemoveLineCrossings(OVDocument& document, int32_t drawing, const std::vector<OVObjectId>& lines)
{
    OVDrawing* sheet = document.GetDrawing(drawing);
    VDBAccess* fields = document.GetFieldsDatabase();
    const int32_t field = document.GetDataKeyField(kKeyNodeConectors);
    if (g_hooks.remove || lines.size() <= kLinesOneByOne || !sheet || !fields || field == 0) {
        for (OVObjectId line : lines)
            RemoveLineCrossings(document, drawing, line);
        return;
    }
    const std::unordered_set<OVObjectId> removed(lines.begin(), lines.end());
    std::vector<uint8_t> bytes;
    std::vector<OVLineCrossing> crossings;
    for (OVObjectId id = sheet->FirstObject(kFilterEvery); id != 0; id = sheet->NextObject(id, kFilterEvery)) {
        const OVObjectRecord* record = sheet->GetObject(id);
        // An object without a fields record counts as length 0, so it is skipped before any field
        // is read.
        const uint32_t length = record->fieldsRecord ? fields->GetFieldLength(record->fieldsRecord, uint32_t(field)) : 0;
        if (record->kind != kKindConnectingLine || length == 0)
            continue;
        if (removed.count(id)) {
            // Its own list goes: an empty list, as the line code leaves it.
            const uint8_t none[4] = {};
            fields->SetField(record->fieldsRecord, uint32_t(field), none, sizeof none);
            continue;
        }
        bytes.resize(length);
        if (fields->GetField(record->fieldsRecord, uint32_t(field), bytes.data(), length) != length ||
            !OVLineCrossing::ReadList(bytes.data(), length, &crossings))
            continue;
        const size_t before = crossings.size();
        crossings.erase(std::remove_if(crossings.begin(), crossings.end(),
                                       [&](const OVLineCrossing& c) { return removed.count(c.crossedLine) != 0; }),
                        crossings.end());
        // Nothing was taken out, so the field is not written again.
        if (crossings.size() == before)
            continue;
        const std::vector<uint8_t> kept = OVLineCrossing::ListBytes(crossings);
        fields->SetField(record->fieldsRecord, uint32_t(field), kept.data(), uint32_t(kept.size()));
    }
}

void UpdateLineCrossings(OVDocument& document, int32_t drawing, const std::vector<OVObjectId>& lines)
{
    OVDrawing* sheet = document.GetDrawing(drawing);
    if (g_hooks.update || lines.size() <= kLinesOneByOne || !sheet) {
        for (OVObjectId line : lines)
            UpdateLineCrossings(document, drawing, line);
        return;
    }
    if (document.GetNodeStyle(nullptr) == 0)
        return; // no lists are kept while crossings are not shown
    // Each line's list depends on the lines beneath it: every listed line
    // from the lowest one given upwards is computed once, over one index.
    document.RecomputeLineCrossingsFrom(drawing, lines);
}
