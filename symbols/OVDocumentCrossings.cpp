// Crossing lists of connecting lines: where each line crosses the connecting
// lines beneath it, so that it can draw a jump or a gap there.
#include "model/OVDocument.h"

#include "foundation/VGeometry.h"
#include "model/OVDataKey.h"
#include "model/OVDrawing.h"
#include "model/VDBAccess.h"
#include "symbols/LineFieldBytes.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVLineCrossing.h"
#include "symbols/OVObjectKind.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// Takes null, so the result of a record lookup can be passed straight in. A record that is not
// listed fails the test, whatever its kind.
bool IsConnectingLine(const OVObjectRecord* record)
{
    return record && record->IsListed() && record->kind == kKindConnectingLine;
}

// The connecting lines of one drawing as they stand while one operation
// runs: in stacking order, with their positions, rectangles and (read on
// first use) points, and a grid of cells over their rectangles, so that the
// lines beneath or above one line that meet its rectangle are found without
// walking the whole drawing.
class LineIndex {
public:
    // References from At point into lines_, which only Build changes, so they and the points read
    // into a line hold until the next Build.
    struct Line {
        OVObjectId id;
        VRect rect;
        uint32_t fieldsRecord;
        int32_t position;        // in the drawing's stacking order
        // Compared with query_, so no marks need clearing between queries. Build starts it at 0
        // and query_ is raised before its first use, so a new line counts as not yet seen.
        uint32_t seen = 0;       // last query that listed it
        int8_t pointsRead = 0;   // 0 not read, 1 read, -1 the line has none
        std::vector<OVLinePoint> points;
    };

    // Walks the drawing once, then lays the grid out by a counting sort: count the lines of each
    // cell, turn the counts into start offsets, then drop the line indices into their places. It
    // must run before Find, At or Neighbours and again for each drawing, since it replaces all
    // that an earlier call left.
    void Build(OVDrawing& drawing)
    {
        lines_.clear();
        int32_t position = 0;
        for (OVObjectId id = drawing.objects.First(); id != 0; ++position) {
            const OVObjectRecord* record = drawing.GetObject(id);
            // The link to the next object is in the record, so without one the walk cannot go on.
            if (!record)
                break;
            // The position counts objects of every kind, not just lines.
            // RecomputeLineCrossingsFrom counts the same way, so the two can be compared.
            if (IsConnectingLine(record))
                lines_.push_back(Line{id, record->bounds, record->fieldsRecord, position, 0, 0, {}});
            id = record->next;
        }
        byId_.clear();
        byId_.reserve(lines_.size());
        for (size_t i = 0; i < lines_.size(); ++i)
            byId_.emplace_back(lines_[i].id, int32_t(i));
        std::sort(byId_.begin(), byId_.end());

        // An empty drawing gets no new grid. That does no harm, as no line index exists to query
        // it with.
        if (lines_.empty())
            return;
        top_ = lines_[0].rect.top, left_ = lines_[0].rect.left;
        int32_t bottom = lines_[0].rect.bottom, right = lines_[0].rect.right;
        for (const Line& line : lines_) {
            top_ = std::min<int32_t>(top_, line.rect.top), left_ = std::min<int32_t>(left_, line.rect.left);
            bottom = std::max<int32_t>(bottom, line.rect.bottom), right = std::max<int32_t>(right, line.rect.right);
        }
        // The shift rounds down, so one is added for the last cell: an extent of 600 units gives
        // 600 >> 8 = 2, hence 3 columns.
        columns_ = ((right - left_) >> kCellShift) + 1;
        rows_ = ((bottom - top_) >> kCellShift) + 1;
        // One entry more than there are cells, so that cell c always ends where cell c + 1 starts,
        // the last cell included.
        cellStart_.assign(size_t(columns_ * rows_ + 1), 0);
        // Counts go one place to the right, so that the running sum gives starts. Cells with 2, 0
        // and 1 lines give {0, 2, 0, 1}, then {0, 2, 2, 3}: cell 0 owns places 0 and 1, cell 1
        // none, cell 2 place 2.
        for (const Line& line : lines_)
            ForCells(line.rect, [&](int32_t cell) { ++cellStart_[size_t(cell) + 1]; });
        for (size_t i = 1; i < cellStart_.size(); ++i)
            cellStart_[i] += cellStart_[i - 1];
        cellLines_.assign(size_t(cellStart_.back()), 0);
        // A copy of the starts serves as write cursors, because cellStart_ itself must stay as it
        // is for the queries.
        std::vector<int32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
        for (size_t i = 0; i < lines_.size(); ++i)
            ForCells(lines_[i].rect, [&](int32_t cell) { cellLines_[size_t(fill[size_t(cell)]++)] = int32_t(i); });
    }

