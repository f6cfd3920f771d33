// The simulated host's ledger: every reference it hands the module and
// every one the module gives back, per interface, and every block of the
// host allocator. A test asks Balanced() after any operation; Report() names
// what leaked or was given back twice, and for each leaked reference and
// unfreed block where it came from: the host operation that handed it out
// and the delivery in progress at the time.
//
// Origins cost two pointer writes per host operation and one small record
// per reference or block: the operation is a pointer to a static text, the
// delivery an object id and a pointer to an interned name (one entry per
// distinct message or class name, never one per delivery).
#ifndef BRACKLE_SIM_LEDGER_H
#define BRACKLE_SIM_LEDGER_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace sim {

// The delivery in progress: a message handled by an object's scripts, or a
// script instance being made by its factory. `name` is interned by the
// ledger and lives as long as it (or any copy of it).
struct LedgerDelivery {
    enum class What { None, Message, Creation };
    What what = What::None;
    int object = 0;
    const std::string* name = nullptr;  // the message, or the class being created
};

// Where one reference or block came from. `iface` and `operation` are
// static texts ("IScriptMan", "GetService"); null operation: the module's
// own call (its AddRef, its Alloc), with no host operation around it.
struct LedgerOrigin {
    const char* iface = nullptr;
    const char* operation = nullptr;
    LedgerDelivery delivery;
    uint64_t seq = 0;  // order of acquisition, for a report in time order
};

class Ledger;

// The module's references to one host object, with their origins, oldest
// first. The object owns it; the ledger lists it while it holds any, so a
// report can say where each leaked reference came from. A release gives
// back the most recent reference (the module's references are almost
// always scoped, so the one still held is the oldest).
class LedgerHolder {
public:
    LedgerHolder() = default;
    ~LedgerHolder();
    LedgerHolder(const LedgerHolder&) = delete;
    LedgerHolder& operator=(const LedgerHolder&) = delete;

private:
    friend class Ledger;
    Ledger* m_ledger = nullptr;  // set while listed
    const std::string* m_iface = nullptr;
    std::vector<LedgerOrigin> m_origins;
    std::size_t m_slot = 0;  // index in the ledger's list
};

class Ledger {
public:
    Ledger();
    ~Ledger();
    // A copy is a snapshot: counts, blocks, problems and the origins of the
    // references held at the time (tests adjust a copy's counts to check
    // "balanced but for these").
    Ledger(const Ledger& other);
    Ledger& operator=(const Ledger&) = delete;

    // A reference to an object of interface `iface` went to the module (an
    // AddRef, or a lookup/query result) or came back (a Release). Counted
    // only: no origin.
    void Acquired(const std::string& iface) { ++m_references[iface]; }
    void Released(const std::string& iface) { --m_references[iface]; }
    // The same for a reference held in `holder` (the host object's own
    // record), whose origin is the current operation and delivery.
    // REQUIRES: `iface` outlives the holder's listing (the object's name).
    void Acquired(const std::string& iface, LedgerHolder& holder);
    void Released(const std::string& iface, LedgerHolder& holder);

    void Allocated(void* block, std::size_t size);
    // Records a Free; a block the host allocator never handed out (or freed
    // already) is recorded as a problem and reported as false. When true
    // and `handedOut` is not null, *handedOut is where the block came from
    // and *size its size.
    bool Freed(void* block, LedgerOrigin* handedOut = nullptr, std::size_t* size = nullptr);

    // References outstanding for one interface (negative: over-released).
    int Outstanding(const std::string& iface) const;
    std::size_t LiveBlocks() const { return m_blocks.size(); }
    // The live blocks' addresses, in address order (for giving back what a
    // test chose to leave held: each goes to the host allocator's Free).
    std::vector<void*> LiveBlockAddresses() const;

    // True when no reference and no block is outstanding and no problem
    // (bad free, over-release) happened.
    bool Balanced() const;
    // One line per outstanding reference count, each followed by indented
    // lines with where those references came from (identical origins
    // counted once, oldest first, at most kOriginLines of them); one line per
    // live block with its origin; one line per problem.
    std::string Report() const;
    const std::vector<std::string>& Problems() const { return m_problems; }
    void AddProblem(const std::string& text) { m_problems.push_back(text); }

    // Forgets everything: the start of a new measurement.
    void Clear();

    static constexpr std::size_t kOriginLines = 8;

    // ---- The context origins are taken from.
    // The host operation in progress (outermost wins: an operation that
    // asks another for a reference is still the one the module called).
    class OperationScope {
    public:
        // REQUIRES: `iface` and `operation` are static texts.
        OperationScope(Ledger& ledger, const char* iface, const char* operation);
        ~OperationScope();
        OperationScope(const OperationScope&) = delete;
        OperationScope& operator=(const OperationScope&) = delete;

    private:
        Ledger& m_ledger;
        bool m_set;
    };
    // A delivery (or creation) in progress; nested ones restore the outer
    // one when they end. Inside it no host operation is in progress: what
    // the scripts take there is theirs, whatever host call delivered to them.
    class DeliveryScope {
    public:
        DeliveryScope(Ledger& ledger, LedgerDelivery::What what, int object, const std::string& name);
        ~DeliveryScope();
        DeliveryScope(const DeliveryScope&) = delete;
        DeliveryScope& operator=(const DeliveryScope&) = delete;

    private:
        Ledger& m_ledger;
        LedgerDelivery m_outer;
        const char* m_outerIface;
        const char* m_outerOperation;
    };

    // The delivery in progress (What::None outside every delivery).
    const LedgerDelivery& Delivery() const { return m_delivery; }
    // Grows with every host operation entered (an OperationScope), every
    // reference handed out with an origin and every block allocated: equal
    // before and after a call, the module asked nothing of the host that
    // the ledger sees.
    uint64_t Activity() const { return m_seq + m_operationsEntered; }

    // How an origin reads in a report: "from IScriptMan::GetService during
    // "Sim" to object 12".
    static std::string Describe(const LedgerOrigin& origin);
    // Its delivery part alone: "during "Sim" to object 12", "while creating
    // KRX for object 12", "outside any delivery".
    static std::string DescribeDelivery(const LedgerDelivery& delivery);
    // The origin of what happens now (the operation in progress, the
    // delivery), without counting as activity.
    LedgerOrigin Now() const;

private:
    struct Block {
        std::size_t size = 0;
        LedgerOrigin origin;
    };
    struct Held {
        std::string iface;
        LedgerOrigin origin;
    };

    LedgerOrigin Here(const char* defaultIface, const char* defaultOperation);
    void Forget(LedgerHolder& holder);
    std::vector<Held> HeldNow() const;

    friend class LedgerHolder;

    std::map<std::string, int> m_references;
    std::map<void*, Block> m_blocks;
    std::vector<std::string> m_problems;
    // Holders with references, in no order (a holder's slot is its index).
    std::vector<LedgerHolder*> m_holders;
    // A copy's origins of held references, taken when it was made.
    std::vector<Held> m_heldAtCopy;
    bool m_isCopy = false;
    // Shared with copies, so their origins' names stay valid.
    std::shared_ptr<std::unordered_set<std::string>> m_names;
    const char* m_iface = nullptr;
    const char* m_operation = nullptr;
    LedgerDelivery m_delivery;
    uint64_t m_seq = 0;
    uint64_t m_operationsEntered = 0;
};

}  // namespace sim

#endif
