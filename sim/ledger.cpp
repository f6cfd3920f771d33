#include "sim/ledger.h"

#include <sstream>

namespace sim {

void Ledger::Allocated(void* block, std::size_t size) { m_blocks[block] = size; }

bool Ledger::Freed(void* block) {
    auto found = m_blocks.find(block);
    if (found == m_blocks.end()) {
        std::ostringstream text;
        text << "Free of a block the host allocator does not hold (" << block << ")";
        m_problems.push_back(text.str());
        return false;
    }
    m_blocks.erase(found);
    return true;
}

int Ledger::Outstanding(const std::string& iface) const {
    auto found = m_references.find(iface);
    return found == m_references.end() ? 0 : found->second;
}

bool Ledger::Balanced() const {
    if (!m_blocks.empty() || !m_problems.empty()) return false;
    for (const auto& entry : m_references) {
        if (entry.second != 0) return false;
    }
    return true;
}

std::string Ledger::Report() const {
    std::ostringstream text;
    for (const auto& entry : m_references) {
        if (entry.second > 0) text << entry.first << ": " << entry.second << " reference(s) not released\n";
        if (entry.second < 0) text << entry.first << ": released " << -entry.second << " time(s) too often\n";
    }
    for (const auto& block : m_blocks) {
        text << "host allocation of " << block.second << " byte(s) not freed (" << block.first << ")\n";
    }
    for (const auto& problem : m_problems) text << problem << "\n";
    return text.str();
}

void Ledger::Clear() {
    m_references.clear();
    m_blocks.clear();
    m_problems.clear();
}

}  // namespace sim
