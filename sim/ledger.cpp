/*
 * Counts references per interface and host blocks per address, and keeps with each block and each
 * reference taken through a holder the operation and delivery it came from. Scope objects set that
 * context on the ledger, Here stamps it into an origin with the next sequence number, and Report
 * sorts and groups the stamps. Holder and ledger point at each other: between calls a holder is
 * listed exactly while it has origins, and whichever of the two dies first unhooks the other.
 */
#include "sim/ledger.h"

#include <algorithm>
#include <sstream>

namespace sim {

// A holder still listed here has unreleased references. Forget drops their origins but not the
// count, so the leak still shows in Report, only without those origin lines.
LedgerHolder::~LedgerHolder() {
    if (m_ledger != nullptr) m_ledger->Forget(*this);
}

Ledger::Ledger() : m_names(std::make_shared<std::unordered_set<std::string>>()) {}

Ledger::~Ledger() {
    // Holders that outlive the ledger (a leaked object) must not reach it.
    for (LedgerHolder* holder : m_holders) holder->m_ledger = nullptr;
}

// HeldNow flattens the origins into values, so the copy lists no holders and its destruction
// unhooks none. The operation and delivery in progress are not copied.
Ledger::Ledger(const Ledger& other)
    : m_references(other.m_references), m_blocks(other.m_blocks), m_problems(other.m_problems),
      m_heldAtCopy(other.HeldNow()), m_isCopy(true), m_names(other.m_names), m_seq(other.m_seq) {}

// The defaults apply only outside a host operation: Allocated passes IMalloc and Alloc, Acquired
// passes nulls, which Describe reads as the module's own AddRef. Each call advances m_seq and so
// counts as activity; use Now to look without that.
LedgerOrigin Ledger::Here(const char* defaultIface, const char* defaultOperation) {
    LedgerOrigin origin;
    origin.iface = m_operation != nullptr ? m_iface : defaultIface;
    origin.operation = m_operation != nullptr ? m_operation : defaultOperation;
    origin.delivery = m_delivery;
    origin.seq = ++m_seq;
    return origin;
}

void Ledger::Acquired(const std::string& iface, LedgerHolder& holder) {
    // Everything that may fail to allocate comes first, undone on failure,
    // so a failed AddRef leaves the count, the holder and the list as they were.
    int& count = m_references[iface];
    holder.m_origins.push_back(Here(nullptr, nullptr));
    if (holder.m_ledger == nullptr) {
        try {
            m_holders.push_back(&holder);
        } catch (...) {
            holder.m_origins.pop_back();
            throw;
        }
        holder.m_ledger = this;
        // Keeps the address of the caller's string, not a copy; HeldNow reads through it later.
        holder.m_iface = &iface;
        holder.m_slot = m_holders.size() - 1;
    }
    // Nothing after this can throw. A failure above may leave a new entry at zero, which Balanced
    // and Report pass over.
    ++count;
}

void Ledger::Released(const std::string& iface, LedgerHolder& holder) {
    // The count falls even when the holder has nothing left. One AddRef and two Releases give 1,
    // 0, -1: the first Release unlists the holder, the second returns below, and Report says
    // released 1 time too often.
    --m_references[iface];
    if (holder.m_ledger != this) return;  // over-released: the count says so
    holder.m_origins.pop_back();
    if (holder.m_origins.empty()) Forget(holder);
}

// Removes in constant time by moving the last holder into the freed slot: forgetting A in [A, B,
// C] leaves [C, B] with C's slot now 0. For the last holder the moves change nothing. REQUIRES:
// the holder is listed here, or its slot means nothing.
void Ledger::Forget(LedgerHolder& holder) {
    LedgerHolder* last = m_holders.back();
    m_holders[holder.m_slot] = last;
    last->m_slot = holder.m_slot;
    m_holders.pop_back();
    // Null marks the holder as unlisted, so its destructor leaves the list alone and the next
    // Acquired lists it again.
    holder.m_ledger = nullptr;
    holder.m_origins.clear();
}

std::vector<Ledger::Held> Ledger::HeldNow() const {
    if (m_isCopy) return m_heldAtCopy;
    std::vector<Held> held;
    for (const LedgerHolder* holder : m_holders) {
        for (const LedgerOrigin& origin : holder->m_origins) held.push_back(Held{*holder->m_iface, origin});
    }
    return held;
}

void Ledger::Allocated(void* block, std::size_t size) { m_blocks[block] = Block{size, Here("IMalloc", "Alloc")}; }

// Returns a separate vector, so the caller can free each block, which erases from m_blocks, while
// walking the result.
std::vector<void*> Ledger::LiveBlockAddresses() const {
    std::vector<void*> blocks;
    blocks.reserve(m_blocks.size());
    for (const auto& block : m_blocks) blocks.push_back(block.first);
    return blocks;
}

// On false neither output is written. A second Free of the same address ends up there too, because
// the first one erased the entry.
bool Ledger::Freed(void* block, LedgerOrigin* handedOut, std::size_t* size) {
    auto found = m_blocks.find(block);
    if (found == m_blocks.end()) {
        std::ostringstream text;
        text << "Free of a block the host allocator does not hold (" << block << ")";
        m_problems.push_back(text.str());
        return false;
    }
    if (handedOut != nullptr) *handedOut = found->second.origin;
    if (size != nullptr) *size = found->second.size;
    m_blocks.erase(found);
    return true;
}

int Ledger::Outstanding(const std::string& iface) const {
    auto found = m_references.find(iface);
    return found == m_references.end() ? 0 : found->second;
}

// Entries stay in the map at zero after the last release, so the values are tested, not emptiness.
// One interface at 1 and another at -1 do not cancel out.
bool Ledger::Balanced() const {
    if (!m_blocks.empty() || !m_problems.empty()) return false;
    for (const auto& entry : m_references) {
        if (entry.second != 0) return false;
    }
    return true;
}

std::string Ledger::Describe(const LedgerOrigin& origin) {
    const std::string text =
        origin.operation != nullptr
            ? std::string("from ") + (origin.iface != nullptr ? origin.iface : "?") + "::" + origin.operation
            : std::string("from the module's own AddRef");
    return text + " " + DescribeDelivery(origin.delivery);
}

std::string Ledger::DescribeDelivery(const LedgerDelivery& delivery) {
    const std::string name = delivery.name != nullptr ? *delivery.name : "";
    switch (delivery.what) {
        case LedgerDelivery::What::Message:
            return "during \"" + name + "\" to object " + std::to_string(delivery.object);
        case LedgerDelivery::What::Creation:
            return "while creating " + name + " for object " + std::to_string(delivery.object);
        case LedgerDelivery::What::None:
            break;
    }
    return "outside any delivery";
}

// Leaves seq at 0, so this origin has no place in the time order of stamped ones.
LedgerOrigin Ledger::Now() const {
    LedgerOrigin origin;
    origin.iface = m_operation != nullptr ? m_iface : nullptr;
    origin.operation = m_operation;
    origin.delivery = m_delivery;
    return origin;
}

namespace {

// Compares pointers, not text: equal delivery names share one interned string. seq is left out
// because it differs for every stamp and nothing would ever group.
bool SameOrigin(const LedgerOrigin& a, const LedgerOrigin& b) {
    return a.iface == b.iface && a.operation == b.operation && a.delivery.what == b.delivery.what &&
           a.delivery.object == b.delivery.object && a.delivery.name == b.delivery.name;
}

// The origins' lines for one interface: identical origins once, with a count.
void OriginLines(std::ostringstream& text, std::vector<LedgerOrigin> origins, int outstanding) {
    // HeldNow goes holder by holder, so time order must be restored before the cut below, which
    // drops the newest: seq 3, 9, 5 with 2 outstanding keeps 3 and 5.
    std::sort(origins.begin(), origins.end(),
              [](const LedgerOrigin& a, const LedgerOrigin& b) { return a.seq < b.seq; });
    // A copy whose counts a test adjusted may hold more origins than references.
    if (outstanding >= 0 && origins.size() > static_cast<std::size_t>(outstanding)) origins.resize(outstanding);
    // A vector searched in order, not a map, so groups stay in order of their oldest origin.
    std::vector<std::pair<LedgerOrigin, int>> groups;
    for (const LedgerOrigin& origin : origins) {
        auto same = std::find_if(groups.begin(), groups.end(), [&](const std::pair<LedgerOrigin, int>& group) {
            return SameOrigin(group.first, origin);
        });
        if (same != groups.end()) {
            ++same->second;
        } else {
            groups.emplace_back(origin, 1);
        }
    }
    for (std::size_t i = 0; i < groups.size() && i < Ledger::kOriginLines; ++i) {
        text << "  " << Ledger::Describe(groups[i].first);
        if (groups[i].second > 1) text << " (" << groups[i].second << " times)";
        text << "\n";
    }
    // Counts groups, not references: 11 distinct origins print 8 lines and "3 more".
    if (groups.size() > Ledger::kOriginLines) {
        text << "  ... and " << groups.size() - Ledger::kOriginLines << " more origin(s)\n";
    }
}

}  // namespace

std::string Ledger::Report() const {
    std::ostringstream text;
    std::map<std::string, std::vector<LedgerOrigin>> origins;
    bool anyLeak = false;
    for (const auto& entry : m_references) anyLeak = anyLeak || entry.second > 0;
    // Collecting origins copies every held record, so it is skipped when no count is positive.
    if (anyLeak) {
        for (const Held& held : HeldNow()) origins[held.iface].push_back(held.origin);
    }
    for (const auto& entry : m_references) {
        if (entry.second > 0) {
            text << entry.first << ": " << entry.second << " reference(s) not released\n";
            // References counted without a holder have no origins; their interface then gets the
            // count line alone.
            auto found = origins.find(entry.first);
            if (found != origins.end()) OriginLines(text, found->second, entry.second);
        }
        if (entry.second < 0) text << entry.first << ": released " << -entry.second << " time(s) too often\n";
    }
    for (const auto& block : m_blocks) {
        text << "host allocation of " << block.second.size << " byte(s) not freed (" << block.first << ") "
             << Describe(block.second.origin) << "\n";
    }
    for (const auto& problem : m_problems) text << problem << "\n";
    return text.str();
}

// Keeps the interned names, the current context and m_seq, so open scopes still restore correctly
// and Activity never runs backwards. A reference held across Clear and released afterwards counts
// as -1.
void Ledger::Clear() {
    m_references.clear();
    m_blocks.clear();
    m_problems.clear();
    m_heldAtCopy.clear();
    while (!m_holders.empty()) Forget(*m_holders.back());
}

Ledger::OperationScope::OperationScope(Ledger& ledger, const char* iface, const char* operation)
    : m_ledger(ledger), m_set(ledger.m_operation == nullptr) {
    // Counted for nested operations too, although only the outermost sets the context.
    ++m_ledger.m_operationsEntered;
    if (m_set) {
        m_ledger.m_iface = iface;
        m_ledger.m_operation = operation;
    }
}

// Only the scope that set the context clears it; a nested one ending must leave the outer
// operation in place.
Ledger::OperationScope::~OperationScope() {
    if (m_set) {
        m_ledger.m_iface = nullptr;
        m_ledger.m_operation = nullptr;
    }
}

Ledger::DeliveryScope::DeliveryScope(Ledger& ledger, LedgerDelivery::What what, int object, const std::string& name)
    : m_ledger(ledger), m_outer(ledger.m_delivery), m_outerIface(ledger.m_iface), m_outerOperation(ledger.m_operation) {
    m_ledger.m_delivery.what = what;
    m_ledger.m_delivery.object = object;
    // Elements of an unordered_set keep their address when it grows, so the pointer stays valid as
    // more names are added.
    m_ledger.m_delivery.name = &*m_ledger.m_names->insert(name).first;  // an existing name is found, not copied
    m_ledger.m_iface = nullptr;
    m_ledger.m_operation = nullptr;
}

// Puts back what the constructor saved, so scopes must end in the reverse order of their start.
Ledger::DeliveryScope::~DeliveryScope() {
    m_ledger.m_delivery = m_outer;
    m_ledger.m_iface = m_outerIface;
    m_ledger.m_operation = m_outerOperation;
}

}  // namespace sim
