// A stand-in script module for brackle-sim's message chains. Its scripts
// talk to each other only through the host, as the module's library does
// (the script manager's send and post, the link service's broadcast):
//  - "Lever": on "Pull" sends "TurnOn" to object self+1 (and frees the text
//    reply it gets back), posts "Closed" to self+1, and broadcasts "Ping"
//    along all its links;
//  - "Door": answers "TurnOn" with result 0 and the text reply "opened",
//    anything else with result 1 and no reply;
//  - "Echo": on "Echo" sends "Echo" to itself (a loop of nested sends);
//  - "Ticker": on "Tick" posts "Tick" to itself (a loop of posts);
//  - "Writer": on "Write" writes its own design note "state=written",
//    removes its first link and links itself, with the same flavor, to the
//    object after that link's destination (what brackle-sim shows of a
//    script's writes).
// Every reference and host allocation is given back, so the ledger balances.
#include <cstring>
#include <new>

#include "host/host_globals.h"
#include "host/malloc_iface.h"
#include "host/records.h"
#include "host/script_ifaces.h"
#include "host/script_man.h"
#include "host/managers/link_manager.h"
#include "host/services/link_srv.h"
#include "host/services/property_srv.h"
#include "tests/brackle_sim/stand_in_module.h"

namespace {

using stand_in::g_allocator;
using stand_in::g_host;

sMultiParm Empty() {
    sMultiParm data{};
    data.type = kMT_Undef;
    return data;
}

void FreeReply(sMultiParm& reply) {
    if ((reply.type == kMT_String || reply.type == kMT_Vector) && reply.psz != nullptr) g_allocator->Free(reply.psz);
    reply = Empty();
}

class ChainScript : public stand_in::CountedScript {
public:
    ChainScript(const char* className, int object) : m_className(className), m_object(object) {}
    const char* BRK_CALL GetClassName() override { return m_className; }
    long BRK_CALL ReceiveMessage(sScrMsg* message, sMultiParm* reply, eScrTraceAction) override {
        return Handle(message->messageName, *reply);
    }

protected:
    virtual long Handle(const char* name, sMultiParm& reply) = 0;

    void Send(int to, const char* name) {
        sMultiParm reply = Empty();
        const sMultiParm none = Empty();
        g_host->SendScriptMessage(reply, m_object, to, name, none, none, none);
        FreeReply(reply);
    }
    void Post(int to, const char* name) {
        const sMultiParm none = Empty();
        g_host->PostScriptMessage(m_object, to, name, none, none, none);
    }
    void Broadcast(const char* name) {
        IUnknown* service = g_host->GetService(&IID_ILinkScriptService);
        sMultiParm data = Empty();
        data.type = kMT_Int;
        data.i = 7;
        static_cast<ILinkSrv*>(service)->BroadcastOnAllLinks(m_object, name, 0, data);
        service->Release();
    }

    const char* m_className;
    int m_object;
};

class Lever : public ChainScript {
public:
    using ChainScript::ChainScript;

private:
    long Handle(const char* name, sMultiParm&) override {
        if (std::strcmp(name, "Pull") != 0) return 0;
        Send(m_object + 1, "TurnOn");
        Post(m_object + 1, "Closed");
        Broadcast("Ping");
        return 0;
    }
};

class Door : public ChainScript {
public:
    using ChainScript::ChainScript;

private:
    long Handle(const char* name, sMultiParm& reply) override {
        if (std::strcmp(name, "TurnOn") != 0) return 1;
        static const char kOpened[] = "opened";
        reply.psz = static_cast<char*>(g_allocator->Alloc(sizeof kOpened));
        if (reply.psz != nullptr) {
            std::memcpy(reply.psz, kOpened, sizeof kOpened);
            reply.type = kMT_String;
        }
        return 0;
    }
};

class Echo : public ChainScript {
public:
    using ChainScript::ChainScript;

private:
    long Handle(const char* name, sMultiParm&) override {
        if (std::strcmp(name, "Echo") == 0) Send(m_object, "Echo");
        return 0;
    }
};

class Ticker : public ChainScript {
public:
    using ChainScript::ChainScript;

private:
    long Handle(const char* name, sMultiParm&) override {
        if (std::strcmp(name, "Tick") == 0) Post(m_object, "Tick");
        return 0;
    }
};

class Writer : public ChainScript {
public:
    using ChainScript::ChainScript;

private:
    long Handle(const char* name, sMultiParm&) override {
        if (std::strcmp(name, "Write") != 0) return 0;
        IUnknown* service = g_host->GetService(&IID_IPropertyScriptService);
        sMultiParm note = Empty();
        static char kNote[] = "state=written";
        note.type = kMT_String;
        note.psz = kNote;
        static_cast<IPropertySrv*>(service)->Set(m_object, "DesignNote", note);
        service->Release();

        service = g_host->GetService(&IID_ILinkScriptService);
        tLinkId first = 0;
        static_cast<ILinkSrv*>(service)->GetOne(first, 0, m_object, 0);
        service->Release();
        ILinkManager* links = nullptr;
        if (first == 0 || g_host->QueryInterface(IID_ILinkManager, reinterpret_cast<void**>(&links)) != kS_OK) return 1;
        sLink link{};
        if (links->Get(first, &link) != 0 && links->Remove(first) == kS_OK) {
            links->Add(m_object, link.destObj + 1, link.kind, nullptr);
        }
        links->Release();
        return 0;
    }
};

template <class Script>
IScript* BRK_CALLBACK Make(const char* className, int object) {
    return stand_in::WithFirstReference(new (std::nothrow) Script(className, object));
}

const sScrClassEntry kClasses[] = {
    {"Chain", "Lever", "CustomScript", &Make<Lever>},   {"Chain", "Door", "CustomScript", &Make<Door>},
    {"Chain", "Echo", "CustomScript", &Make<Echo>},     {"Chain", "Ticker", "CustomScript", &Make<Ticker>},
    {"Chain", "Writer", "CustomScript", &Make<Writer>},
};
constexpr uint32_t kClassCount = sizeof kClasses / sizeof kClasses[0];

stand_in::TableModule g_module("Chain", kClasses, kClassCount);

}  // namespace

IScriptModule& stand_in::Module() { return g_module; }
