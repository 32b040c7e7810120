// The line tools' fixture: a real hidden document window with the real
// symbol managers; mouse messages are sent to the view, the loop is pumped
// until the command centre is idle, and lines, connections and the symbols'
// lists of connected lines are read back.
#pragma once

#include "ChartViewFixture.h"

#include "foundation/VCommandCenter.h"
#include "framework/Clock.h"
#include "framework/KeyState.h"
#include "framework/ShellSeam.h"
#include "model/OVDataKey.h"
#include "model/VDBAccess.h"
#include "support/MessagePump.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVIdList.h"
#include "symbols/OVLineConnection.h"
#include "symbols/OVLinePoint.h"
#include "symbols/OVLinePointBlock.h"
#include "symbols/OVObjectKind.h"
#include "view/OVLineCreater.h"

#include <vector>

using Points = std::vector<VPoint>;

class LineTools : public ChartViewTest {
protected:
    LineTools() { recording = false; }

    void SetUp() override
    {
        ChartViewTest::SetUp();
        GetCommandCenter().Init();
        BeforeView();
        ASSERT_TRUE(NewView());
        SizeFrame(700, 600);
        defaults = Document()->GetDefaults();
        defaults->paletteTool = kKindLine;
        defaults->contextCursor = 0;
        defaults->snapToGrid = 0;
        defaults->markersShown = 0;
        defaults->lineStyle = 0;
        defaults->askDrawingTitle = 0;
        Clock::FixTickCount([this] { return ticks; });
        previousBeep = ShellSeam::SetBeepHandler([this](UINT) { ++beeps; });
    }

    void TearDown() override
    {
        ShellSeam::SetBeepHandler(previousBeep);
        Clock::Reset();
        KeyState::Reset();
        GetCommandCenter().Init();
        ChartViewTest::TearDown();
    }

    // Between the application's set-up and the document's making: where a
    // fixture installs managers of its own.
    virtual void BeforeView() {}

    // A move after enough time for the press to count as a drag.
    void Move(VPoint to, WPARAM keys = 0)
    {
        ticks += 600;
        Send(WM_MOUSEMOVE, keys, to);
    }
    void Press(VPoint at, WPARAM keys = 0) { Send(WM_LBUTTONDOWN, MK_LBUTTON | keys, at); }
    void Release(VPoint at, WPARAM keys = 0) { Send(WM_LBUTTONUP, keys, at); }
    void Click(VPoint at, WPARAM keys = 0)
    {
        Press(at, keys);
        Release(at, keys);
    }
    // What Windows sends for a double click: press, release, double click,
    // release.
    void DoubleClick(VPoint at, WPARAM keys = 0)
    {
        Click(at, keys);
        Send(WM_LBUTTONDBLCLK, MK_LBUTTON | keys, at);
        Release(at, keys);
    }
    void Drag(VPoint from, VPoint to, WPARAM keys = 0)
    {
        Press(from, keys);
        Move(to, MK_LBUTTON | keys);
        Release(to, keys);
    }

    std::vector<OVObjectId> Listed(int32_t kind)
    {
        std::vector<OVObjectId> ids;
        for (OVObjectId id = Drawing()->FirstObject(kFilterListed); id != 0;
             id = Drawing()->NextObject(id, kFilterListed))
            if (Drawing()->GetObject(id)->kind == kind)
                ids.push_back(id);
        return ids;
    }
    Points PointsOf(OVObjectId line)
    {
        Points points;
        for (const OVLinePoint& point : PathOf(line))
            points.push_back(point.Point());
        return points;
    }
    OVLineConnection ConnectionOf(OVObjectId line)
    {
        OVLineConnection ends;
        OVLineConnection::ReadField(*Document(), Drawing()->GetObject(line)->fieldsRecord, &ends);
        return ends;
    }
    // The non-zero slots of a symbol's list of connected lines.
    std::vector<int32_t> LinesOf(OVObjectId symbol) { return IdsIn(symbol, kKeyLineConnInfo); }
    // The non-zero slots of an id list (LineConnInfo, a line's BoundTxtInfo).
    std::vector<int32_t> IdsIn(OVObjectId object, int key)
    {
        const std::vector<uint8_t> bytes = FieldBytes(object, key);
        std::vector<int32_t> ids;
        for (int32_t id : OVIdList::ReadSlots(bytes.data(), uint32_t(bytes.size())))
            if (id != 0)
                ids.push_back(id);
        return ids;
    }
    // The stored bytes of a field of an object's fields record.
    std::vector<uint8_t> FieldBytes(OVObjectId object, int key)
    {
        VDBAccess* fields = Document()->GetFieldsDatabase();
        const uint32_t record = Drawing()->GetObject(object)->fieldsRecord;
        const uint32_t field = uint32_t(Document()->GetDataKeyField(key));
        std::vector<uint8_t> bytes(fields->GetFieldLength(record, field));
        if (!bytes.empty())
            fields->GetField(record, field, bytes.data(), uint32_t(bytes.size()));
        return bytes;
    }
    void SetFieldBytes(OVObjectId object, int key, const std::vector<uint8_t>& bytes)
    {
        VDBAccess* fields = Document()->GetFieldsDatabase();
        fields->SetField(Drawing()->GetObject(object)->fieldsRecord, uint32_t(Document()->GetDataKeyField(key)),
                         bytes.data(), uint32_t(bytes.size()));
    }
    // A connecting line from `start` to `end` along `path`, connected in
    // both lists and routed.
    OVObjectId ConnectedLine(OVObjectId start, OVObjectId end, const Points& path)
    {
        OVDrawing* drawing = Drawing();
        const OVObjectId line = drawing->NewObject(kKindConnectingLine);
        OVObjectRecord* record = drawing->GetObject(line);
        std::vector<OVLinePoint> points;
        for (VPoint p : path)
            points.emplace_back(p.v, p.h);
        record->bounds = GetLinePointsBounds(points.data(), int32_t(points.size()));
        auto* lines = dynamic_cast<LineSymbolManager*>(Document()->GetSymbolManager(kKindConnectingLine));
        if (!lines || !lines->SetPathPoints(record->fieldsRecord, points.data(), int32_t(points.size())) ||
            !drawing->ConnectLine(line, start, drawing->GetObject(start)->bounds, end,
                                  drawing->GetObject(end)->bounds))
            return 0;
        Document()->QueueLineRoute(drawing->GetNumber(), line);
        Settle();
        return line;
    }
    bool Tracking() const { return dynamic_cast<OVLineCreater*>(view_->GetTracker()) && view_->GetTracker()->Owner(); }

    OVDocDefaults* defaults = nullptr;
    DWORD ticks = 1000;
    int beeps = 0;
    ShellSeam::BeepHandler previousBeep;
};
