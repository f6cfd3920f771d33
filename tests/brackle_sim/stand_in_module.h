// The host protocol's side of a stand-in script module for brackle-sim's
// tests (the leaky and the chain module): reference-counted script
// instances and a static module object over a class table. They stand for
// foreign modules, so they use none of Brackle's own framework; only the
// scripts' behaviour differs from one stand-in to the next. The one export,
// ScriptModuleInit, is stand_in_init.cpp's, built into every stand-in.
#ifndef BRACKLE_TESTS_BRACKLE_SIM_STAND_IN_MODULE_H
#define BRACKLE_TESTS_BRACKLE_SIM_STAND_IN_MODULE_H

#include <cstdint>

#include "host/script_ifaces.h"

struct IMalloc;
struct IScriptMan;

namespace stand_in {

// The host's script manager and allocator, as ScriptModuleInit received
// them; null before it ran.
extern IScriptMan* g_host;
extern IMalloc* g_allocator;

// The module object ScriptModuleInit hands out: each stand-in defines it.
IScriptModule& Module();

// A script instance as the host protocol counts it: made without a
// reference, given its first by the factory (WithFirstReference), destroyed
// by the Release that brings its count to 0. REQUIRES: made with new.
class CountedScript : public IScript {
public:
    virtual ~CountedScript() = default;
    tResult BRK_CALL QueryInterface(const GUID&, void**) override { return kE_NOINTERFACE; }
    tRefCount BRK_CALL AddRef() override { return static_cast<tRefCount>(++m_count); }
    tRefCount BRK_CALL Release() override {
        if (--m_count > 0) return static_cast<tRefCount>(m_count);
        delete this;
        return 0;
    }

private:
    int m_count = 0;
};

// What a factory hands the host: `made` with one reference, or null when
// it could not be made.
inline IScript* WithFirstReference(CountedScript* made) {
    if (made != nullptr) made->AddRef();
    return made;
}

// The module object: static for the library's life, so its count is not
// kept. The class walk keeps its place in the module (the host's iterator
// is the host's), so there is one walk at a time.
// REQUIRES: `classes` holds `count` rows and outlives the module.
class TableModule : public IScriptModule {
public:
    TableModule(const char* name, const sScrClassEntry* classes, uint32_t count)
        : m_name(name), m_classes(classes), m_count(count) {}
    tResult BRK_CALL QueryInterface(const GUID&, void**) override { return kE_NOINTERFACE; }
    tRefCount BRK_CALL AddRef() override { return 1; }
    tRefCount BRK_CALL Release() override { return 0; }
    const char* BRK_CALL GetName() override { return m_name; }
    const sScrClassEntry* BRK_CALL GetFirstClass(tScrIter*) override {
        m_next = 0;
        return Row();
    }
    const sScrClassEntry* BRK_CALL GetNextClass(tScrIter*) override {
        if (m_next < m_count) ++m_next;
        return Row();
    }
    void BRK_CALL EndClassIter(tScrIter*) override {}

private:
    const sScrClassEntry* Row() const { return m_next < m_count ? &m_classes[m_next] : nullptr; }

    const char* m_name;
    const sScrClassEntry* m_classes;
    uint32_t m_count;
    uint32_t m_next = 0;
};

}  // namespace stand_in

#endif
