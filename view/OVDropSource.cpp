/*
 * Steers the OLE drag loop by the Escape key and the left button, and deletes itself when its last
 * reference goes.
 */
#include "view/OVDropSource.h"

HRESULT STDMETHODCALLTYPE OVDropSource::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropSource)) {
        *object = static_cast<IDropSource*>(this);
        // The caller receives a reference of its own.
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE OVDropSource::AddRef() { return ULONG(++refs_); }

ULONG STDMETHODCALLTYPE OVDropSource::Release()
{
    const LONG left = --refs_;
    // As the count starts at 0, the maker must take a reference before lending the object out.
    if (left <= 0) {
        delete this;
        return 0;
    }
    return ULONG(left);
}

HRESULT STDMETHODCALLTYPE OVDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState)
{
    // Tested first, so Escape wins over a button released meanwhile.
    if (escapePressed)
        return DRAGDROP_S_CANCEL;
    if (keyState & MK_LBUTTON)
        return S_OK;
    return DRAGDROP_S_DROP;
}

HRESULT STDMETHODCALLTYPE OVDropSource::GiveFeedback(DWORD) { return DRAGDROP_S_USEDEFAULTCURSORS; }
