#include "lib/notes/detail/object_id_set.h"

namespace {

// Object ids are small, dense, and of either sign: a multiplicative hash
// spreads runs of neighbouring ids over the table.
size_t HashOf(int obj, size_t mask) { return static_cast<size_t>(static_cast<uint32_t>(obj) * 2654435761u) & mask; }

}  // namespace

size_t cObjectIdSet::Probe(int obj) const {
    const size_t mask = m_slots.size() - 1;
    size_t at = HashOf(obj, mask);
    while (m_slots[at].stamp == m_stamp && m_slots[at].obj != obj) at = (at + 1) & mask;
    return at;
}

bool cObjectIdSet::Contains(int obj) const {
    if (m_size == 0) return false;
    const sSlot& slot = m_slots[Probe(obj)];
    return slot.stamp == m_stamp;
}

bool cObjectIdSet::Insert(int obj) {
    // At most half full, so probes stay short and always find a free slot.
    if ((m_size + 1) * 2 > m_slots.size()) {
        if (Contains(obj)) return false;
        Grow();
    }
    sSlot& slot = m_slots[Probe(obj)];
    if (slot.stamp == m_stamp) return false;
    slot = sSlot{obj, m_stamp};
    ++m_size;
    return true;
}

void cObjectIdSet::Clear() {
    m_size = 0;
    if (++m_stamp == 0) {
        // After 2^32 walks the stamps come round: forget them all once.
        for (sSlot& slot : m_slots) slot.stamp = 0;
        m_stamp = 1;
    }
}

void cObjectIdSet::Grow() {
    // Built aside and swapped in, so a failed allocation changes nothing.
    std::vector<sSlot> bigger(m_slots.empty() ? kFirstSlots : m_slots.size() * 2, sSlot{0, 0});
    const size_t mask = bigger.size() - 1;
    for (const sSlot& slot : m_slots) {
        if (slot.stamp != m_stamp) continue;
        size_t at = HashOf(slot.obj, mask);
        while (bigger[at].stamp == 1) at = (at + 1) & mask;
        bigger[at] = sSlot{slot.obj, 1};
    }
    m_slots.swap(bigger);
    m_stamp = 1;
}
