// cObjectIdSet: a set of object ids that is emptied in constant time and
// keeps its storage, for walks that mark the objects they have met and run
// again and again (the parameter cache's look-up over inheritance).
//
// Open addressing with a stamp per slot: Clear() moves to a new stamp, so a
// slot whose stamp is old counts as empty. Storage grows (doubling) only
// when a walk meets more objects than any walk before it; a set that has
// grown allocates nothing more for walks of that size. Owns its slots.
// Not thread-safe (host script thread only).
#ifndef BRACKLE_LIB_NOTES_DETAIL_OBJECT_ID_SET_H
#define BRACKLE_LIB_NOTES_DETAIL_OBJECT_ID_SET_H

#include <cstddef>
#include <cstdint>
#include <vector>

class cObjectIdSet {
public:
    // Adds obj; true when it was not there yet. May throw std::bad_alloc
    // when the set must grow; then the set is unchanged (obj not added).
    bool Insert(int obj);
    bool Contains(int obj) const;
    // Empties the set; keeps the storage.
    void Clear();

private:
    // The test seam: lets tests/object_id_set_test.cpp move the stamp next
    // to its wrap, which 2^32 clears would take too long to reach. Nothing
    // else may name it.
    friend struct cObjectIdSetStampSeam;

    struct sSlot {
        int obj;
        uint32_t stamp;  // the slot holds obj when stamp == m_stamp
    };

    // Index of obj's slot, or of the empty slot where it would go.
    // REQUIRES: at least one slot is free.
    size_t Probe(int obj) const;
    // Doubles the slots (at least kFirstSlots) and re-enters the members.
    void Grow();

    static constexpr size_t kFirstSlots = 64;  // a power of two, like every size after it

    std::vector<sSlot> m_slots;
    uint32_t m_stamp = 1;
    size_t m_size = 0;
};

#endif
