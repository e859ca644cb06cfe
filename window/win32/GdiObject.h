#pragma once

#include <windows.h>

#include <utility>

// Owns one GDI object (a font, a brush) and deletes it when replaced or
// destroyed, so a DPI change can make a new font without leaking the old.
template <typename Handle> class GdiObject
{
public:
    GdiObject() = default;
    explicit GdiObject(Handle handle) : m_handle(handle) {}
    GdiObject(const GdiObject &) = delete;
    GdiObject &operator=(const GdiObject &) = delete;
    ~GdiObject() { reset(); }

    void reset(Handle handle = nullptr)
    {
        if (m_handle)
            DeleteObject(m_handle);
        m_handle = handle;
    }
    Handle get() const { return m_handle; }
    void swap(GdiObject &other) noexcept { std::swap(m_handle, other.m_handle); }

private:
    Handle m_handle = nullptr;
};
