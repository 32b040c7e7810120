/*
 * Starts a print job with pages 1 to 65535, and answers the dialog's chosen range, else its page
 * limits.
 */
#include "framework/CPrintInfo.h"

CPrintInfo::CPrintInfo() : m_pPD(std::make_unique<CPrintDialog>(false)) { SetMinPage(1); SetMaxPage(0xFFFF); }

CPrintInfo::~CPrintInfo() = default;

UINT CPrintInfo::GetFromPage() const
{
    return m_pPD && m_pPD->PrintRange() ? m_pPD->m_pd.nFromPage : GetMinPage();
}

UINT CPrintInfo::GetToPage() const
{
    return m_pPD && m_pPD->PrintRange() ? m_pPD->m_pd.nToPage : GetMaxPage();
}
