// The click-to-number mode of a chart view: the user clicks the symbols in
// the order they are to be numbered, each picked symbol outlined in XOR (a
// second click takes it out again), and a click on empty space numbers them
// all as one undoable renumbering. A Shift click on empty space or any menu
// command cancels it; keys go on reaching the view. A symbol that leaves the
// drawing meanwhile (deleted, or its creation undone) leaves the order.
#pragma once

#include "foundation/VModality.h"
#include "model/OVObjectRecord.h"
#include "model/OVValue.h"

#include <cstdint>
#include <vector>

class OVChartWindow;

class ManualRenumber : public VModality {
    V_DECLARE_CLASS(ManualRenumber, VModality)
    V_DECLARE_NEW(ManualRenumber)

    static constexpr int kCursor = 6003;

    ManualRenumber() { RegisterOwnClass(); }

    // Stores the settings, shows the mode's cursor and installs the mode on
    // the view. False without a view or when it is installed already.
    bool Start(OVChartWindow* view, int32_t options, const OVValue& start, const OVValue& increment);
    // Cancels: the highlights go and the mode leaves the view.
    void Abort() override;
    // Numbers the picked symbols in their order through one posted command
    // and leaves the view; when no command can be made the mode goes on.
    void End() override;
    bool HandleMessage(const VMessage& message) override;
    // While the view paints: the highlights of the picked symbols again.
    bool Draw(imgPort* port, const VRect& update) override;

    const std::vector<OVObjectId>& ClickList() const { return clickList_; }
    int32_t Options() const { return options_; }
    // The object left the drawing's listing: it leaves the order.
    void ForgetObject(OVObjectId object);
    // The view is going: ends without touching it.
    void ForgetView();

private:
    bool OnPress(VPoint point, uint32_t flags);
    void ToggleHighlight(OVObjectId object);
    // Takes every highlight off the view and shows the arrow.
    void ClearHighlights();

    std::vector<OVObjectId> clickList_;
    int32_t options_ = 0;
    OVValue start_;
    OVValue increment_;
    OVChartWindow* view_ = nullptr;
};
