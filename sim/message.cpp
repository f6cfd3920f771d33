/*
 * Turns values held in a Message into the record a script receives. The constructor settles the
 * kind from the name, the two factories go through it and then set their extra fields, and
 * Record() refills one shared union from the current values on each call, so a later call
 * overwrites the record returned earlier.
 */
#include "sim/message.h"

#include <cassert>
#include <cstring>

#include "host/engine_text.h"

namespace sim {

namespace {

void FillCommon(sScrMsg& common, const std::string& name, int from, int to) {
    std::memset(&common, 0, sizeof common);
    common.sender = from;
    common.recipient = to;
    // Borrows the text: callers pass m_name, which must outlive the record.
    common.messageName = name.c_str();
}

}  // namespace

Message::Message(std::string name, int from, int to) : m_name(std::move(name)), m_sender(from), m_recipient(to) {
    // Tests m_name because `name` has been moved from; a name matching neither stays Plain.
    if (EqualNoCase(m_name, "Sim")) m_kind = Kind::Sim;
    if (EqualNoCase(m_name, "ScriptPtrQuery")) m_kind = Kind::PtrQuery;
}

Message Message::Sim(bool starting, int to, int from) {
    Message message("Sim", from, to);
    message.m_starting = starting;
    return message;
}

Message Message::ScriptPtrQuery(std::string className, void** result, int to, int from) {
    assert(result != nullptr);  // the answering script writes its address there
    Message message("ScriptPtrQuery", from, to);
    message.m_queryClass = std::move(className);
    message.m_queryResult = result;
    return message;
}

sScrMsg* Message::Record() {
    switch (m_kind) {
        case Kind::Sim:
            // Assigning the whole member makes it the union's active one before its fields are
            // filled.
            m_records.sim = sSimMsg{};
            FillCommon(m_records.sim.common, m_name, m_sender, m_recipient);
            m_records.sim.starting = m_starting ? 1 : 0;
            return &m_records.sim.common;
        case Kind::PtrQuery:
            m_records.query = sScriptPtrQueryMsg{};
            FillCommon(m_records.query.common, m_name, m_sender, m_recipient);
            m_records.query.queryClassName = m_queryClass.c_str();
            m_records.query.queryResult = m_queryResult;
            return &m_records.query.common;
        case Kind::Plain:
        default:
            m_records.plain = sScrMsg{};
            FillCommon(m_records.plain, m_name, m_sender, m_recipient);
            return &m_records.plain;
    }
}

}  // namespace sim
