#include "framework/COleDropTarget.h"

#include "framework/CWnd.h"

COleDropTarget::~COleDropTarget() { Revoke(); }

bool COleDropTarget::Register(CWnd* window)
{
    if (!window || !window->m_hWnd || window_)
        return false;
    if (FAILED(::RegisterDragDrop(window->m_hWnd, this)))
        return false;
    window_ = window->m_hWnd;
    return true;
}

void COleDropTarget::Revoke()
{
    if (window_)
        ::RevokeDragDrop(window_);
    window_ = nullptr;
}

DWORD COleDropTarget::OnDragEnter(IDataObject*, DWORD, POINT) { return DROPEFFECT_NONE; }
DWORD COleDropTarget::OnDragOver(DWORD, POINT) { return DROPEFFECT_NONE; }
DWORD COleDropTarget::OnDrop(IDataObject*, DWORD, POINT) { return DROPEFFECT_NONE; }

HRESULT STDMETHODCALLTYPE COleDropTarget::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropTarget)) {
        *object = static_cast<IDropTarget*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE COleDropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect)
{
    if (effect)
        *effect = OnDragEnter(data, keyState, POINT{point.x, point.y});
    return S_OK;
}

HRESULT STDMETHODCALLTYPE COleDropTarget::DragOver(DWORD keyState, POINTL point, DWORD* effect)
{
    if (effect)
        *effect = OnDragOver(keyState, POINT{point.x, point.y});
    return S_OK;
}

HRESULT STDMETHODCALLTYPE COleDropTarget::DragLeave()
{
    OnDragLeave();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE COleDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect)
{
    const DWORD result = OnDrop(data, keyState, POINT{point.x, point.y});
    if (effect)
        *effect = result;
    return S_OK;
}
