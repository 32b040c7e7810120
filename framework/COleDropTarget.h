// A drop target registered on a window: by default it takes nothing that is
// dragged over it (the effect is always none). Windows that take drops
// answer the drag's steps themselves, in the window's client coordinates,
// with the drag's key state and, at the drop, the effect the keys ask for
// and the effects the source allows. Over a scrolling view the target
// scrolls it while the mouse stays near an edge.
#pragma once

#include <ole2.h>

class CWnd;

class COleDropTarget : public IDropTarget {
public:
    // How near an edge (client pixels) a drag scrolls, and by how much.
    static constexpr int kScrollInset = 11;
    static constexpr int kScrollStep = 16;

    COleDropTarget() = default;
    virtual ~COleDropTarget();
    COleDropTarget(const COleDropTarget&) = delete;
    COleDropTarget& operator=(const COleDropTarget&) = delete;

    // Registers the target for the window; false when OLE refused (one is
    // registered there already, or OLE is not running).
    bool Register(CWnd* window);
    void Revoke();
    bool IsRegistered() const { return window_ != nullptr; }
    HWND Window() const { return window_; }

    virtual DWORD OnDragEnter(IDataObject* data, DWORD keyState, POINT point);
    virtual DWORD OnDragOver(DWORD keyState, POINT point);
    virtual void OnDragLeave() {}
    // The drop with the effect the keys ask for (`dropDefault`) and those
    // the source allows (`dropList`); (DWORD)-1 leaves it to OnDrop.
    virtual DWORD OnDropEx(IDataObject* data, DWORD dropDefault, DWORD dropList, POINT point);
    virtual DWORD OnDrop(IDataObject* data, DWORD keyState, POINT point);
    // Scrolls a scrolling view when `point` is within kScrollInset of an
    // edge it can scroll towards; DROPEFFECT_SCROLL when it moved.
    virtual DWORD OnDragScroll(DWORD keyState, POINT point);

    // The effect the keys ask for among `allowed`: Ctrl copies, else a
    // move, else a copy; none when neither is allowed.
    static DWORD DefaultEffect(DWORD keyState, DWORD allowed);

    // IUnknown: counted only, the owner keeps the target.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override { return references_ ? --references_ : 0; }
    // IDropTarget: screen points, as OLE gives them.
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;

private:
    POINT ToClient(POINTL point) const;
    // What the window answered, held to what the source allows.
    static DWORD Allowed(DWORD answer, DWORD allowed);

    HWND window_ = nullptr;
    ULONG references_ = 0;
};
