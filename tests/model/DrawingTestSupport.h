// Fixtures shared by the drawing and document-service tests: a fields store
// kept in memory and a window that records what a drawing asks of it.
#pragma once

#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVDrawingWindow.h"
#include "model/VDBAccess.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Stands in for a real view so that drawing tests can see which calls a drawing makes. The
// constructor builds a hidden popup frame with a child view, and the interface methods then store
// what they receive in public members for a test to read. AttachTo remembers each document and
// drawing number, and the destructor uses that list to detach the window again. A window must
// therefore be destroyed before the documents it was attached to, for instance by declaring it
// after the fixture.
class RecordingWindow : public OVDrawingWindow {
public:
    explicit RecordingWindow(bool chart = true, int width = 400, int height = 300) : chart_(chart)
    {
        // The frame comes first because the view is created as its child. It lacks WS_VISIBLE, so
        // nothing shows on screen, and it is 50 larger each way: a 400 by 300 view gets a 450 by
        // 350 frame.
        frame_ = CreateWindowExA(0, "STATIC", "frame", WS_POPUP, 0, 0, width + 50, height + 50, nullptr, nullptr,
                                 nullptr, nullptr);
        view_ = CreateWindowExA(0, "STATIC", "view", WS_CHILD | WS_VISIBLE, 0, 0, width, height, frame_, nullptr,
                                nullptr, nullptr);
    }
    ~RecordingWindow() override
    {
        // As a view does when it goes: off the window lists it is on.
        for (auto [document, number] : attachedTo_)
            if (OVDrawing* drawing = document->GetDrawing(number))
                drawing->DetachWindow(this);
        // Destroying the frame destroys its child view too. The check covers a frame that was
        // already destroyed during the test.
        if (IsWindow(frame_))
            DestroyWindow(frame_);
    }
    bool AttachTo(OVDrawing* drawing)
    {
        // The number is kept instead of the drawing pointer, so a drawing deleted meanwhile is
        // looked up again in the destructor and skipped when it is gone.
        attachedTo_.push_back({drawing->GetOwnerDocument(), drawing->GetNumber()});
        return drawing->AttachWindow(this);
    }

    HWND GetWindowHandle() const override { return view_; }
    HWND GetParentFrameHandle() const override { return frame_; }
    bool IsChartWindow() const override { return chart_; }
    void InvalidateObject(OVObjectId id) override { invalidated.push_back(id); }
    // The flag is folded into the sign: listing object 7 records 7, unlisting it records -7.
    // DrawObjectNow does the same with its selected flag.
    void ObjectListedChanged(bool listed, OVObjectId id) override { listedChanges.push_back(listed ? id : -id); }
    // A null rectangle counts as an invalidation of the whole document.
    void InvalidateDocRect(const VRect* rect) override { rect ? ++rectInvalidations : ++wholeInvalidations; }
    void DrawObjectNow(bool selected, OVObjectId id) override { drawnNow.push_back(selected ? id : -id); }
    void UpdateTitle() override { ++titleUpdates; }
    void ActivateFrame(int showCommand) override { frameShows.push_back(showCommand); }
    int GetZoomMode() const override { return zoomMode; }
    void SetZoomMode(int mode) override { zoomMode = mode; }
    int GetZoom() const override { return zoom; }
    void SetZoom(int percent) override { zoom = percent; }
    void SetTotalSize(uint32_t packedSize) override { totalSize = packedSize; }
    void ScrollToPoint(POINT position) override { scrolledTo = position; ++scrolls; }
    bool IsShapeEditing() const override { return shapeEditing; }
    bool IsMasterPage() const override { return masterPage; }
    bool SetDrawing(OVDocument*, int32_t drawing) override
    {
        shownDrawing = drawing;
        return true;
    }

    std::vector<OVObjectId> invalidated, listedChanges, drawnNow;
    std::vector<int> frameShows;
    int rectInvalidations = 0, wholeInvalidations = 0, titleUpdates = 0, scrolls = 0;
    int zoomMode = kZoom100, zoom = 100;
    uint32_t totalSize = 0;
    POINT scrolledTo = {0, 0};
    bool shapeEditing = false, masterPage = false;
    int32_t shownDrawing = 0;

private:
    std::vector<std::pair<OVDocument*, int32_t>> attachedTo_;
    bool chart_;
    HWND frame_ = nullptr;
    HWND view_ = nullptr;
};

// Field ids of the built-in fields a new fields database has.
constexpr int32_t kNumberField = 1;
constexpr int32_t kTextField = 2;
constexpr int32_t kGroupInfoField = 10;

// A prepared document with its top drawing and its fields database.
class DrawingFixture {
public:
    DrawingFixture()
    {
        // A constructor cannot return failure, so the outcome is left in `prepared`. The fields
        // database is only attempted once the document is prepared, so check the flag before using
        // Fields().
        document = std::make_unique<OVDocument>(false);
        prepared = document->PrepareDocument(true) && document->CreateFieldsDatabase();
    }
    ~DrawingFixture() { document.reset(); }

    OVDrawing* Top() { return document->GetDrawing(document->GetRootDrawing()); }
    VDBAccess* Fields() { return document->GetFieldsDatabase(); }
    bool HasField(uint32_t record, int32_t field) { return Fields()->GetFieldAddress(record, uint32_t(field)) != nullptr; }
    void SetField(uint32_t record, int32_t field, const void* bytes, uint32_t length)
    {
        Fields()->SetField(record, uint32_t(field), bytes, length);
    }
    // The number held in a numeric field; -1 when absent.
    int NumberIn(uint32_t record, int32_t field)
    {
        OVValue value;
        // A stored field of another size also gives -1, and so does a field that really holds -1;
        // HasField tells an absent field from these.
        if (Fields()->GetField(record, uint32_t(field), &value, sizeof(value)) != sizeof(value))
            return -1;
        return value.Number().ToInt();
    }

    std::unique_ptr<OVDocument> document;
    bool prepared = false;
};
