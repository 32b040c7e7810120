// The Preferences sheet: five pages that edit the document's defaults
// (Layout, Options, Numbering, Master Page Options, Node Options). OK on any
// page applies every page that was shown, in a fixed order; Cancel applies
// none. F1 opens the help of the active page.
#pragma once

#include "framework/CPropertySheet.h"
#include "shell/AppOptsPage.h"
#include "shell/DocLayoutPage.h"
#include "shell/DocOptsPage.h"
#include "shell/MPOptsPage.h"
#include "shell/NodeConnPage.h"

class OVDocument;
class OVWindow;

class PreferenceDialog : public CPropertySheet {
    DECLARE_RUNTIME_CLASS(PreferenceDialog)

public:
    // The sheet for `document` opened from `view` (any view of it), owned by
    // `parent` (the main window when null), starting on page `firstPage`;
    // with `masterPageFirst` Master Page Options is the first page.
    PreferenceDialog(OVDocument* document, OVWindow* view, CWnd* parent = nullptr, UINT firstPage = 0,
                     bool masterPageFirst = false);
    ~PreferenceDialog() override;

    OVDocument* GetDocument() const { return document_; }
    OVWindow* GetView() const { return view_; }
    bool IsMasterPageFirst() const { return masterPageFirst_; }

    DocLayoutPage& Layout() { return layout_; }
    DocOptsPage& Options() { return options_; }
    AppOptsPage& Numbering() { return numbering_; }
    MPOptsPage& MasterPageOptions() { return masterPage_; }
    NodeConnPage& NodeOptions() { return nodes_; }

    // With `ok`, the apply step of every page (each does nothing unless it
    // was shown), Layout first and Node Options last; then the sheet ends
    // with IDOK or IDCANCEL.
    void ApplyAll(bool ok);
    // The Layout page's measurement unit changed: the Options page (when
    // shown) converts its tab stop.
    void SetUnit(int unit);

    // The help context of the page at `index` as the sheet orders them.
    int HelpContext(int index) const;

    // The Preferences command of a view: the sheet for its document.
    static INT_PTR OpenFor(OVDocument* document, OVWindow* view);
    // The master page's Options: the sheet with Master Page Options first.
    static INT_PTR OpenForMasterPage(OVDocument* document, OVWindow* view);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    OVDocument* document_;
    OVWindow* view_;
    DocLayoutPage layout_;
    DocOptsPage options_;
    AppOptsPage numbering_;
    MPOptsPage masterPage_;
    NodeConnPage nodes_;
    bool masterPageFirst_;
};
