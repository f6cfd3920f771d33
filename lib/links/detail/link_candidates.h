// cLinkCandidates: the candidate list of the `GetAny...` link operations,
// and the random choice among its entries.
//
// Each id is put at the front of the list, so the list holds the ids in
// the reverse of the order in which they were added; the random index is
// taken into that list. The list lives on the module's heap and is freed
// with the object, on every path.
#ifndef BRACKLE_LIB_LINKS_DETAIL_LINK_CANDIDATES_H
#define BRACKLE_LIB_LINKS_DETAIL_LINK_CANDIDATES_H

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/records.h"

class cLinkCandidates {
public:
    void PutFirst(tLinkId id) { m_addedInOrder.push_back(id); }
    bool Empty() const { return m_addedInOrder.empty(); }
    std::size_t Count() const { return m_addedInOrder.size(); }
    // The entry at `index` of the list (front-inserted order).
    // REQUIRES: index < Count().
    tLinkId At(std::size_t index) const {
        assert(index < Count());
        return m_addedInOrder[m_addedInOrder.size() - 1 - index];
    }

    // Asks the data service for an index in [0, Count() - 1] and returns the
    // entry there. Obtains IDataSrv for the call only.
    // REQUIRES: !Empty(); Count() - 1 fits a 32-bit int.
    // Throws no_interface("IDataSrv"), or std::out_of_range("vector []
    // access out of range") when the index, read unsigned, is not below Count().
    tLinkId ChooseAtRandom() const;

private:
    std::vector<tLinkId> m_addedInOrder;
};

// One draw from the data service's random integer in [0, high].
// Throws no_interface("IDataSrv").
int DrawRandomIndex(int high);

// The error for an index outside a candidate list.
[[noreturn]] void ThrowCandidateOutOfRange();

#endif
