// The IDataObject part of the document's OLE object: the metafile picture of
// the top drawing, its object descriptor, and the document saved into a
// storage as "Embed Source".
#include "model/OVDocument.h"
#include "storage/BuildObjectDescriptor.h"
#include "storage/OVClipFormats.h"
#include "storage/OVDocumentClassId.h"
#include "storage/OVOleDocObjectParts.h"

#include <shlobj.h>

namespace {

// CLIPFORMAT is 16 bits wide, the type of FORMATETC's cfFormat, so the comparisons and the format
// list below use the id at that width.
CLIPFORMAT ObjectDescriptorFormat() { return CLIPFORMAT(OVClipFormats::ObjectDescriptor()); }

} // namespace

// GetData relies on this test, so a format accepted here needs a branch there or in GetDataHere.
// tymed is a set of bits and one match is enough: CF_METAFILEPICT asked for with TYMED_HGLOBAL |
// TYMED_MFPICT (1 | 32 = 33) passes, since 33 & 32 is not zero. A refusal is S_FALSE, which
// SUCCEEDED counts as success, so callers must compare with S_OK.
HRESULT STDMETHODCALLTYPE OVOleDocObject::DataPart::QueryGetData(FORMATETC* format)
{
    if (!format || format->dwAspect != DVASPECT_CONTENT)
        return S_FALSE;
    if (format->cfFormat == m_outer->m_embedSource && (format->tymed & TYMED_ISTORAGE))
        return S_OK;
    if (format->cfFormat == ObjectDescriptorFormat() && (format->tymed & TYMED_HGLOBAL))
        return S_OK;
    if (format->cfFormat == CF_METAFILEPICT && (format->tymed & TYMED_MFPICT))
        return S_OK;
    return S_FALSE;
}

HRESULT STDMETHODCALLTYPE OVOleDocObject::DataPart::GetData(FORMATETC* format, STGMEDIUM* medium)
{
    if (!format || !medium)
        return E_POINTER;
    if (QueryGetData(format) != S_OK)
        return DV_E_FORMATETC;
    OVDocument* document = m_outer->m_document;
    if (format->cfFormat == CF_METAFILEPICT) {
        HANDLE picture = document ? document->RenderDrawing(CF_METAFILEPICT, 1, 1, 0) : nullptr;
        if (!picture)
            return DV_E_FORMATETC;
        medium->tymed = TYMED_MFPICT;
        medium->hMetaFilePict = static_cast<HGLOBAL>(picture);
        // A null pUnkForRelease makes ReleaseStgMedium free the handle itself, so the picture
        // belongs to the caller from here on.
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    if (format->cfFormat == ObjectDescriptorFormat()) {
        // Offered by QueryGetData, so delivered: the top drawing's size.
        const SIZE extent = m_outer->TopDrawingExtent();
        HGLOBAL descriptor =
            BuildObjectDescriptor(kOVDocumentClassId, DVASPECT_CONTENT, extent.cx, extent.cy, 0, 0, 1, L"", nullptr);
        if (!descriptor)
            return E_OUTOFMEMORY;
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = descriptor;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    // "Embed Source" is written into the caller's storage (GetDataHere).
    return DV_E_FORMATETC;
}

// The caller supplies the storage, and the object does not hold on to it. Save with FALSE takes
// the branch that creates "CONTENTS" and leaves the held storage and stream alone. Save writes no
// class id, which is why WriteClassStg is called here.
HRESULT STDMETHODCALLTYPE OVOleDocObject::DataPart::GetDataHere(FORMATETC* format, STGMEDIUM* medium)
{
    if (!format || !medium)
        return E_POINTER;
    if (format->cfFormat != m_outer->m_embedSource || !(format->tymed & TYMED_ISTORAGE))
        return DV_E_FORMATETC;
    if (!medium->pstg)
        return E_INVALIDARG;
    medium->tymed = TYMED_ISTORAGE;
    medium->pUnkForRelease = nullptr;
    // The document itself goes into the storage, as Save writes it, with
    // the class that reads it back.
    if (FAILED(::WriteClassStg(medium->pstg, kOVDocumentClassId)))
        return STG_E_WRITEFAULT;
    return m_outer->m_persist->Save(medium->pstg, FALSE);
}

HRESULT STDMETHODCALLTYPE OVOleDocObject::DataPart::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out)
{
    // OLE wants a null ptd in the result even when the answer is that the format is already
    // canonical.
    if (out)
        out->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
}

HRESULT STDMETHODCALLTYPE OVOleDocObject::DataPart::SetData(FORMATETC*, STGMEDIUM* medium, BOOL release)
{
    // A set release hands the medium over to this object, which must then free it; otherwise it
    // stays the caller's.
    if (release && medium)
        ::ReleaseStgMedium(medium);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OVOleDocObject::DataPart::EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats)
{
    if (!formats)
        return E_POINTER;
    *formats = nullptr;
    if (direction != DATADIR_GET)
        return E_NOTIMPL;
    // Its own list: the registry's (OleRegEnumFormatEtc) is not answered
    // everywhere.
    FORMATETC list[] = {
        {m_outer->m_embedSource, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTORAGE},
        {ObjectDescriptorFormat(), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL},
        {CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT},
    };
    // The entries are the three pairs of format and medium that QueryGetData accepts; the count
    // passed must follow the array.
    return ::SHCreateStdEnumFmtEtc(3, list, formats);
}

HRESULT STDMETHODCALLTYPE OVOleDocObject::DataPart::DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink,
                                                            DWORD* connection)
{
    // The holder is made at the first DAdvise and shared by later ones. After a failure the
    // pointer is null again, so the next call tries anew.
    if (!m_outer->m_dataAdvise && FAILED(::CreateDataAdviseHolder(&m_outer->m_dataAdvise))) {
        m_outer->m_dataAdvise = nullptr;
        return E_OUTOFMEMORY;
    }
    return m_outer->m_dataAdvise->Advise(this, format, flags, sink, connection);
}

HRESULT STDMETHODCALLTYPE OVOleDocObject::DataPart::DUnadvise(DWORD connection)
{
    // Before the first DAdvise there is no holder and so no connection to end.
    return m_outer->m_dataAdvise ? m_outer->m_dataAdvise->Unadvise(connection) : E_FAIL;
}

HRESULT STDMETHODCALLTYPE OVOleDocObject::DataPart::EnumDAdvise(IEnumSTATDATA** advises)
{
    if (advises)
        *advises = nullptr;
    return m_outer->m_dataAdvise ? m_outer->m_dataAdvise->EnumAdvise(advises) : E_FAIL;
}