    // Index of the line with that id; -1 when it is not a connecting line in use.
    int32_t Find(OVObjectId id) const
    {
        // Indices are never negative, so the pair with -1 sorts just before the entry of the same
        // id, and the search lands on that entry if there is one.
        const auto at = std::lower_bound(byId_.begin(), byId_.end(), std::make_pair(id, int32_t(-1)));
        return at != byId_.end() && at->first == id ? at->second : -1;
    }

    Line& At(int32_t index) { return lines_[size_t(index)]; }
    int32_t Count() const { return int32_t(lines_.size()); }

    // The lines other than `index` whose rectangles meet its own, beneath
    // it (nearest first) or above it (lowest first).
    void Neighbours(int32_t index, bool beneath, std::vector<int32_t>* out)
    {
        out->clear();
        const Line& line = lines_[size_t(index)];
        ++query_;
        ForCells(line.rect, [&](int32_t cell) {
            for (int32_t at = cellStart_[size_t(cell)]; at < cellStart_[size_t(cell) + 1]; ++at) {
                Line& other = lines_[size_t(cellLines_[size_t(at)])];
                // A long line lies in several cells and would be met once in each; the mark lets
                // it through once per query.
                if (other.seen == query_)
                    continue;
                other.seen = query_;
                // Comparing positions strictly also drops the line itself. Sharing a cell does not
                // mean touching, so the rectangles are still tested.
                if ((beneath ? other.position < line.position : other.position > line.position) &&
                    RectsIntersect(other.rect, line.rect))
                    out->push_back(cellLines_[size_t(at)]);
            }
        });
        // Lines are held in stacking order, so their indices sort alike.
        if (beneath)
            std::sort(out->begin(), out->end(), std::greater<int32_t>());
        else
            std::sort(out->begin(), out->end());
    }

private:
    static constexpr int kCellShift = 8; // cells of 256 x 256 units

    // Visits every cell that the rectangle covers, row by row. With left_ at 100, a rectangle from
    // 400 to 700 covers columns 300 >> 8 = 1 to 600 >> 8 = 2. The clamps keep each cell number
    // inside the table. Build calls it twice per line and relies on getting the same cells both
    // times.
    template <typename Visit>
    void ForCells(const VRect& rect, Visit visit) const
    {
        const int32_t firstColumn = std::clamp<int32_t>((rect.left - left_) >> kCellShift, 0, columns_ - 1);
        const int32_t lastColumn = std::clamp<int32_t>((rect.right - left_) >> kCellShift, 0, columns_ - 1);
        const int32_t firstRow = std::clamp<int32_t>((rect.top - top_) >> kCellShift, 0, rows_ - 1);
        const int32_t lastRow = std::clamp<int32_t>((rect.bottom - top_) >> kCellShift, 0, rows_ - 1);
        for (int32_t row = firstRow; row <= lastRow; ++row)
            for (int32_t column = firstColumn; column <= lastColumn; ++column)
                visit(row * columns_ + column);
    }

    std::vector<Line> lines_;
    std::vector<std::pair<OVObjectId, int32_t>> byId_;
    int32_t top_ = 0, left_ = 0, columns_ = 1, rows_ = 1;
    std::vector<int32_t> cellStart_;
    std::vector<int32_t> cellLines_;
    uint32_t query_ = 0;
};

// What one operation on the crossing lists shares: the fields database, the list's field, the line
// manager, the index and scratch vectors reused from line to line. Usable has to be true before
// anything touches a list, since the other methods use the pointers unchecked, and the index must
// be built before Compute or Above.
class CrossingWork {
public:
    explicit CrossingWork(OVDocument& document)
        : document_(document),
          fields_(document.GetFieldsDatabase()),
          field_(document.GetDataKeyField(kKeyNodeConectors)),
          lines_(dynamic_cast<LineSymbolManager*>(document.GetSymbolManager(kKindConnectingLine)))
    {
    }

    bool Usable() const { return fields_ && field_ != 0 && lines_; }

    // Drawings that get lists: not a shape drawing, not the master page.
    OVDrawing* ListedDrawing(int32_t number)
    {
        OVDrawing* drawing = document_.GetDrawing(number);
        if (!drawing || drawing->IsShapeDesign() || number == document_.GetMasterPageDrawing())
            return nullptr;
        return drawing;
    }

    LineIndex& Index() { return index_; }

    // The line's points for its rectangle, read once; null without any.
    const std::vector<OVLinePoint>* Points(LineIndex::Line& line)
    {
        // A failed read is remembered as -1, so a line without points is not read again for each
        // line above it. The pointer returned refers to the index's own copy.
        if (line.pointsRead == 0) {
            OVLinePointBlock block;
            line.pointsRead = lines_->GetLinePoints(line.fieldsRecord, &line.rect, &block) ? 1 : -1;
            line.points = std::move(block.points);
        }
        return line.pointsRead > 0 ? &line.points : nullptr;
    }

