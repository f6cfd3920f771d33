// cScript: the base of every script class. One instance serves one object of
// the host's world and implements IScript for it.
//
// Ownership: the instance owns its copy of the class name and its handler
// table; it is created by its class's factory with no reference, lives while
// the host holds references, and destroys itself when Release brings the
// count to 0. Message names given to RegisterMessageHandler are kept, not
// copied, and must outlive their registration.
//
// Handlers may change the table and the count while a message is being
// dispatched to them: a dispatch calls the handlers as they stood when it
// began, less any removed before their turn (one added meanwhile first
// runs for the next message), and a Release that drops the last reference
// during a dispatch destroys the instance when the dispatch has ended.
//
// Promises: ReceiveMessage lets no exception reach the host; every report
// goes to the host's monitor (when the monitor function is set) as one line
// "<class> #<object>: <prefix><detail>\n". Dispatching a message allocates
// nothing and looks names up at most twice. Host thread only; no locks.
#ifndef BRACKLE_SCRIPT_SCRIPT_H
#define BRACKLE_SCRIPT_SCRIPT_H

#include <cstdint>
#include <memory>

#include "host/records.h"
#include "host/script_ifaces.h"
#include "script/handler_table.h"

class cScript : public IScript {
public:
    // An instance named "cScript" serving no object.
    cScript();
    // Copies `className` (null or a failed copy: the instance calls itself
    // "cScript") and serves `objectId`. No reference is held afterwards.
    cScript(const char* className, int objectId);

    // IScript.
    // S_OK with a reference for IID_IUnknown and IID_IScript; otherwise
    // E_NOINTERFACE and `out` untouched. REQUIRES: `out` is a valid place.
    tResult BRK_CALL QueryInterface(const GUID& iid, void** out) override;
    // The count after the call.
    tRefCount BRK_CALL AddRef() override;
    // The count after the call; reaching 0 destroys the instance (and
    // returns 0): at once, or, when a handler of the instance is running,
    // as the outermost ReceiveMessage or DispatchMessage returns (unless a
    // reference was taken again meanwhile). At 0 already, does nothing and
    // returns 0.
    tRefCount BRK_CALL Release() override;
    // The class name, or "cScript" when the instance has none.
    const char* BRK_CALL GetClassName() override;
    // Dispatches the message, then for "Sim" (any case) sets simRunning from
    // its `starting` field and answers 0. An exception escaping a handler is
    // reported ("Exception caught: \n" and its description) and answered
    // with 1; simRunning is then left alone. Never throws.
    // REQUIRES: `msg` points at a message record of the kind its name says
    // (a "Sim" message is an sSimMsg).
    long BRK_CALL ReceiveMessage(sScrMsg* msg, sMultiParm* reply, eScrTraceAction trace) override;

    virtual ~cScript();
    // The instance's own address.
    virtual cScript* GetThisPointer() { return this; }
    // Sets the instance up after construction: registers the
    // "ScriptPtrQuery" handler and reads whether the simulation runs from
    // the sim manager. Throws no_interface("ISimManager") when the host has
    // none (the handler stays registered, simRunning stays false). A derived
    // class's version calls this one first. REQUIRES: g_pScriptManager set.
    virtual void InitScriptData();

    // Adds `handler` at the front of the list for `name` (null: every
    // message). Registering a handler already in that list changes nothing
    // and writes "Message handler already registered: <name>". Returns 1
    // when the handler is registered afterwards, 0 (with "Failed to register
    // message: <name>" on the monitor) when memory ran out.
    // REQUIRES: `name` is null or outlives the registration.
    int RegisterMessageHandler(const char* name, tScrMsgHandler handler);
    // Removes `handler` from the list for `name` (null: every message);
    // a name or handler that is not there is not an error. Returns 1.
    int UnregisterMessageHandler(const char* name, tScrMsgHandler handler);

    // Calls the handlers of the message's name, most recent first, then the
    // catch-all handlers (each once: a message with an empty or null name
    // has only the catch-all handlers); the first that answers 0 ends the
    // dispatch with 0.
    // Otherwise returns the last handler's answer, or 1 when none ran.
    // Exceptions from handlers pass to the caller.
    // The handlers called are those registered when the call began, less
    // any unregistered before their turn: a handler may register or
    // unregister any handler (its own, another's, the catch-all's) and may
    // deliver further messages to the instance. Allocates nothing.
    // REQUIRES: `msg` non-null; the instance alive when the call begins
    // (a handler's Release of the last reference is safe: see Release).
    long DispatchMessage(sScrMsg* msg, sMultiParm* reply, eScrTraceAction trace);

    // The built-in "ScriptPtrQuery" handler: when the queried class name
    // equals this instance's class name without regard to case, stores
    // GetThisPointer() in the query's result slot and answers 0; else 1.
    long ScriptPtrQuery(sScrMsg* msg, sMultiParm* reply, eScrTraceAction trace);

    // Writes one monitor line "<class> #<object>: <prefix><detail>\n" when
    // the host's monitor function is set. Null texts are written as "".
    void DebugString(const char* prefix, const char* detail);

    int ObjectId() const { return m_objectId; }
    bool SimRunning() const { return m_simRunning; }

    // How many layers of set-up ran: cScript::InitScriptData counts 1, and
    // each layer above it that keeps the contract (its InitScriptData runs
    // its base's first) counts one more. The factory compares this with the
    // depth of the class it made, so a script class whose InitScriptData
    // forgot its base's is reported instead of silently half set up.
    int SetUpLayersRan() const { return m_setUpLayers; }

    cScript(const cScript&) = delete;
    cScript& operator=(const cScript&) = delete;

protected:
    // Called by a layer's InitScriptData right after its base's has run.
    void CountSetUpLayer() { ++m_setUpLayers; }

private:
    // Holds a dispatch open on the handler table for its life; the
    // outermost one to close carries out a destruction that Release had to
    // put off (which ends the instance: nothing of it may be touched after).
    class DispatchScope {
    public:
        explicit DispatchScope(cScript& script) noexcept
            : m_script(script), m_upTo(script.m_handlerTable.OpenDispatch()) {}
        ~DispatchScope() { m_script.CloseDispatch(); }
        cHandlerTable::tSerial UpTo() const { return m_upTo; }
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;

    private:
        cScript& m_script;
        cHandlerTable::tSerial m_upTo;
    };
    // Closes one dispatch; after the outermost, destroys the instance when
    // its last reference went while the dispatch was open.
    void CloseDispatch() noexcept {
        m_handlerTable.CloseDispatch();
        if (m_destroyWhenClosed && !m_handlerTable.DispatchOpen()) DestroyPutOff();
    }
    // The destruction Release put off. Nothing of the instance may be
    // touched after it.
    void DestroyPutOff() noexcept;
    // DispatchMessage within a dispatch already open, bound by `upTo`.
    long DispatchWithin(cHandlerTable::tSerial upTo, sScrMsg* msg, sMultiParm* reply, eScrTraceAction trace);

    int32_t m_refCount = 0;
    std::unique_ptr<char[]> m_className;
    int32_t m_objectId = 0;
    bool m_simRunning = false;
    bool m_destroyWhenClosed = false;  // the last reference went during a dispatch
    int m_setUpLayers = 0;
    cHandlerTable m_handlerTable;
};

#endif
