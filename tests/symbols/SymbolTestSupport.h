// Fixtures of the symbol manager tests: a prepared document with its
// managers, objects placed on its top drawing, stored field values, a route
// queue that records what is queued, and a window that records what it is
// asked to repaint.
#pragma once

#include "foundation/VCommand.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/VDBAccess.h"
#include "symbols/SymbolManager.h"
#include "symbols/SymbolManagerInstall.h"
#include "support/StubDrawingView.h"

#include <cstring>
#include <memory>
#include <vector>

// What the route queue was asked to re-route, in order.
struct QueuedLine {
    int32_t drawing;
    OVObjectId object;
    friend bool operator==(const QueuedLine& a, const QueuedLine& b)
    {
        return a.drawing == b.drawing && a.object == b.object;
    }
};

class RecordingRouteQueue : public VCommand {
public:
    RecordingRouteQueue() { InitCommand(1, false, false); }
    bool Do(VCommandTarget*) override { return true; }

    // Installs the recording queue; every line is recorded, and queueing
    // `refused` fails.
    static void Install()
    {
        Queued().clear();
        Refused() = 0;
        OVDocument::RouteQueueHooks hooks;
        hooks.make = [](OVDocument&, OVRouteLineCmd*& queue, VCommand*& command) {
            auto* made = new RecordingRouteQueue;
            queue = reinterpret_cast<OVRouteLineCmd*>(made);
            command = made;
            return true;
        };
        hooks.queueLine = [](OVRouteLineCmd*, int32_t drawing, OVObjectId object, int16_t) {
            if (object == Refused())
                return false;
            Queued().push_back({drawing, object});
            return true;
        };
        OVDocument::SetRouteQueueHooks(hooks);
    }
    static void Uninstall() { OVDocument::SetRouteQueueHooks(OVDocument::RouteQueueHooks()); }

    static std::vector<QueuedLine>& Queued()
    {
        static std::vector<QueuedLine> queued;
        return queued;
    }
    static OVObjectId& Refused()
    {
        static OVObjectId refused = 0;
        return refused;
    }
};

// A view of one drawing that records, for each object it is told to repaint,
// the object's bounds at that moment (as a chart view asks its manager).
class BoundsRecordingWindow : public StubDrawingView {
public:
    BoundsRecordingWindow(OVDocument& document, int32_t drawing) : StubDrawingView(document, drawing) {}

    void InvalidateObject(OVObjectId id) override
    {
        OVDrawing* drawing = document_.GetDrawing(drawing_);
        SymbolManager* manager = drawing ? drawing->GetObjectManager(id) : nullptr;
        if (manager)
            manager->InvalidateObject(drawing_, id, this);
    }
    void InvalidateDocRect(const VRect* rect) override { invalidated.push_back(rect ? *rect : VRect()); }

    std::vector<VRect> invalidated;
};

// A prepared document, with its fields database, whose managers are the
// program's own.
class SymbolFixture {
public:
    SymbolFixture()
    {
        InstallSymbolManagers();
        document = std::make_unique<OVDocument>(false);
        prepared = document->PrepareDocument(true) && document->CreateFieldsDatabase();
        if (prepared)
            document->GetDefaults()->askDrawingTitle = 0;
    }
    ~SymbolFixture()
    {
        document.reset();
        OVDocument::SetSymbolManagerHooks(OVDocument::SymbolManagerHooks());
    }

    int32_t Top() const { return document->GetRootDrawing(); }
    OVDrawing* TopDrawing() const { return document->GetDrawing(Top()); }
    SymbolManager* Base() const { return document->GetSymbolManager(1); }
    SymbolManager* ManagerOf(OVObjectId id) const { return TopDrawing()->GetObjectManager(id); }
    OVObjectRecord* Record(OVObjectId id) const { return TopDrawing()->GetObject(id); }
    VDBAccess* Fields() const { return document->GetFieldsDatabase(); }

    // A new object on the top drawing, without shadow.
    OVObjectId Place(int32_t kind, VRect rect)
    {
        const OVObjectId id = TopDrawing()->NewObject(kind);
        if (OVObjectRecord* record = Record(id)) {
            record->bounds = rect;
            record->shadowStyle = 0;
        }
        return id;
    }

    void SetKeyField(OVObjectId id, int key, const std::vector<uint8_t>& bytes)
    {
        Fields()->SetField(Record(id)->fieldsRecord, uint32_t(document->GetDataKeyField(key)), bytes.data(),
                           uint32_t(bytes.size()));
    }
    std::vector<uint8_t> KeyField(OVObjectId id, int key)
    {
        const uint32_t record = Record(id)->fieldsRecord;
        const uint32_t field = uint32_t(document->GetDataKeyField(key));
        std::vector<uint8_t> bytes(Fields()->GetFieldLength(record, field));
        if (!bytes.empty())
            Fields()->GetField(record, field, bytes.data(), uint32_t(bytes.size()));
        return bytes;
    }

    std::unique_ptr<OVDocument> document;
    bool prepared = false;
};

// The stored form of an id list: the slot count, then the slots.
inline std::vector<uint8_t> IdListBytes(uint32_t count, const std::vector<int32_t>& slots)
{
    std::vector<uint8_t> bytes;
    auto put = [&](uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(uint8_t(value >> shift));
    };
    put(count);
    for (int32_t slot : slots)
        put(uint32_t(slot));
    return bytes;
}