    void EmptyList(uint32_t fieldsRecord)
    {
        // A line that has no list keeps none; only an existing value is overwritten.
        if (fieldsRecord == 0 || fields_->GetFieldLength(fieldsRecord, uint32_t(field_)) == 0)
            return;
        // Four zero bytes are a list whose 32-bit count is 0.
        const uint8_t none[4] = {};
        fields_->SetField(fieldsRecord, uint32_t(field_), none, sizeof none);
    }

    // One line's own list, from the lines beneath it.
    void Compute(int32_t index)
    {
        if (document_.GetNodeStyle(nullptr) == 0)
            return;
        LineIndex::Line& line = index_.At(index);
        const std::vector<OVLinePoint>* own = Points(line);
        if (!own) {
            EmptyList(line.fieldsRecord);
            return;
        }
        if (own->empty())
            return;
        // Cleared once per line, not per neighbour: the calls to Collect add the crossings with
        // all the lines beneath to the same two vectors.
        list_.clear();
        distances_.clear();
        index_.Neighbours(index, true, &neighbours_);
        for (int32_t below : neighbours_) {
            LineIndex::Line& other = index_.At(below);
            if (const std::vector<OVLinePoint>* theirs = Points(other))
                OVLineCrossing::Collect(*own, *theirs, other.id, other.rect, list_, distances_);
        }
        if (list_.empty())
            return;
        const std::vector<uint8_t> bytes = OVLineCrossing::ListBytes(list_);
        fields_->SetField(line.fieldsRecord, uint32_t(field_), bytes.data(), uint32_t(bytes.size()));
    }

    // The lines above one line that meet its rectangle.
    std::vector<int32_t> Above(int32_t index)
    {
        // A vector of its own, not neighbours_, because the caller runs Compute while going
        // through the result and Compute refills neighbours_.
        std::vector<int32_t> above;
        index_.Neighbours(index, false, &above);
        return above;
    }

    // Deletes every entry naming `line` from one list, in place.
    void RemoveFrom(uint32_t fieldsRecord, OVObjectId line)
    {
        const uint32_t length = fields_->GetFieldLength(fieldsRecord, uint32_t(field_));
        // A shorter value cannot hold the count and one whole entry, so there is nothing to
        // delete.
        if (length < 4 + OVLineCrossing::kStoredSize)
            return;
        // Looks through the stored bytes in place first, so that only a list that names the line
        // is copied and written back. The access is ended before the field is read again or set.
        const uint8_t* bytes = fields_->GetFieldAddress(fieldsRecord, uint32_t(field_));
        bool names = false;
        if (bytes) {
            const uint32_t count = LineFieldBytes::Get32(bytes);
            // The smaller of the count claimed and the entries that fit: a count of 5 over bytes
            // for 3 entries gives 3, so the loop stays within the value.
            const uint32_t held = std::min<uint32_t>(count, (length - 4) / OVLineCrossing::kStoredSize);
            for (uint32_t i = 0; i < held && !names; ++i)
                names = int32_t(LineFieldBytes::Get32(bytes + 4 + i * OVLineCrossing::kStoredSize)) == line;
        }
        fields_->EndFieldAccess(fieldsRecord, uint32_t(field_));
        if (!names)
            return;
        std::vector<uint8_t> value(length);
        if (fields_->GetField(fieldsRecord, uint32_t(field_), value.data(), length) != length)
            return;
        const uint32_t count = LineFieldBytes::Get32(value.data());
        const uint32_t held = std::min<uint32_t>(count, (length - 4) / OVLineCrossing::kStoredSize);
        uint32_t kept = 0;
        for (uint32_t i = 0; i < held; ++i) {
            const uint8_t* entry = value.data() + 4 + i * OVLineCrossing::kStoredSize;
            if (int32_t(LineFieldBytes::Get32(entry)) == line)
                continue;
            // Kept entries slide to the front. As kept never passes i, no unread entry is
            // overwritten. When removing A from A, B, A, entry B moves to place 0 and kept ends at
            // 1. If all go, the count-only list that EmptyList writes is left.
            std::memmove(value.data() + 4 + kept * OVLineCrossing::kStoredSize, entry, OVLineCrossing::kStoredSize);
            ++kept;
        }
        LineFieldBytes::Put32(value.data(), kept);
        value.resize(4 + kept * OVLineCrossing::kStoredSize);
        fields_->SetField(fieldsRecord, uint32_t(field_), value.data(), uint32_t(value.size()));
    }

private:
    OVDocument& document_;
    VDBAccess* fields_;
    int32_t field_;
    LineSymbolManager* lines_;
    LineIndex index_;
    std::vector<OVLineCrossing> list_;
    std::vector<int> distances_;
    std::vector<int32_t> neighbours_;
};

} // namespace

