// The chart view: shows one drawing of a document. So far it shows the
// document's page and is the command centre's active window while its frame
// is active; drawing the chart comes with the chart view itself.
#pragma once

#include "foundation/VCommandTarget.h"
#include "framework/CScrollView.h"

class OVDocument;

class OVChartWindow : public CScrollView, public VCommandTarget {
    DECLARE_RUNTIME_CLASS(OVChartWindow)

public:
    OVChartWindow();
    ~OVChartWindow() override;

    OVDocument* GetChartDocument() const;

    void OnInitialUpdate() override;
    void OnActivateView(bool activate, CView* activated, CView* deactivated) override;
    void OnDraw(HDC dc) override;

    // A command changed the view's document.
    void CommandChangedTarget() override;

protected:
    void OnDestroy() override;
};
