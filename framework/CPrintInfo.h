// One print job of a view: its print dialog (owned; a view may replace it
// with one of its own), the pages, the page being printed and whether the
// job goes on, the preview's page count and the view's own record for the
// job (m_lpUserData, the view's to make and free).
#pragma once

#include "framework/CPrintDialog.h"

#include <windows.h>

#include <memory>
#include <string>

class CPrintInfo {
public:
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    CPrintDialog* GetDialog() const { return m_pPD.get(); }
    // The job takes `dialog` in place of the one it had, which goes.
    void ReplaceDialog(std::unique_ptr<CPrintDialog> dialog) { m_pPD = std::move(dialog); }

    void SetMinPage(UINT page) { if (m_pPD) m_pPD->m_pd.nMinPage = WORD(page); }
    void SetMaxPage(UINT page) { if (m_pPD) m_pPD->m_pd.nMaxPage = WORD(page); }
    UINT GetMinPage() const { return m_pPD ? m_pPD->m_pd.nMinPage : 1; }
    UINT GetMaxPage() const { return m_pPD ? m_pPD->m_pd.nMaxPage : 0xFFFF; }
    // The pages the user chose: the dialog's range, or all of them.
    UINT GetFromPage() const;
    UINT GetToPage() const;

    std::unique_ptr<CPrintDialog> m_pPD;
    bool m_bDirect = false;   // printed without asking (a /p start, command 57608 from the shell)
    bool m_bPreview = false;  // drawn for Print Preview
    bool m_bContinuePrinting = true;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 1;
    std::string m_strPageDesc;
    void* m_lpUserData = nullptr;
    RECT m_rectDraw = {0, 0, 0, 0};
};
