// cComRef<T>: owns exactly one reference to a host (COM-style) object and
// releases it when it goes out of scope, on every path out of a function,
// also when an exception passes. Move-only, so a reference is never released
// twice or forgotten.
#ifndef BRACKLE_HOST_COM_REF_H
#define BRACKLE_HOST_COM_REF_H

#include <cassert>
#include <utility>

template <class T>
class cComRef {
public:
    cComRef() noexcept = default;
    // Takes over one reference that the caller already holds (does not AddRef).
    explicit cComRef(T* adopted) noexcept : m_p(adopted) {}
    ~cComRef() { Reset(); }

    cComRef(cComRef&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    cComRef& operator=(cComRef&& other) noexcept {
        if (this != &other) {
            Reset();
            m_p = std::exchange(other.m_p, nullptr);
        }
        return *this;
    }
    cComRef(const cComRef&) = delete;
    cComRef& operator=(const cComRef&) = delete;

    T* get() const noexcept { return m_p; }
    // REQUIRES: a reference is held.
    T* operator->() const noexcept {
        assert(m_p != nullptr);
        return m_p;
    }
    explicit operator bool() const noexcept { return m_p != nullptr; }

    // Releases the held reference, if any.
    void Reset() noexcept {
        if (T* p = std::exchange(m_p, nullptr)) p->Release();
    }
    // Gives up ownership without releasing; the caller now owns the reference.
    T* Detach() noexcept { return std::exchange(m_p, nullptr); }

private:
    T* m_p = nullptr;
};

#endif
