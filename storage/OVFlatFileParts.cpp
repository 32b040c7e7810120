#include "storage/OVFlatFileParts.h"

#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVValue.h"
#include "model/VDBAccess.h"
#include "storage/BuildStyledText.h"
#include "storage/OVByteOrder.h"
#include "storage/OVMacStyledText.h"
#include "storage/OVOldAttributes.h"
#include "symbols/OVLinePointBlock.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace OVFlatFile {

using OVByteOrder::ReadBig16;

int16_t Held16(int32_t value) { return int16_t(std::max<int32_t>(-32768, std::min<int32_t>(32767, value))); }

const uint8_t* FileCursor::Take(int64_t count, uint32_t size)
{
    if (count < 0)
        return nullptr;
    const uint64_t length = uint64_t(count) * size;
    if (at_ > bytes_.size() || length > bytes_.size() - at_)
        return nullptr;
    const uint8_t* here = bytes_.data() + at_;
    at_ += uint32_t(length);
    return here;
}

bool OrderStacking(OVDrawing& drawing, const RecordBlock& objects, int32_t first, int32_t last, uint32_t previousAt,
                   uint32_t nextAt)
{
    const int32_t count = objects.count;
    if (count == 0)
        return true;
    std::vector<OVObjectId> order;
    std::vector<uint8_t> seen(size_t(count) + 1, 0);
    int32_t previous = 0;
    for (int32_t at = first; at != 0;) {
        if (at < 1 || at > count || seen[size_t(at)])
            return false;
        const uint8_t* old = objects.At(at);
        if (int16_t(ReadBig16(old + previousAt)) != previous)
            return false;
        seen[size_t(at)] = 1;
        order.push_back(at);
        previous = at;
        at = int16_t(ReadBig16(old + nextAt));
    }
    if (int32_t(order.size()) != count || previous != last)
        return false;
    OVObjectId below = 0;
    for (OVObjectId id : order) {
        if (!drawing.objects.MoveAfter(id, below))
            return false;
        below = id;
    }
    return true;
}

bool CollectPoints(const RecordBlock& points, int32_t first, uint32_t nextAt, int32_t curveAt, bool allCurved,
                   std::vector<VPoint>& at, std::vector<uint8_t>& flags)
{
    std::vector<uint8_t> seen(size_t(points.count) + 1, 0);
    for (int32_t index = first; index != 0;) {
        if (index < 0 || index > points.count || seen[size_t(index)])
            return false;
        seen[size_t(index)] = 1;
        const uint8_t* point = points.At(index);
        at.push_back(VPoint(int16_t(ReadBig16(point)), int16_t(ReadBig16(point + 2))));
        flags.push_back(allCurved || (curveAt >= 0 && point[curveAt]) ? OVLinePoint::kCurve : 0);
        index = int16_t(ReadBig16(point + nextAt));
    }
    return true;
}

VRect ListedBounds(const OVDrawing& drawing)
{
    VRect bounds(32767, 32767, -32768, -32768);
    for (OVObjectId at = drawing.objects.First(); at != 0; at = drawing.objects.Next(at)) {
        const OVObjectRecord* element = drawing.GetObject(at);
        if (!element || !element->IsListed())
            continue;
        bounds.top = std::min(bounds.top, element->bounds.top);
        bounds.left = std::min(bounds.left, element->bounds.left);
        bounds.bottom = std::max(bounds.bottom, element->bounds.bottom);
        bounds.right = std::max(bounds.right, element->bounds.right);
    }
    if (bounds.top > bounds.bottom || bounds.left > bounds.right)
        bounds = VRect();
    return bounds;
}

VRect NumberElementRect(const VRect& bounds, int32_t v, int32_t h)
{
    int32_t half = std::min(bounds.right - h, h - bounds.left);
    if (half < 0)
        half = -half > 10 ? -half : 10;
    int32_t top = v - 8, bottom = v + 8, left = h - half, right = h + half;
    if (bottom > bounds.bottom) {
        top -= bottom - bounds.bottom;
        bottom = bounds.bottom;
    }
    if (top < bounds.top) {
        bottom += bounds.top - top;
        top = bounds.top;
    }
    if (right > bounds.right) {
        left -= right - bounds.right;
        right = bounds.right;
    }
    if (left < bounds.left) {
        right += bounds.left - left;
        left = bounds.left;
    }
    return VRect(Held16(top), Held16(left), Held16(bottom), Held16(right));
}

