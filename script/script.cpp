#include "script/script.h"

#include <cassert>
#include <cstring>
#include <exception>
#include <new>

#include "host/host_globals.h"
#include "host/managers/sim_manager.h"
#include "host/monitor_texts.h"
#include "host/service_access.h"
#include "host/engine_text.h"

namespace {

// The sim manager's state bits that mean "running".
constexpr uint32_t kSimRunningMask = 0x9;

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

cScript::cScript() = default;

cScript::cScript(const char* className, int objectId) : m_objectId(objectId) {
    if (className != nullptr) {
        // The size includes the terminating zero, so the memcpy below copies it too: "Door" takes
        // 5 bytes.
        const std::size_t size = std::strlen(className) + 1;
        m_className.reset(new (std::nothrow) char[size]);
        if (m_className) std::memcpy(m_className.get(), className, size);
    }
}

cScript::~cScript() = default;

tResult BRK_CALL cScript::QueryInterface(const GUID& iid, void** out) {
    assert(out != nullptr);
    if (iid != IID_IUnknown && iid != IID_IScript) return kE_NOINTERFACE;
    *out = static_cast<IScript*>(this);
    AddRef();
    return kS_OK;
}

tRefCount BRK_CALL cScript::AddRef() { return static_cast<tRefCount>(++m_refCount); }

tRefCount BRK_CALL cScript::Release() {
    if (m_refCount == 0) return 0;
    if (--m_refCount == 0) {
        if (m_handlerTable.DispatchOpen()) {
            // A handler is running on this instance: the dispatch walking
            // the table ends it as it returns.
            m_destroyWhenClosed = true;
            return 0;
        }
        delete this;  // the host protocol: the last reference destroys the instance
        return 0;
    }
    return static_cast<tRefCount>(m_refCount);
}

const char* BRK_CALL cScript::GetClassName() { return m_className ? m_className.get() : "cScript"; }

long BRK_CALL cScript::ReceiveMessage(sScrMsg* msg, sMultiParm* reply, eScrTraceAction trace) {
    // Open around the whole delivery: a handler that dropped the last
    // reference leaves the instance alive for the report and the "Sim" flag.
    const DispatchScope scope(*this);
    long result;
    try {
        result = DispatchWithin(scope.UpTo(), msg, reply, trace);
    } catch (const std::exception& failure) {
        DebugString(kExceptionCaughtPrefix, failure.what());
        return 1;
    } catch (...) {
        // Nothing the module raises lands here, but nothing may cross into
        // the host either.
        DebugString(kExceptionCaughtPrefix, "unknown exception");
        return 1;
    }
    if (msg->messageName != nullptr && StrEqualNoCase(msg->messageName, "Sim")) {
        m_simRunning = SimMessageStarting(msg);
        result = 0;
    }
    return result;
}

void cScript::DestroyPutOff() noexcept {
    m_destroyWhenClosed = false;
    if (m_refCount == 0) delete this;  // unless a reference was taken again meanwhile
}

void cScript::InitScriptData() {
    CountSetUpLayer();
    RegisterMessageHandler("ScriptPtrQuery", &cScript::ScriptPtrQuery);
    cComRef<ISimManager> simManager = QueryManager<ISimManager>();
    // The mask is binary 1001, so either bit is enough: state 0x8 gives true, while 0x6 gives
    // false.
    m_simRunning = (simManager->GetState() & kSimRunningMask) != 0;
}

int cScript::RegisterMessageHandler(const char* name, tScrMsgHandler handler) {
    // Null becomes the catch-all key. The table keeps this pointer, which is fine for the literal
    // "" because it lives as long as the program.
    const char* key = OrEmpty(name);
    try {
        if (!m_handlerTable.Add(key, handler)) DebugString("Message handler already registered: ", key);
    } catch (const std::exception&) {
        DebugString("Failed to register message: ", key);
        return 0;
    }
    return 1;
}

int cScript::UnregisterMessageHandler(const char* name, tScrMsgHandler handler) {
    // Removal only shrinks the table or marks a row, so it cannot fail.
    m_handlerTable.Remove(OrEmpty(name), handler);
    return 1;
}

long cScript::DispatchMessage(sScrMsg* msg, sMultiParm* reply, eScrTraceAction trace) {
    const DispatchScope scope(*this);
    return DispatchWithin(scope.UpTo(), msg, reply, trace);
}

long cScript::DispatchWithin(cHandlerTable::tSerial upTo, sScrMsg* msg, sMultiParm* reply, eScrTraceAction trace) {
    assert(msg != nullptr);
    // Both walks are bound by the table as the dispatch found it, so a
    // catch-all handler that a named handler added waits for the next one.
    long result = 1;
    tScrMsgHandler handler;
    // The empty name's own key is the catch-all key: looking it up here too
    // would run the catch-all handlers twice.
    if (msg->messageName != nullptr && msg->messageName[0] != '\0') {
        cHandlerTable::tWalk named = m_handlerTable.Walk(msg->messageName, upTo);
        while (m_handlerTable.Next(named, &handler)) {
            result = (this->*handler)(msg, reply, trace);
            if (result == 0) return 0;
        }
    }
    cHandlerTable::tWalk every = m_handlerTable.Walk("", upTo);
    while (m_handlerTable.Next(every, &handler)) {
        result = (this->*handler)(msg, reply, trace);
        if (result == 0) return 0;
    }
    return result;
}

long cScript::ScriptPtrQuery(sScrMsg* msg, sMultiParm*, eScrTraceAction) {
    const auto* query = reinterpret_cast<const sScriptPtrQueryMsg*>(msg);
    if (query->queryClassName == nullptr || !StrEqualNoCase(query->queryClassName, GetClassName())) return 1;
    // A matching query without a result slot is still answered 0, which ends the dispatch.
    if (query->queryResult != nullptr) *query->queryResult = GetThisPointer();
    return 0;
}

void cScript::DebugString(const char* prefix, const char* detail) {
    if (g_pfnMPrintf == nullptr) return;
    g_pfnMPrintf("%s #%d: %s%s\n", GetClassName(), static_cast<int>(m_objectId), OrEmpty(prefix), OrEmpty(detail));
}
