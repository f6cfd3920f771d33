// sim::Message: a message record as the host builds it for delivery, with
// the texts it points at kept alive beside it. Host data bytes are zero.
//
// Kinds: a plain message (only the common part), "Sim" (with `starting`)
// and "ScriptPtrQuery" (with the queried class and the result slot). The
// record returned by Record() points into this object: it is valid until the
// Message is changed, moved or destroyed.
#ifndef BRACKLE_SIM_MESSAGE_H
#define BRACKLE_SIM_MESSAGE_H

#include <string>
#include <vector>

#include "host/records.h"

namespace sim {

class Message {
public:
    // A message named `name`. A name that is "Sim" or "ScriptPtrQuery" in
    // any case gets that kind's record, with its fields zero (an ending
    // simulation; a query for no class).
    Message(std::string name, int from, int to);
    // "Sim": the simulation starts (`starting` true) or ends.
    static Message Sim(bool starting, int to, int from = 0);
    // "ScriptPtrQuery" for `className`; the answering script's address
    // lands in *result. REQUIRES: `result` outlives the delivery.
    static Message ScriptPtrQuery(std::string className, void** result, int to, int from = 0);

    const std::string& Name() const { return m_name; }
    int Sender() const { return m_sender; }
    int Recipient() const { return m_recipient; }
    void SetRecipient(int to) { m_recipient = to; }
    // For "Sim" messages: whether the simulation starts.
    bool Starting() const { return m_starting; }
    bool IsSim() const { return m_kind == Kind::Sim; }
    void SetStarting(bool starting) { m_starting = starting; }

    // The data a mission gave the message, each value as the host describes
    // data on the timeline ("" for one left absent; empty: no data). The
    // module's records have no field for them, so they go to the timeline
    // only.
    const std::vector<std::string>& DataShown() const { return m_dataShown; }
    void SetDataShown(std::vector<std::string> shown) { m_dataShown = std::move(shown); }

    // The record to hand to IScript::ReceiveMessage.
    sScrMsg* Record();

private:
    enum class Kind { Plain, Sim, PtrQuery };

    Kind m_kind = Kind::Plain;
    std::string m_name;
    int m_sender = 0;
    int m_recipient = 0;
    bool m_starting = false;
    std::string m_queryClass;
    void** m_queryResult = nullptr;
    std::vector<std::string> m_dataShown;
    union Records {
        sScrMsg plain;
        sSimMsg sim;
        sScriptPtrQueryMsg query;
    } m_records{};
};

}  // namespace sim

#endif