void StoreMacText(OVDocument& document, OVObjectRecord& record, const uint8_t* data, uint32_t length,
                  const MacTextSettings& settings)
{
    std::vector<uint8_t> copy(data, data + length);
    OVMacStyledText text(copy.data(), length);
    if (!text.ToIntel())
        return;
    VDBAccess* fields = document.GetFieldsDatabase();
    if (!fields || record.fieldsRecord == 0)
        return;
    const uint8_t* bytes = nullptr;
    uint32_t count = 0;
    if (text.GetCountedString(OVMacStyledText::kSymbolNumber, &bytes, &count) && count > 0) {
        OVValue value;
        value.Parse(std::string(reinterpret_cast<const char*>(bytes), count).c_str());
        value.SetHidden(!settings.numberShown);
        fields->SetField(record.fieldsRecord, uint32_t(document.GetDataKeyField(kKeySymbolNumber)), value.Bytes(), 12);
    }
    const uint8_t* runs = nullptr;
    uint32_t runsLength = 0;
    std::vector<uint8_t> block;
    if (text.GetSection(OVMacStyledText::kText, &bytes, &count) && count > 0) {
        if (!text.GetSection(OVMacStyledText::kTextRuns, &runs, &runsLength) || runsLength == 0)
            runs = nullptr;
        const uint16_t horizontal = settings.textJustification != 0
                                        ? settings.textJustification
                                        : OVOldAttributes::TextEditJustification(text.ItemJustification(1));
        if (BuildStyledText(bytes, count, runs, runsLength, horizontal, settings.transparent, settings.textVertical,
                            &block))
            fields->SetField(record.fieldsRecord, uint32_t(document.GetDataKeyField(kKeySymbolText)), block.data(),
                             uint32_t(block.size()));
    }
    if (text.GetSection(OVMacStyledText::kNoteCard, &bytes, &count) && count > 0) {
        if (!text.GetSection(OVMacStyledText::kNoteCardRuns, &runs, &runsLength) || runsLength == 0)
            runs = nullptr;
        const uint16_t horizontal = OVOldAttributes::TextEditJustification(text.ItemJustification(2));
        if (BuildStyledText(bytes, count, runs, runsLength, horizontal, false, kStyledTop, &block))
            fields->SetField(record.fieldsRecord, uint32_t(document.GetDataKeyField(kKeyNoteCard)), block.data(),
                             uint32_t(block.size()));
    }
    if (settings.notecardTitle && text.GetCountedString(OVMacStyledText::kNoteCardTitle, &bytes, &count) &&
        count > 0) {
        std::vector<uint8_t> title(bytes, bytes + count);
        title.push_back(0);
        fields->SetField(record.fieldsRecord, uint32_t(document.GetDataKeyField(kKeyNoteCardTitle)), title.data(),
                         uint32_t(title.size()));
    }
}

void StoreMacPicture(OVObjectRecord& record, const uint8_t* data, uint32_t length)
{
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, length);
    void* bytes = block ? ::GlobalLock(block) : nullptr;
    if (!bytes) {
        if (block)
            ::GlobalFree(block);
        return;
    }
    std::memcpy(bytes, data, length);
    ::GlobalUnlock(block);
    record.pictureData = uint32_t(reinterpret_cast<uintptr_t>(block));
}

bool StoreConnectingLine(OVDocument& document, OVDrawing& drawing, OVObjectId line, const std::vector<VPoint>& points,
                         const std::vector<uint8_t>& flags, OVObjectId startSymbol, OVObjectId endSymbol)
{
    OVObjectRecord* record = drawing.GetObject(line);
    if (!record)
        return false;
    OVLinePointBlock block;
    for (size_t k = 0; k < points.size(); ++k)
        block.points.push_back(OVLinePoint(points[k].v, points[k].h, flags[k]));
    block.bounds = GetLinePointsBounds(block.points.data(), block.Count());
    record->bounds = block.bounds;
    const uint32_t fieldsRecord = record->fieldsRecord;
    if (!block.WriteField(document, fieldsRecord, document.GetDataKeyField(kKeyLinePathInfo)) ||
        !block.WriteField(document, fieldsRecord, document.GetDataKeyField(kKeyLinePts)))
        return false;
    const OVObjectRecord* from = drawing.GetObject(startSymbol);
    const OVObjectRecord* to = drawing.GetObject(endSymbol);
    if (!from || !to || startSymbol == line || endSymbol == line ||
        !drawing.ConnectLine(line, startSymbol, from->bounds, endSymbol, to->bounds))
        return false;
    return true;
}

bool BuildFontInfo(const uint8_t* table, uint32_t length, bool windowsOrder, std::vector<uint8_t>* info,
                   bool used[3])
{
    auto read16 = [windowsOrder](const uint8_t* at) {
        return windowsOrder ? OVByteOrder::ReadLittle16(at) : OVByteOrder::ReadBig16(at);
    };
    auto read32 = [windowsOrder](const uint8_t* at) {
        return int32_t(windowsOrder ? OVByteOrder::ReadLittle32(at) : OVByteOrder::ReadBig32(at));
    };
    for (int k = 0; k < 3; ++k)
        used[k] = false;
    if (length < 8)
        return false;
    const uint32_t count = read16(table + 6);
    if (8 + uint64_t(count) * 14 > uint64_t(length))
        return false;
    info->assign(4, 0);
    uint32_t kept = 0;
    auto put = [info](const void* bytes, size_t size) {
        const auto* b = static_cast<const uint8_t*>(bytes);
        info->insert(info->end(), b, b + size);
    };
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = table + 8 + 14 * i;
        const int32_t number = read32(entry + 2);
        const int32_t nameAt = read32(entry + 10);
        if (nameAt < 0 || uint32_t(nameAt) >= length)
            continue;
        uint32_t nameLength = table[nameAt];
        const char* name = reinterpret_cast<const char*>(table + nameAt + 1);
        if (uint64_t(nameAt) + 1 + nameLength > uint64_t(length))
            nameLength = 0;
        // A zero ends the name there, keeping the characters before it.
        for (uint32_t k = 0; k < nameLength; ++k)
            if (name[k] == 0) {
                nameLength = k;
                break;
            }
        if (number >= 0 && number <= 2)
            used[number] = true;
        put(&number, 4);
        if (nameLength == 0)
            put("Unknown Font", 13);
        else {
            put(name, nameLength);
            put("", 1);
        }
        ++kept;
    }
    std::memcpy(info->data(), &kept, 4);
    return true;
}

} // namespace OVFlatFile
