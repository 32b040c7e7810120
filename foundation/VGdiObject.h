// Owns one GDI object (pen, brush, bitmap, region, font) and deletes it when
// it goes. Move-only; a null handle owns nothing.
#pragma once

#include <windows.h>

#include <utility>

template <typename Handle>
class VGdiObject {
public:
    VGdiObject() = default;
    explicit VGdiObject(Handle handle) : handle_(handle) {}
    ~VGdiObject() { Reset(); }
    VGdiObject(const VGdiObject&) = delete;
    VGdiObject& operator=(const VGdiObject&) = delete;
    VGdiObject(VGdiObject&& other) noexcept : handle_(other.Detach()) {}
    VGdiObject& operator=(VGdiObject&& other) noexcept
    {
        if (this != &other)
            Reset(other.Detach());
        return *this;
    }

    Handle Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

    // Gives the handle up without deleting it.
    Handle Detach() { return std::exchange(handle_, nullptr); }
    void Reset(Handle handle = nullptr)
    {
        Handle old = std::exchange(handle_, handle);
        if (old)
            ::DeleteObject(old);
    }

private:
    Handle handle_ = nullptr;
};
