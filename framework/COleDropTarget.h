// A drop target registered on a window: by default it takes nothing that is
// dragged over it (the effect is always none). Windows that take drops
// answer the drag's steps themselves.
#pragma once

#include <ole2.h>

class CWnd;

class COleDropTarget : public IDropTarget {
public:
    COleDropTarget() = default;
    virtual ~COleDropTarget();
    COleDropTarget(const COleDropTarget&) = delete;
    COleDropTarget& operator=(const COleDropTarget&) = delete;

    // Registers the target for the window; false when OLE refused.
    bool Register(CWnd* window);
    void Revoke();
    bool IsRegistered() const { return window_ != nullptr; }

    virtual DWORD OnDragEnter(IDataObject* data, DWORD keyState, POINT point);
    virtual DWORD OnDragOver(DWORD keyState, POINT point);
    virtual void OnDragLeave() {}
    virtual DWORD OnDrop(IDataObject* data, DWORD keyState, POINT point);

    // IUnknown: counted only, the owner keeps the target.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override { return references_ ? --references_ : 0; }
    // IDropTarget
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;

private:
    HWND window_ = nullptr;
    ULONG references_ = 0;
};
