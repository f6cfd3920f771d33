/*
 * Picks a candidate with the host's random integer and checks the answer before using it as an
 * index.
 */
#include "lib/links/detail/link_candidates.h"

#include <cassert>
#include <stdexcept>

#include "host/service_access.h"
#include "host/services/data_srv.h"

int DrawRandomIndex(int high) {
    cComRef<IDataSrv> data = GetScriptService<IDataSrv>();
    return data->RandInt(0, high);
}

void ThrowCandidateOutOfRange() { throw std::out_of_range("vector [] access out of range"); }

tLinkId cLinkCandidates::ChooseAtRandom() const {
    assert(!Empty());
    const int index = DrawRandomIndex(static_cast<int>(Count() - 1));
    // Read unsigned, -1 becomes 4294967295, so one test rejects both negative and too large
    // indexes; At itself only asserts.
    if (static_cast<uint32_t>(index) >= Count()) ThrowCandidateOutOfRange();
    return At(static_cast<uint32_t>(index));
}
