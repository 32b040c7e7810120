// The web export's wizard: five pages over a working copy of a document's
// web options. Without advanced options it ends after the second page.
#pragma once

#include "framework/CPropertySheet.h"
#include "storage/WebOpts.h"
#include "storage/WebOptsPage1.h"
#include "storage/WebOptsPage2.h"
#include "storage/WebOptsPage3.h"
#include "storage/WebOptsPage4.h"
#include "storage/WebOptsPage5.h"

#include <string>

class WebOptsDlg : public CPropertySheet {
    DECLARE_RUNTIME_CLASS(WebOptsDlg)

public:
    // The wizard for a document at `documentPath`, proposing the folder
    // beside it (its ".ov2" extension replaced by ".web").
    explicit WebOptsDlg(const std::string& documentPath, CWnd* parent = nullptr);
    ~WebOptsDlg() override;

    WebOpts& Options() { return options_; }
    // Whether the advanced pages follow the second one (page 1's box).
    bool IsAdvanced() const { return advanced_; }
    void SetAdvanced(bool on) { advanced_ = on; }

    WebOptsPage1& ExportOptions() { return page1_; }
    WebOptsPage2& SizeOptions() { return page2_; }
    WebOptsPage3& Colors() { return page3_; }
    WebOptsPage4& CustomHtml() { return page4_; }
    WebOptsPage5& MiscOptions() { return page5_; }

private:
    WebOpts options_;
    bool advanced_ = false;
    WebOptsPage1 page1_;
    WebOptsPage2 page2_;
    WebOptsPage3 page3_;
    WebOptsPage4 page4_;
    WebOptsPage5 page5_;
};
