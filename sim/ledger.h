// The simulated host's ledger: every reference it hands the module and
// every one the module gives back, per interface, and every block of the
// host allocator. A test asks Balanced() after any operation; Report() names
// what leaked or was given back twice.
#ifndef BRACKLE_SIM_LEDGER_H
#define BRACKLE_SIM_LEDGER_H

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace sim {

class Ledger {
public:
    // A reference to an object of interface `iface` went to the module (an
    // AddRef, or a lookup/query result) or came back (a Release).
    void Acquired(const std::string& iface) { ++m_references[iface]; }
    void Released(const std::string& iface) { --m_references[iface]; }

    void Allocated(void* block, std::size_t size);
    // Records a Free; a block the host allocator never handed out (or freed
    // already) is recorded as a problem and reported as false.
    bool Freed(void* block);

    // References outstanding for one interface (negative: over-released).
    int Outstanding(const std::string& iface) const;
    std::size_t LiveBlocks() const { return m_blocks.size(); }

    // True when no reference and no block is outstanding and no problem
    // (bad free, over-release) happened.
    bool Balanced() const;
    // One line per outstanding reference count, live block and problem.
    std::string Report() const;
    const std::vector<std::string>& Problems() const { return m_problems; }
    void AddProblem(const std::string& text) { m_problems.push_back(text); }

    // Forgets everything: the start of a new measurement.
    void Clear();

private:
    std::map<std::string, int> m_references;
    std::map<void*, std::size_t> m_blocks;
    std::vector<std::string> m_problems;
};

}  // namespace sim

#endif
