// cHostText: owns one text from the host allocator and gives it back with
// the allocator's Free when it goes out of scope, on every path.
// Move-only. REQUIRES: g_pMalloc set while a non-empty holder lives.
#ifndef BRACKLE_LIB_NOTES_DETAIL_HOST_TEXT_H
#define BRACKLE_LIB_NOTES_DETAIL_HOST_TEXT_H

#include <cstddef>
#include <cstdint>
#include <utility>

#include "host/host_globals.h"
#include "host/malloc_iface.h"

class cHostText {
public:
    cHostText() noexcept = default;
    // Takes over a block the host allocator handed out (or null).
    explicit cHostText(char* adopted) noexcept : m_text(adopted) {}
    ~cHostText() { Reset(); }
    cHostText(cHostText&& other) noexcept : m_text(std::exchange(other.m_text, nullptr)) {}
    cHostText& operator=(cHostText&& other) noexcept {
        if (this != &other) {
            Reset();
            m_text = std::exchange(other.m_text, nullptr);
        }
        return *this;
    }
    cHostText(const cHostText&) = delete;
    cHostText& operator=(const cHostText&) = delete;

    // A fresh block of `size` bytes; empty when the allocator fails or the
    // size does not fit the host's 32-bit byte count.
    static cHostText Allocate(size_t size) {
        if (size > UINT32_MAX) return cHostText();
        return cHostText(static_cast<char*>(g_pMalloc->Alloc(static_cast<uint32_t>(size))));
    }

    char* get() const noexcept { return m_text; }
    explicit operator bool() const noexcept { return m_text != nullptr; }
    // Gives up ownership: the caller frees the text with the host allocator.
    char* Detach() noexcept { return std::exchange(m_text, nullptr); }
    void Reset() noexcept {
        if (char* text = std::exchange(m_text, nullptr)) g_pMalloc->Free(text);
    }

private:
    char* m_text = nullptr;
};

#endif
