/*
 * Passes OLE's drag calls on to overridable handlers and holds their answers to what the source
 * allows. Register ties the object to one window at a time; the IDropTarget methods turn screen
 * points into that window's client points, call the handlers and write the filtered effect back. A
 * drop goes to OnDropEx first and to OnDrop only when that declines. Releasing the last reference
 * deletes nothing, so the owner must keep the object alive while it is registered.
 */
#include "framework/COleDropTarget.h"

#include "framework/CScrollView.h"
#include "framework/CWnd.h"

COleDropTarget::~COleDropTarget() { Revoke(); }

bool COleDropTarget::Register(CWnd* window)
{
    // A target that is already registered is refused; it needs a Revoke before it can move to
    // another window.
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
DWORD COleDropTarget::OnDropEx(IDataObject*, DWORD, DWORD, POINT) { return DWORD(-1); }
DWORD COleDropTarget::OnDrop(IDataObject*, DWORD, POINT) { return DROPEFFECT_NONE; }

DWORD COleDropTarget::OnDragScroll(DWORD, POINT point)
{
    auto* view = dynamic_cast<CScrollView*>(CWnd::FromHandlePermanent(window_));
    RECT client = {};
    if (!view || !::GetClientRect(window_, &client))
        return DROPEFFECT_NONE;
    // Only a window big enough to have an inside scrolls.
    if (client.right <= 2 * kScrollInset || client.bottom <= 2 * kScrollInset)
        return DROPEFFECT_NONE;
    // In a client area 200 pixels wide, x below 11 scrolls left and x from 189 on scrolls right;
    // near a corner both directions apply.
    int dx = 0, dy = 0;
    if (point.x < kScrollInset)
        dx = -kScrollStep;
    else if (point.x >= client.right - kScrollInset)
        dx = kScrollStep;
    if (point.y < kScrollInset)
        dy = -kScrollStep;
    else if (point.y >= client.bottom - kScrollInset)
        dy = kScrollStep;
    if ((dx == 0 && dy == 0) || !view->ScrollBy(dx, dy))
        return DROPEFFECT_NONE;
    ::UpdateWindow(window_);
    return DROPEFFECT_SCROLL;
}

DWORD COleDropTarget::DefaultEffect(DWORD keyState, DWORD allowed)
{
    if ((keyState & MK_CONTROL) && (allowed & DROPEFFECT_COPY))
        return DROPEFFECT_COPY;
    if (allowed & DROPEFFECT_MOVE)
        return DROPEFFECT_MOVE;
    if (allowed & DROPEFFECT_COPY)
        return DROPEFFECT_COPY;
    return DROPEFFECT_NONE;
}

DWORD COleDropTarget::Allowed(DWORD answer, DWORD allowed)
{
    // The scroll flag is set aside while the effect is checked. A scrolling move where only a copy
    // is allowed becomes a scrolling copy; a copy where only a move is allowed leaves just the
    // flag.
    const DWORD scroll = answer & DROPEFFECT_SCROLL;
    const DWORD effect = answer & ~DWORD(DROPEFFECT_SCROLL);
    if (effect == DROPEFFECT_NONE || (effect & allowed) == effect)
        return answer;
    // A move the source does not allow may still be a copy.
    if ((effect & DROPEFFECT_MOVE) && (allowed & DROPEFFECT_COPY))
        return DROPEFFECT_COPY | scroll;
    return scroll;
}

POINT COleDropTarget::ToClient(POINTL point) const
{
    POINT client = {point.x, point.y};
    if (window_)
        ::ScreenToClient(window_, &client);
    return client;
}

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
    if (!effect)
        return E_INVALIDARG;
    *effect = Allowed(OnDragEnter(data, keyState, ToClient(point)), *effect);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE COleDropTarget::DragOver(DWORD keyState, POINTL point, DWORD* effect)
{
    if (!effect)
        return E_INVALIDARG;
    const POINT client = ToClient(point);
    // Scrolling comes first, so OnDragOver answers for the contents as they lie afterwards.
    const DWORD scrolled = OnDragScroll(keyState, client) & DROPEFFECT_SCROLL;
    *effect = Allowed(OnDragOver(keyState, client) | scrolled, *effect);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE COleDropTarget::DragLeave()
{
    OnDragLeave();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE COleDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect)
{
    if (!effect)
        return E_INVALIDARG;
    const DWORD allowed = *effect;
    const POINT client = ToClient(point);
    DWORD result = OnDropEx(data, DefaultEffect(keyState, allowed), allowed, client);
    // This value has all bits set, so it must be dealt with before Allowed reads it as effects.
    // OnDrop gets the raw key state instead of a default effect.
    if (result == DWORD(-1))
        result = OnDrop(data, keyState, client);
    *effect = Allowed(result, allowed) & ~DWORD(DROPEFFECT_SCROLL);
    return S_OK;
}
