// The Renumber Symbols dialog of a chart view: automatic numbering in one of
// four orders, or manual numbering in the order the user then clicks the
// symbols, of all symbols or only selected ones or ones with visible
// numbers, from a starting value by a step. Its settings are remembered on
// the application object for the next opening. A start or step that is not a
// number keeps the dialog open with that text selected, and nothing runs.
#pragma once

#include "framework/CDialog.h"

#include <cstdint>

class OVChartWindow;
class OVDocument;

class OVRenumberDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 103;
    static constexpr int kAutomaticRadio = 1019;
    static constexpr int kManualRadio = 1020;
    static constexpr int kSelectedCheck = 1022;
    static constexpr int kVisibleCheck = 1023;
    static constexpr int kStartEdit = 1024;
    static constexpr int kStepEdit = 1025;
    static constexpr int kOrderCombo = 1026;
    static constexpr int kRenumberButton = 1027;
    static constexpr UINT kFirstOrderText = 35502;
    static constexpr int kOrders = 4;

    explicit OVRenumberDlg(OVChartWindow* view);

    bool OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnInitDialog() override;

private:
    // Shows the order list and enables the check boxes for automatic order.
    void ShowAutomatic(bool automatic);
    void OnRenumber();

    OVChartWindow* view_;
    OVDocument* document_;
    int32_t drawing_;
};
