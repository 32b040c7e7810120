// The drop source of a drag of chart symbols: Escape cancels, the drag goes
// on while the left button is down and drops when it is released, with the
// system's cursors. Reference-counted, made with a count of 0.
#pragma once

#include <ole2.h>

class OVDropSource : public IDropSource {
public:
    OVDropSource() = default;
    OVDropSource(const OVDropSource&) = delete;
    OVDropSource& operator=(const OVDropSource&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override;

private:
    virtual ~OVDropSource() = default;
    LONG refs_ = 0;
};
