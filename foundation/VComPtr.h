// Owns one reference to a COM interface and releases it when it ends. Move
// only: a second owner takes its own reference with Retain.
#pragma once

#include <windows.h>
#include <objbase.h>

#include <utility>

template <class T>
class VComPtr {
public:
    VComPtr() = default;
    ~VComPtr() { Reset(); }

    VComPtr(VComPtr&& other) noexcept : m_pointer(std::exchange(other.m_pointer, nullptr)) {}
    VComPtr& operator=(VComPtr&& other) noexcept
    {
        if (this != &other) {
            Reset();
            m_pointer = std::exchange(other.m_pointer, nullptr);
        }
        return *this;
    }
    VComPtr(const VComPtr&) = delete;
    VComPtr& operator=(const VComPtr&) = delete;

    // Takes over a reference the caller already holds.
    static VComPtr Adopt(T* pointer)
    {
        VComPtr owned;
        owned.m_pointer = pointer;
        return owned;
    }

    // Adds a reference of its own to `pointer` (which may be null).
    static VComPtr Retain(T* pointer)
    {
        if (pointer)
            pointer->AddRef();
        return Adopt(pointer);
    }

    // The interface `iid` of the object, with its own reference; empty when
    // the object has none or there is no object.
    template <class U>
    VComPtr<U> Query(REFIID iid) const
    {
        void* found = nullptr;
        if (!m_pointer || FAILED(m_pointer->QueryInterface(iid, &found)))
            return VComPtr<U>();
        return VComPtr<U>::Adopt(static_cast<U*>(found));
    }

    T* Get() const { return m_pointer; }
    T* operator->() const { return m_pointer; }
    explicit operator bool() const { return m_pointer != nullptr; }

    // For an out parameter of an interface call: releases what is held first.
    T** Put()
    {
        Reset();
        return &m_pointer;
    }

    void Reset()
    {
        if (T* pointer = std::exchange(m_pointer, nullptr))
            pointer->Release();
    }

    // Hands the reference to the caller.
    T* Detach() { return std::exchange(m_pointer, nullptr); }

private:
    T* m_pointer = nullptr;
};
