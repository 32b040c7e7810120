/*
 * Hands out a private copy of a FORMATETC list through COM, with position_ marking the next entry
 * to give. Next and Skip move it forward and stop at the list's end, Reset returns it to 0, and
 * Clone starts a separately counted enumerator at the same place.
 */
#include "storage/OVFormatEnumerator.h"

#include <new>

OVFormatEnumerator* OVFormatEnumerator::Create(const std::vector<FORMATETC>& formats, ULONG position)
{
    // Copying the list can throw as well as the allocation; Clone turns the resulting null into
    // E_OUTOFMEMORY.
    try {
        return new OVFormatEnumerator(formats, position);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

OVFormatEnumerator::OVFormatEnumerator(const std::vector<FORMATETC>& formats, ULONG position)
    : formats_(formats), position_(position)
{
}

HRESULT OVFormatEnumerator::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IEnumFORMATETC)) {
        *object = static_cast<IEnumFORMATETC*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG OVFormatEnumerator::AddRef() { return ULONG(::InterlockedIncrement(&refs_)); }

ULONG OVFormatEnumerator::Release()
{
    // The count stays in a local because refs_ is gone once the object deletes itself.
    const LONG left = ::InterlockedDecrement(&refs_);
    if (left == 0)
        delete this;
    return ULONG(left);
}

HRESULT OVFormatEnumerator::Next(ULONG count, FORMATETC* formats, ULONG* fetched)
{
    // Without fetched, the result code alone must tell how many entries were given, which works
    // for one.
    if (!formats || (count > 1 && !fetched))
        return E_INVALIDARG;
    ULONG given = 0;
    while (given < count && position_ < formats_.size()) {
        // No target devices are offered, so each entry copies as it is.
        formats[given++] = formats_[position_++];
    }
    if (fetched)
        *fetched = given;
    return given == count ? S_OK : S_FALSE;
}

HRESULT OVFormatEnumerator::Skip(ULONG count)
{
    // With 5 formats at position 3, Skip(4) moves to 5 and returns S_FALSE.
    const ULONG left = ULONG(formats_.size()) - position_;
    position_ += count < left ? count : left;
    return count <= left ? S_OK : S_FALSE;
}

HRESULT OVFormatEnumerator::Reset()
{
    position_ = 0;
    return S_OK;
}

HRESULT OVFormatEnumerator::Clone(IEnumFORMATETC** clone)
{
    if (!clone)
        return E_POINTER;
    *clone = Create(formats_, position_);
    return *clone ? S_OK : E_OUTOFMEMORY;
}
