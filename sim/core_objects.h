// The simulated host's own objects: its allocator, its script manager and
// its null service.
#ifndef BRACKLE_SIM_CORE_OBJECTS_H
#define BRACKLE_SIM_CORE_OBJECTS_H

#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "host/malloc_iface.h"
#include "host/script_man.h"
#include "sim/com_object.h"

namespace sim {

// The host allocator: every block is entered in the ledger; the fault
// switches can make the Nth Alloc fail.
//
// Freed blocks: in a build without the address sanitizer (which keeps and
// watches freed memory itself), a Free does not give the block back to the
// C heap at once. It is kept, filled with kFreedByte but for a NUL at its
// end (so a text read from it shows the fill, never what came after it,
// and ends inside the block), with where it was handed out and where it
// was freed, until kKeptFreedBlocks later blocks or kKeptFreedBytes were
// kept; so a text the module freed and then passes to the host is found
// (FreedBlockHolding) for as long as it is kept. Bounded, however long the run.
class SimMalloc : public SimComObject<IMalloc> {
public:
    static constexpr unsigned char kFreedByte = 0xDD;
    static constexpr std::size_t kKeptFreedBlocks = 4096;
    static constexpr std::size_t kKeptFreedBytes = 4u << 20;

    struct FreedBlock {
        std::size_t size = 0;
        LedgerOrigin handedOut;  // where the block came from
        LedgerOrigin freedAt;    // where the module freed it
        bool reported = false;   // a use of it was recorded
    };

    explicit SimMalloc(SimHost& host) : SimComObject(host, Lifetime::HostOwned) {}
    ~SimMalloc() override;
    void* BRK_CALL Alloc(uint32_t size) override;
    void BRK_CALL Free(void* block) override;

    // The kept freed block that `address` points into, or null (none, or
    // a build that keeps none).
    FreedBlock* FreedBlockHolding(const void* address);

    // Alloc calls since the host was made (the allocation sweep's counter).
    long AllocCalls() const { return m_allocCalls; }
    void ResetAllocCalls() { m_allocCalls = 0; }

    // What the allocation fault did: how many calls it made fail (0: it
    // never fired), the first of them and the size that call asked for.
    long FailedCalls() const { return m_failedCalls; }
    long FirstFailedCall() const { return m_firstFailedCall; }
    uint32_t FirstFailedSize() const { return m_firstFailedSize; }

private:
    void Keep(void* block, std::size_t size, const LedgerOrigin& handedOut);

    std::map<uintptr_t, FreedBlock> m_kept;  // by address
    std::deque<uintptr_t> m_keptOrder;       // oldest first
    std::size_t m_keptBytes = 0;
    long m_allocCalls = 0;
    long m_failedCalls = 0;
    long m_firstFailedCall = 0;
    uint32_t m_firstFailedSize = 0;
};

// The script manager: service lookup, manager queries, send and post.
// Both record a "send" or "post" event (object: the receiver; text: the
// message; value: the sender; args: the three data values described). With
// script instances on the host a send is delivered at once and its reply is
// the last defined reply of the receiver's scripts; a post is queued for
// them (ScriptInstances). A send that reached no script gets `nextReply`.
class SimScriptMan : public SimComObject<IScriptMan> {
public:
    explicit SimScriptMan(SimHost& host) : SimComObject(host, Lifetime::HostOwned) {}
    IUnknown* BRK_CALL GetService(const GUID* iid) override;
    tResult BRK_CALL SendScriptMessage(sMultiParm& reply, int from, int to, const char* message,
                                       const sMultiParm& data1, const sMultiParm& data2,
                                       const sMultiParm& data3) override;
    tResult BRK_CALL PostScriptMessage(int from, int to, const char* message, const sMultiParm& data1,
                                       const sMultiParm& data2, const sMultiParm& data3) override;

    // A reply the next SendScriptMessage writes (tests set it); undefined by default.
    struct {
        int32_t type = kMT_Undef;
        int32_t intValue = 0;
        std::string text;
    } nextReply;

protected:
    tResult QueryOther(const GUID& iid, void** out) override { return Host().QueryManager(iid, out); }
};

// The null service: what a lookup of a missing service yields.
class SimNullService : public SimComObject<INullScriptService> {
public:
    explicit SimNullService(SimHost& host) : SimComObject(host, Lifetime::HostOwned) {}
};

// Makes a service class answer as the null service: the base for a
// service's null twin (SimHost::InstallNullTwin).
template <class Service>
class SimNullTwin : public Service {
public:
    template <class... Args>
    explicit SimNullTwin(SimHost& host, Args&&... args) : Service(host, std::forward<Args>(args)...) {}

protected:
    tResult QueryOther(const GUID& iid, void** out) override {
        if (iid != IID_INullScriptService) return kE_NOINTERFACE;
        *out = static_cast<IUnknown*>(this);
        this->AddRef();
        return kS_OK;
    }
};

// A host-owned manager: answers queries for other managers as the script
// manager does, since the host's managers answer each other.
template <class Iface>
class SimManagerObject : public SimComObject<Iface> {
public:
    explicit SimManagerObject(SimHost& host) : SimComObject<Iface>(host, Lifetime::HostOwned) {}

protected:
    tResult QueryOther(const GUID& iid, void** out) override { return this->Host().QueryManager(iid, out); }
};

// How a data value reads on the timeline: integers and floats as numbers,
// texts in double quotes, vectors as "(x,y,z)", booleans as true/false,
// anything else as "".
std::string DescribeData(const sMultiParm& data);

// A data value's text, or null when it holds none.
inline const char* TextOf(const sMultiParm& data) { return data.type == kMT_String ? data.psz : nullptr; }

// Gives a data value's text or vector back to `allocator`, as the engine
// frees its reply records, and leaves the value undefined.
void FreeData(IMalloc* allocator, sMultiParm& data);

}  // namespace sim

#endif
