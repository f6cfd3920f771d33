/*
 * Builds and owns the host's objects, answers the module's lookups of services and managers, and
 * records its misuse of released objects and freed texts. Lookups go through tables keyed by
 * interface id; the fault switches can make an installed entry look absent, and what is handed out
 * carries a reference for the caller. Misuse is written both to the timeline and to the ledger,
 * placed by the delivery the ledger holds as current.
 */
#include "sim/host.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "host/managers/property_manager.h"
#include "host/monitor_texts.h"
#include "sim/com_object.h"
#include "sim/core_objects.h"
#include "sim/install_standard.h"

namespace sim {

namespace {
SimHost* g_current = nullptr;
}

// Byte order has no meaning of its own; the maps only need it to be consistent.
bool GuidLess::operator()(const GUID& a, const GUID& b) const { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }

SimHost::SimHost() {
    g_current = this;
    // The allocator is made first and therefore destroyed last, after the owned objects that might
    // still use it.
    m_malloc = &Own<SimMalloc>();
    m_scriptManager = &Own<SimScriptMan>();
    m_nullService = &Own<SimNullService>();
    InstallStandardServices(*this);
}

SimHost::~SimHost() {
    // Kept transient objects go while the host-owned ones still exist. Those are then popped one
    // by one from the back, since a vector's own destructor does not promise reverse order.
    m_keptReleased.clear();
    while (!m_owned.empty()) m_owned.pop_back();
    // A host made later may have become current and must stay so. Destroying that later host
    // leaves none current, even if an earlier one is alive.
    if (g_current == this) g_current = nullptr;
}

SimHost* SimHost::Current() { return g_current; }

void SimHost::KeepReleased(std::unique_ptr<SimObjectBase> object) {
    // This runs inside the object's own Release. The object joins at the back and the 257th
    // arrival deletes the front one, so the object still executing is not the one deleted.
    m_keptReleased.push_back(std::move(object));
    if (m_keptReleased.size() > kKeptReleased) m_keptReleased.pop_front();
}

bool SimHost::GivenFreedText(const char* iface, const char* operation, std::initializer_list<const char*> texts) {
    // The cast holds because the constructor sets m_malloc to a SimMalloc and nothing else assigns
    // it.
    auto* allocator = static_cast<SimMalloc*>(m_malloc);
    for (const char* text : texts) {
        SimMalloc::FreedBlock* block = allocator->FreedBlockHolding(text);
        if (block == nullptr) continue;
        // Only the record is limited to once per block; each later use is still refused. The first
        // freed text ends the search, so others in the same call are not recorded by it.
        if (!block->reported) {
            block->reported = true;
            const std::string call = std::string(iface) + "::" + operation;
            const std::string handedOut = Ledger::Describe(block->handedOut);
            const std::string freed = Ledger::DescribeDelivery(block->freedAt.delivery);
            TimelineEvent event;
            event.kind = "freed-text-used";
            event.object = ledger.Delivery().object;
            event.text = call;
            event.args = {handedOut, freed};
            timeline.Add(std::move(event));
            ledger.AddProblem(call + " given a text " + Ledger::DescribeDelivery(ledger.Delivery()) +
                              " that the module had freed (the text came " + handedOut + " and was freed " + freed +
                              "); the host refused the call");
        }
        return true;
    }
    return false;
}

void SimHost::RecordCallAfterRelease(const std::string& call, const LedgerOrigin& releasedAt) {
    std::string released = Ledger::DescribeDelivery(releasedAt.delivery);
    // Without an operation the release is described by its delivery alone. This method records on
    // every call; CalledAfterRelease is what limits it to once per release.
    if (releasedAt.operation != nullptr) {
        released += std::string(" (in ") + (releasedAt.iface != nullptr ? releasedAt.iface : "?") +
                    "::" + releasedAt.operation + ")";
    }
    TimelineEvent event;
    event.kind = "called-after-release";
    event.object = ledger.Delivery().object;
    event.text = call;
    event.args = {released};
    timeline.Add(std::move(event));
    ledger.AddProblem(call + " called " + Ledger::DescribeDelivery(ledger.Delivery()) +
                      " after the module released its last reference to it (released " + released +
                      "); the host refused the call");
}

int SimHost::MonitorPrintf(const char* format, ...) {
    char line[2048];
    va_list args;
    va_start(args, format);
    // A longer line is cut to 2047 characters, but `length` is the full one: a 3000-character line
    // is stored cut and still returns 3000. With no current host the text is dropped and the
    // length returned all the same.
    const int length = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (g_current != nullptr) {
        TimelineEvent event;
        event.kind = "monitor";
        event.text = line;
        // The module's exception report names the class and object but not
        // the message; the host knows which delivery the handler served.
        const LedgerDelivery& delivery = g_current->ledger.Delivery();
        if (delivery.what == LedgerDelivery::What::Message && delivery.name != nullptr &&
            std::strstr(line, (std::string(": ") + kExceptionCaughtPrefix).c_str()) != nullptr) {
            event.object = delivery.object;
            event.args.push_back(*delivery.name);
        }
        g_current->timeline.Add(std::move(event));
    }
    return length;
}

// Ignores the fault switches and adds no reference, so Service() and Manager() reach an object
// even while the module is told it is missing.
IUnknown* SimHost::Find(const std::map<GUID, Entry, GuidLess>& table, const GUID& iid) {
    auto found = table.find(iid);
    return found == table.end() ? nullptr : found->second.object;
}

void SimHost::NoteOnce(std::vector<std::string>& names, const char* name) {
    for (const std::string& known : names) {
        if (known == name) return;
    }
    names.push_back(name);
}

bool SimHost::KnowsInterface(const std::string& name) const {
    // IStringProperty is in neither table, so it needs its own test.
    if (name == IStringProperty::kName) return true;
    for (const auto* table : {&m_services, &m_managers}) {
        for (const auto& entry : *table) {
            if (name == entry.second.name) return true;
        }
    }
    return false;
}

IUnknown* SimHost::LookupService(const GUID& iid) {
    Ledger::OperationScope operation(ledger, "IScriptMan", "GetService");
    // A new service asked for: a flavor answer held back was not used in a
    // link query right after it.
    timeline.FlushHeld();
    auto found = m_services.find(iid);
    if (found != m_services.end() && !faults.IsMissing(found->second.name)) {
        NoteOnce(m_obtained, found->second.name);
        found->second.object->AddRef();
        return found->second.object;
    }
    // Only an installed service that is switched off counts as refused; an unknown id is not
    // noted. Either way the caller gets a referenced object, the twin if there is one, not null.
    if (found != m_services.end()) NoteOnce(m_refused, found->second.name);
    auto twin = m_nullTwins.find(iid);
    IUnknown* answer = twin != m_nullTwins.end() ? twin->second.object : m_nullService;
    answer->AddRef();
    return answer;
}

tResult SimHost::QueryManager(const GUID& iid, void** out) {
    timeline.FlushHeld();  // as in LookupService
    auto found = m_managers.find(iid);
    if (found == m_managers.end()) return kE_NOINTERFACE;
    if (faults.IsMissing(found->second.name)) {
        NoteOnce(m_refused, found->second.name);
        return kE_NOINTERFACE;
    }
    NoteOnce(m_obtained, found->second.name);
    found->second.object->AddRef();
    *out = found->second.object;
    return kS_OK;
}

char* SimHost::AllocText(const std::string& text) {
    // The extra byte is for the NUL: a 5-character text asks for 6 bytes. The request goes through
    // Alloc, so it advances the count that failAllocAt is compared with.
    char* copy = static_cast<char*>(m_malloc->Alloc(static_cast<uint32_t>(text.size() + 1)));
    if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

}  // namespace sim
