// An IEnumFORMATETC over a fixed list of formats, for a data object that
// says itself what it offers. Reference-counted, made with a count of 1.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <vector>

class OVFormatEnumerator : public IEnumFORMATETC {
public:
    // Null when memory is short.
    static OVFormatEnumerator* Create(const std::vector<FORMATETC>& formats, ULONG position = 0);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Next(ULONG count, FORMATETC* formats, ULONG* fetched) override;
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
    HRESULT STDMETHODCALLTYPE Reset() override;
    HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** clone) override;

private:
    OVFormatEnumerator(const std::vector<FORMATETC>& formats, ULONG position);
    virtual ~OVFormatEnumerator() = default;

    LONG refs_ = 1;
    std::vector<FORMATETC> formats_;
    ULONG position_;
};
