/*
 * Keeps the simulated allocator's bookkeeping and carries messages between scripts. Each request
 * for memory passes the fault switches, then the ledger; a freed block goes through the ledger
 * into a bounded store, which stays empty when the address sanitizer is on. The script manager's
 * send and post first refuse texts that point into that store, then record the message on the
 * timeline, and only then hand it to the script instances. Ledger, faults and timeline are the
 * host's, reached through Host().
 */
#include "sim/core_objects.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "sim/script_instances.h"

// Whether the address sanitizer watches the heap: it keeps freed memory
// and reports a read of it by itself, better than the host could.
#if defined(__SANITIZE_ADDRESS__)
#define BRK_SIM_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test stands in its own nested #if because a compiler without __has_feature could not parse
// the call, even behind a defined() check on the same line.
#define BRK_SIM_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef BRK_SIM_ADDRESS_SANITIZER
#define BRK_SIM_ADDRESS_SANITIZER 0
#endif

namespace sim {

void* BRK_CALL SimMalloc::Alloc(uint32_t size) {
    ++m_allocCalls;
    const Faults& faults = Host().faults;
    // With failAllocAt 3, call 3 fails and call 4 succeeds again; with failAllAllocsFrom also set,
    // 4 and later fail too. A failed call returns before the ledger sees it.
    if (faults.failAllocAt > 0 &&
        (m_allocCalls == faults.failAllocAt || (faults.failAllAllocsFrom && m_allocCalls > faults.failAllocAt))) {
        if (m_failedCalls++ == 0) {
            m_firstFailedCall = m_allocCalls;
            m_firstFailedSize = size;
        }
        return nullptr;
    }
    // malloc(0) may answer null, which would look like memory running out, so one byte is asked
    // for. The ledger still gets the requested size, 0.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block != nullptr) Host().ledger.Allocated(block, size);
    return block;
}

void BRK_CALL SimMalloc::Free(void* block) {
    if (block == nullptr) return;
    // A block the ledger does not know is left alone: freeing it could
    // corrupt the heap and hide the fault the ledger just recorded.
    LedgerOrigin handedOut;
    std::size_t size = 0;
    if (!Host().ledger.Freed(block, &handedOut, &size)) return;
#if BRK_SIM_ADDRESS_SANITIZER
    (void)size;
    std::free(block);
#else
    Keep(block, size, handedOut);
#endif
}

// The map holds bare addresses, so the blocks still kept must be given to the C heap here.
SimMalloc::~SimMalloc() {
    for (const auto& kept : m_kept) std::free(reinterpret_cast<void*>(kept.first));
}

void SimMalloc::Keep(void* block, std::size_t size, const LedgerOrigin& handedOut) {
    const std::size_t bytes = size == 0 ? 1 : size;  // Alloc gives a 0-byte request one byte
    // A 4-byte block becomes DD DD DD 00; a 1-byte block gets only the NUL.
    std::memset(block, kFreedByte, bytes - 1);
    static_cast<unsigned char*>(block)[bytes - 1] = 0;
    // The address cannot be in the map already: the C heap does not hand it out again until it is
    // evicted below. So m_kept and m_keptOrder stay matched one to one.
    FreedBlock& kept = m_kept[reinterpret_cast<uintptr_t>(block)];
    kept.size = bytes;
    kept.handedOut = handedOut;
    kept.freedAt = Host().ledger.Now();
    m_keptOrder.push_back(reinterpret_cast<uintptr_t>(block));
    m_keptBytes += bytes;
    // Evicts from the oldest until both limits hold. A single block above 4194304 bytes pushes out
    // everything, itself included, so `kept` must not be used after this loop.
    while (m_keptOrder.size() > kKeptFreedBlocks || m_keptBytes > kKeptFreedBytes) {
        const auto oldest = m_kept.find(m_keptOrder.front());
        m_keptOrder.pop_front();
        m_keptBytes -= oldest->second.size;
        std::free(reinterpret_cast<void*>(oldest->first));
        m_kept.erase(oldest);
    }
}

SimMalloc::FreedBlock* SimMalloc::FreedBlockHolding(const void* address) {
    if (address == nullptr || m_kept.empty()) return nullptr;
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    // upper_bound finds the first block starting past the address, so only the one before it can
    // contain it. For a block at 100 of size 16, address 115 matches and 116 does not.
    auto after = m_kept.upper_bound(at);
    if (after == m_kept.begin()) return nullptr;
    --after;
    return at < after->first + after->second.size ? &after->second : nullptr;
}

IUnknown* BRK_CALL SimScriptMan::GetService(const GUID* iid) { return Host().LookupService(*iid); }

std::string DescribeData(const sMultiParm& data) {
    switch (data.type) {
        case kMT_Int:
            return std::to_string(data.i);
        case kMT_Float:
            return std::to_string(data.f);
        case kMT_String:
            return data.psz ? std::string("\"") + data.psz + "\"" : std::string("\"\"");
        case kMT_Vector:
            return data.pVector ? "(" + std::to_string(data.pVector->x) + "," + std::to_string(data.pVector->y) + "," +
                                      std::to_string(data.pVector->z) + ")"
                                : std::string("()");
        case kMT_Bool:
            return data.i ? "true" : "false";
        default:
            return "";
    }
}

void FreeData(IMalloc* allocator, sMultiParm& data) {
    // A vector is freed through psz as well. Resetting the value afterwards makes a second call on
    // it do nothing.
    if ((data.type == kMT_String || data.type == kMT_Vector) && data.psz != nullptr) allocator->Free(data.psz);
    data.type = kMT_Undef;
    data.psz = nullptr;
}

namespace {

TimelineEvent MessageEvent(const char* kind, int from, int to, const char* message, const sMultiParm& d1,
                           const sMultiParm& d2, const sMultiParm& d3) {
    TimelineEvent event;
    event.kind = kind;
    event.object = to;
    event.value = from;
    event.text = message ? message : "";
    event.args = {DescribeData(d1), DescribeData(d2), DescribeData(d3)};
    return event;
}

}  // namespace

tResult BRK_CALL SimScriptMan::SendScriptMessage(sMultiParm& reply, int from, int to, const char* message,
                                                 const sMultiParm& data1, const sMultiParm& data2,
                                                 const sMultiParm& data3) {
    // Checked before anything else, so a refused send leaves `reply` as it was, adds no "send"
    // event and reaches no script.
    if (GivenFreedText("SendScriptMessage", {message, TextOf(data1), TextOf(data2), TextOf(data3)})) return kE_FAIL;
    Host().timeline.Add(MessageEvent("send", from, to, message, data1, data2, data3));
    if (ScriptInstances* scripts = Host().Scripts()) {
        Message delivered(message != nullptr ? message : "", from, to);
        // An empty result means no script took the message, and control falls through to
        // nextReply. That is not cleared here, so it answers later undelivered sends too, until it
        // is changed.
        if (!scripts->Deliver(delivered, &reply).empty()) return kS_OK;
    }
    reply.type = nextReply.type;
    reply.i = nextReply.intValue;
    if (nextReply.type == kMT_String) {
        Ledger::OperationScope operation(Host().ledger, "IScriptMan", "SendScriptMessage");
        reply.psz = Host().AllocText(nextReply.text);
        // When the allocator fails, the reply turns undefined but the send still answers kS_OK.
        if (reply.psz == nullptr) reply.type = kMT_Undef;
    }
    return kS_OK;
}

tResult BRK_CALL SimScriptMan::PostScriptMessage(int from, int to, const char* message, const sMultiParm& data1,
                                                 const sMultiParm& data2, const sMultiParm& data3) {
    if (GivenFreedText("PostScriptMessage", {message, TextOf(data1), TextOf(data2), TextOf(data3)})) return kE_FAIL;
    Host().timeline.Add(MessageEvent("post", from, to, message, data1, data2, data3));
    // Without script instances the post is only recorded, and still succeeds.
    if (ScriptInstances* scripts = Host().Scripts()) scripts->Post(message, from, to);
    return kS_OK;
}

}  // namespace sim