// Refreshes the list of this line alone; the lists of lines above it stay as they are. It returns
// true even when there is nothing to compute.
bool OVDocument::ComputeLineCrossings(int32_t drawing, OVObjectId line)
{
    CrossingWork work(*this);
    OVDrawing* target = work.Usable() ? work.ListedDrawing(drawing) : nullptr;
    if (!target || GetNodeStyle(nullptr) == 0)
        return true;
    work.Index().Build(*target);
    const int32_t index = work.Index().Find(line);
    if (index >= 0)
        work.Compute(index);
    return true;
}

bool OVDocument::UpdateLineCrossings(int32_t drawing, OVObjectId line)
{
    CrossingWork work(*this);
    OVDrawing* target = work.Usable() ? work.ListedDrawing(drawing) : nullptr;
    if (!target || GetNodeStyle(nullptr) == 0)
        return true;
    work.Index().Build(*target);
    const int32_t index = work.Index().Find(line);
    if (index < 0)
        return true;
    work.Compute(index);
    // A list names only lines beneath its owner, so a change to this line also concerns the lines
    // above that meet its rectangle.
    for (int32_t above : work.Above(index))
        work.Compute(above);
    return true;
}

// Needs the line's record still in the drawing, as its kind and fields record are read from there.
// It tries every other connecting line rather than the index, so an entry is found even where the
// rectangles no longer meet.
bool OVDocument::RemoveLineCrossings(int32_t drawing, OVObjectId line)
{
    OVDrawing* target = GetDrawing(drawing);
    const OVObjectRecord* record = target ? target->GetObject(line) : nullptr;
    if (!record || record->kind != kKindConnectingLine)
        return false;
    CrossingWork work(*this);
    if (!work.Usable())
        return false;
    for (OVObjectId id = target->objects.First(); id != 0;) {
        const OVObjectRecord* other = target->GetObject(id);
        if (!other)
            break;
        if (id != line && IsConnectingLine(other) && other->fieldsRecord != 0)
            work.RemoveFrom(other->fieldsRecord, line);
        id = other->next;
    }
    work.EmptyList(record->fieldsRecord);
    return true;
}

void OVDocument::RecomputeLineCrossingsFrom(int32_t drawing, const std::vector<OVObjectId>& lines)
{
    OVDrawing* target = GetDrawing(drawing);
    if (!target || lines.empty())
        return;
    // The lowest stacking position that any of the lines holds.
    const std::unordered_set<OVObjectId> given(lines.begin(), lines.end());
    // The walk goes upward and stops at the first object given, which is therefore the lowest. The
    // ids may belong to objects of any kind.
    int32_t lowest = -1, position = 0;
    for (OVObjectId id = target->objects.First(); id != 0 && lowest < 0; ++position) {
        const OVObjectRecord* record = target->GetObject(id);
        if (!record)
            break;
        if (given.count(id))
            lowest = position;
        id = record->next;
    }
    CrossingWork work(*this);
    if (lowest < 0 || !work.Usable())
        return;
    work.Index().Build(*target);
    const bool listed = work.ListedDrawing(drawing) != nullptr && GetNodeStyle(nullptr) != 0;
    for (int32_t index = 0; index < work.Index().Count(); ++index) {
        LineIndex::Line& line = work.Index().At(index);
        // Lines beneath the lowest one cannot have it or any higher line in their lists. With
        // positions 7 and 4 given, only lines from 4 upward are redone.
        if (line.position < lowest)
            continue;
        // Compute writes nothing when it finds no crossing, so the old list must be emptied first.
        // Where the drawing gets no lists or the node style is 0, the emptying is all that
        // happens.
        work.EmptyList(line.fieldsRecord);
        if (listed)
            work.Compute(index);
    }
}

void OVDocument::RecomputeAllCrossings()
{
    CrossingWork work(*this);
    if (!work.Usable())
        return;
    const HCURSOR previous = ::SetCursor(::LoadCursorA(nullptr, MAKEINTRESOURCEA(32514))); // IDC_WAIT
    for (int32_t number = FirstDrawing(); number != 0; number = NextDrawing(number)) {
        OVDrawing* drawing = work.ListedDrawing(number);
        if (!drawing)
            continue;
        work.Index().Build(*drawing);
        for (int32_t index = 0; index < work.Index().Count(); ++index) {
            // The same order as in RecomputeLineCrossingsFrom. With a node style of 0 Compute
            // returns at once, so this pass then just empties the lists.
            work.EmptyList(work.Index().At(index).fieldsRecord);
            work.Compute(index);
        }
    }
    ::SetCursor(previous);
}
