// Joins two symbols with a new connecting line. Drag mode (the button held):
// releases fix bend points and a double click on a symbol that accepts
// connections completes the line along the fixed points. Click mode (the
// button released before the rubber line appeared): clicks on empty space
// fix bend points, a click on a symbol completes the line, which then takes
// the document's default path. The line is routed after it is made; between
// two symbols that lines join already it is drawn beside them.
#pragma once

#include "model/OVObjectRecord.h"
#include "view/OVLineCreater.h"

#include <cstdint>
#include <vector>

struct OVLinePoint;

class OVObjectConnecter : public OVLineCreater {
    V_DECLARE_CLASS(OVObjectConnecter, OVLineCreater)
    V_DECLARE_NEW(OVObjectConnecter)

    static constexpr UINT kPromptComplete = 35490;
    static constexpr UINT kPromptOtherSymbol = 35491;
    static constexpr UINT kPromptCancel = 35492;

    OVObjectConnecter() { RegisterOwnClass(); }

    // Starts on `startSymbol` and highlights it.
    bool Start(OVChartWindow* view, VPoint point, OVObjectId startSymbol);

    void Abort() override;
    bool HandleMessage(const VMessage& message) override;
    bool Draw(imgPort* port, const VRect& update) override;
    bool HasMovedEnough(VPoint point, uint32_t flags) override;
    void Apply(uint32_t flags) override;
    bool AddPointAt(VPoint point, uint32_t flags, const VMessage& message) override;

    OVObjectId StartSymbol() const { return startSymbol_; }
    OVObjectId EndSymbol() const { return endSymbol_; }
    bool InClickMode() const { return clickMode_ != 0; }

    // Drops the leading points whose successor still lies in the start
    // symbol and the trailing ones after the first inside the end symbol;
    // the new count, never below 2 nor above `count`.
    static int32_t TrimConnectionPoints(OVChartWindow* view, OVLinePoint* points, int32_t count,
                                        OVObjectId startSymbol, OVObjectId endSymbol);

private:
    // The symbol under the point (group members one by one), or 0.
    OVObjectId SymbolAt(VPoint point) const;
    bool AcceptsConnections(OVObjectId symbol) const;
    void ShowPrompt(VPoint point);
    // The start symbol's highlight, once through a port of the view.
    void ToggleHighlight();
    void DrawHighlight(imgPort* port);

    OVObjectId startSymbol_ = 0;
    OVObjectId endSymbol_ = 0;
    uint8_t clickMode_ = 0;
};
