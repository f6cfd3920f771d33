#include "sim/pe/format/pe_records.h"

namespace pe {

namespace {

// Offsets in the TLS directory (24 bytes; a characteristics word ends it).
constexpr uint32_t kTlsStart = 0;
constexpr uint32_t kTlsEnd = 4;
constexpr uint32_t kTlsIndex = 8;
constexpr uint32_t kTlsCallbacks = 12;
constexpr uint32_t kTlsZeroFill = 16;
constexpr uint32_t kTlsDirectorySize = 24;

bool ReadDirectory(const RvaReader& image, uint32_t at, TlsDirectory* out) {
    return image.U32(at + kTlsStart, &out->start) && image.U32(at + kTlsEnd, &out->end) &&
           image.U32(at + kTlsIndex, &out->index) && image.U32(at + kTlsCallbacks, &out->callbacks) &&
           image.U32(at + kTlsZeroFill, &out->zeroFill);
}

// The RVA of virtual address `va` of the image at `base` in *rva, when
// [va, va + length) lies in the image.
bool VaToRva(const Headers& headers, uint32_t base, uint32_t va, uint64_t length, uint32_t* rva) {
    *rva = va - base;
    return va >= base && InImage(headers, *rva, length);
}

bool ReadTemplate(const Headers& headers, uint32_t base, const TlsDirectory& tls, TlsPlan* out, std::string* error) {
    if (tls.start == 0 && tls.end == 0) return true;  // zeros only
    if (tls.end < tls.start) {
        return Fail(error, "malformed TLS directory (its data ends " + std::to_string(tls.start - tls.end) +
                               " bytes before it starts)");
    }
    out->templateSize = tls.end - tls.start;
    if (!VaToRva(headers, base, tls.start, out->templateSize, &out->templateRva)) {
        return Fail(error, "malformed TLS directory (its data " + Hex(tls.start) + " to " + Hex(tls.end) +
                               " lies outside the image)");
    }
    return true;
}

bool ReadCallbacks(const RvaReader& image, const Headers& headers, uint32_t base, uint32_t list, TlsPlan* out,
                   std::string* error) {
    if (list == 0) return true;
    uint32_t at = 0;
    for (uint64_t i = 0;; ++i) {
        uint32_t va = 0;
        if (!VaToRva(headers, base, list, 4 * i + 4, &at) || !image.U32(at + static_cast<uint32_t>(4 * i), &va)) {
            return Fail(error,
                        "malformed TLS directory (its callback list at " + Hex(list) + " runs out of the image)");
        }
        if (va == 0) return true;
        uint32_t rva = va - base;
        if (va < base) rva = UINT32_MAX;  // below the image: outside it
        if (!CheckCallable(headers, rva, "a TLS callback", error)) return false;
        out->callbacks.push_back(rva);
    }
}

}  // namespace

bool ReadTls(const RvaReader& image, const Headers& headers, uint32_t base, TlsPlan* out, std::string* error) {
    *out = TlsPlan{};
    const DataDirectory dir = headers.Dir(kDirTls);
    if (dir.rva == 0) return true;
    TlsDirectory tls;
    if (!InImage(headers, dir.rva, kTlsDirectorySize) || !ReadDirectory(image, dir.rva, &tls)) {
        return Fail(error, "malformed TLS directory (it lies outside the image at RVA " + Hex(dir.rva) + ")");
    }
    out->present = true;
    if (!ReadTemplate(headers, base, tls, out, error)) return false;
    if (uint64_t{out->templateSize} + tls.zeroFill > kMaxTlsBlock) {
        return Fail(error, "malformed TLS directory (a block of " +
                               std::to_string(uint64_t{out->templateSize} + tls.zeroFill) + " bytes; the most is " +
                               std::to_string(kMaxTlsBlock) + ")");
    }
    out->zeroFill = tls.zeroFill;
    if (tls.index != 0) {
        // The loader writes the index there: it must be data the image may change.
        const Section* section = nullptr;
        if (VaToRva(headers, base, tls.index, 4, &out->indexRva)) section = SectionOf(headers, out->indexRva);
        if (section == nullptr || (section->characteristics & kSectionWrite) == 0 ||
            uint64_t{out->indexRva - section->virtualAddress} + 4 > Span(*section)) {
            return Fail(error, "malformed TLS directory (its index slot " + Hex(tls.index) +
                                   " lies outside the image's writable sections)");
        }
        out->hasIndex = true;
    }
    return ReadCallbacks(image, headers, base, tls.callbacks, out, error);
}

}  // namespace pe
