// The host's fixed numbers as the module and the simulated host both see
// them: every operation the module calls sits at the position the host
// expects, every interface answers to the host's id and name, and the
// ancestor queries and the cache's listeners use the host's kinds and
// masks. Both sides compile the same headers, so a wrong value there would
// agree with itself; these tables are written out from the host's own
// documentation instead, and a typo on either side fails.
//
// Positions are read out of a pointer to the virtual member (the
// compiler's ABI stores 1 + the slot's byte offset for a virtual).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/link_query.h"
#include "host/module_entry.h"
#include "host/monitor_texts.h"
#include "host/records.h"
#include "host/types.h"
#include "host/malloc_iface.h"
#include "host/managers/contain_sys.h"
#include "host/managers/link_manager.h"
#include "host/managers/property_manager.h"
#include "host/managers/sim_manager.h"
#include "host/managers/trait_manager.h"
#include "host/script_ifaces.h"
#include "host/script_man.h"
#include "host/services/dark_ui_srv.h"
#include "host/services/data_srv.h"
#include "host/services/debug_srv.h"
#include "host/services/link_srv.h"
#include "host/services/link_tools_srv.h"
#include "host/services/object_srv.h"
#include "host/services/property_srv.h"
#include "host/services/quest_srv.h"
#include "lib/notes/param_cache.h"
#include "lib/text/text_output.h"
#include "module/class_table_check.h"

namespace {

// Turns a pointer to a virtual member into its one-based place in the class's table of virtuals,
// without an object and without calling anything. With 4-byte pointers, IUnknown::Release has byte
// offset 8 and is stored as 9, and (9 - 1) / 4 + 1 gives 3. The member must not be overloaded, or
// the template arguments can't be deduced.
template <class Class, class Member>
int PositionOf(Member Class::*operation) {
    // Mirrors the two machine words of a member function pointer in that ABI, so the order and
    // size of the fields matter.
    struct {
        uintptr_t pointer;
        // The correction to the object pointer for a call through a base. It plays no part in the
        // position, but the copy needs room for it.
        ptrdiff_t adjustment;
    } raw;
    // A compiler that stores these pointers in another size, as some do with a single word for
    // simple classes, stops the build here instead of giving false positions.
    static_assert(sizeof raw == sizeof operation, "pointer-to-member layout");
    // The language has no cast from a member pointer to an integer, so the bytes are copied out.
    std::memcpy(&raw, &operation, sizeof raw);
    // A virtual leaves remainder 1, because slot offsets are multiples of the pointer size and the
    // ABI adds 1. An ordinary function holds its aligned code address instead and fails here. The
    // expectation doesn't end the function, so the number returned after such a failure means
    // nothing.
    EXPECT_EQ(raw.pointer % sizeof(void*), 1u) << "not a virtual operation";
    // Takes the added 1 off, turns bytes into slots, then counts from one: the first slot is
    // stored as 1 and gives 0 + 1 = 1.
    return static_cast<int>((raw.pointer - 1) / sizeof(void*)) + 1;
}

// One row of the position table. PositionOf runs while the table is being built, so its own "not a
// virtual operation" failure appears before any row is compared.
struct Case {
    const char* operation;
    int actual;
    // Counted from 1 with the inherited operations included, to match PositionOf.
    int expected;
};

// The three IUnknown operations take places 1 to 3, so an interface's own begin at 4, as
// IScript::GetClassName does. Each row also pins how many virtuals stand ahead of it: one more
// declared before IPropertySrv::Set would move Set from 8 to 9, Add from 10 to 11 and Possessed
// from 13 to 14.
TEST(InterfacePositionsTest, OperationsSitWhereTheHostCallsThem) {
    const Case cases[] = {
        {"IUnknown::QueryInterface", PositionOf(&IUnknown::QueryInterface), 1},
        {"IUnknown::AddRef", PositionOf(&IUnknown::AddRef), 2},
        {"IUnknown::Release", PositionOf(&IUnknown::Release), 3},
        {"IScript::GetClassName", PositionOf(&IScript::GetClassName), 4},
        {"IScript::ReceiveMessage", PositionOf(&IScript::ReceiveMessage), 5},
        {"IScriptModule::GetName", PositionOf(&IScriptModule::GetName), 4},
        {"IScriptModule::GetFirstClass", PositionOf(&IScriptModule::GetFirstClass), 5},
        {"IScriptModule::GetNextClass", PositionOf(&IScriptModule::GetNextClass), 6},
        {"IScriptModule::EndClassIter", PositionOf(&IScriptModule::EndClassIter), 7},
        {"IScriptMan service lookup", PositionOf(&IScriptMan::GetService), 13},
        {"IScriptMan send", PositionOf(&IScriptMan::SendScriptMessage), 27},
        {"IScriptMan post", PositionOf(&IScriptMan::PostScriptMessage), 28},
        {"ISimManager listen", PositionOf(&ISimManager::Listen), 4},
        {"ISimManager stop listening", PositionOf(&ISimManager::Unlisten), 5},
        {"ISimManager state", PositionOf(&ISimManager::GetState), 10},
        {"IPropertyManager property by name", PositionOf(&IPropertyManager::GetPropertyNamed), 5},
        {"IStringProperty own-value test", PositionOf(&IStringProperty::IsSimplyRelevant), 11},
        {"IStringProperty listen", PositionOf(&IStringProperty::Listen), 14},
        {"IStringProperty stop listening", PositionOf(&IStringProperty::Unlisten), 15},
        {"IStringProperty own-value read", PositionOf(&IStringProperty::GetSimple), 22},
        {"ITraitManager ancestor query", PositionOf(&ITraitManager::Query), 20},
        {"IObjectQuery exhausted", PositionOf(&IObjectQuery::Done), 4},
        {"IObjectQuery current object", PositionOf(&IObjectQuery::Object), 5},
        {"IObjectQuery advance", PositionOf(&IObjectQuery::Next), 6},
        {"IQuestSrv set", PositionOf(&IQuestSrv::Set), 8},
        {"IQuestSrv get", PositionOf(&IQuestSrv::Get), 9},
        {"IQuestSrv exists", PositionOf(&IQuestSrv::Exists), 10},
        {"IDebugScrSrv print", PositionOf(&IDebugScrSrv::MPrint), 6},
        {"IDebugScrSrv command", PositionOf(&IDebugScrSrv::Command), 7},
        {"IPropertySrv get", PositionOf(&IPropertySrv::Get), 6},
        {"IPropertySrv set", PositionOf(&IPropertySrv::Set), 8},
        {"IPropertySrv add", PositionOf(&IPropertySrv::Add), 10},
        {"IPropertySrv has-property", PositionOf(&IPropertySrv::Possessed), 13},
        {"IObjectSrv exists", PositionOf(&IObjectSrv::Exists), 10},
        {"IObjectSrv named lookup", PositionOf(&IObjectSrv::Named), 13},
        {"IObjectSrv add metaproperty", PositionOf(&IObjectSrv::AddMetaProperty), 14},
        {"IObjectSrv remove metaproperty", PositionOf(&IObjectSrv::RemoveMetaProperty), 15},
        {"IObjectSrv has metaproperty", PositionOf(&IObjectSrv::HasMetaProperty), 16},
        {"IObjectSrv inheritance test", PositionOf(&IObjectSrv::InheritsFrom), 17},
        {"IObjectSrv relative lookup", PositionOf(&IObjectSrv::RelativeNamed), 24},
        {"ILinkSrv all-links query", PositionOf(&ILinkSrv::GetAll), 9},
        {"ILinkSrv single-link lookup", PositionOf(&ILinkSrv::GetOne), 10},
        {"ILinkSrv broadcast", PositionOf(&ILinkSrv::BroadcastOnAllLinks), 12},
        {"ILinkToolsSrv flavor by name", PositionOf(&ILinkToolsSrv::LinkKindNamed), 6},
        {"ILinkToolsSrv read link record", PositionOf(&ILinkToolsSrv::LinkGet), 8},
        {"ILinkToolsSrv read link data", PositionOf(&ILinkToolsSrv::LinkGetData), 9},
        {"ILinkQuery exhausted", PositionOf(&ILinkQuery::Done), 4},
        {"ILinkQuery current record", PositionOf(&ILinkQuery::Link), 5},
        {"ILinkQuery current id", PositionOf(&ILinkQuery::ID), 6},
        {"ILinkQuery current data", PositionOf(&ILinkQuery::Data), 7},
        {"ILinkQuery advance", PositionOf(&ILinkQuery::Next), 8},
        {"ILinkManager relation by name", PositionOf(&ILinkManager::GetRelationNamed), 5},
        {"ILinkManager add link", PositionOf(&ILinkManager::Add), 11},
        {"ILinkManager remove link", PositionOf(&ILinkManager::Remove), 12},
        {"ILinkManager read link record", PositionOf(&ILinkManager::Get), 13},
        {"IRelation link query", PositionOf(&IRelation::Query), 15},
        {"IRelation any links", PositionOf(&IRelation::AnyLinks), 19},
        {"IDataSrv string lookup", PositionOf(&IDataSrv::GetString), 6},
        {"IDataSrv random integer", PositionOf(&IDataSrv::RandInt), 9},
        {"IDarkUISrv text", PositionOf(&IDarkUISrv::TextMessage), 6},
        {"IDarkUISrv book", PositionOf(&IDarkUISrv::ReadBook), 7},
        {"IContainSys start iteration", PositionOf(&IContainSys::IterStart), 21},
        {"IContainSys next", PositionOf(&IContainSys::IterNext), 25},
        {"IContainSys end iteration", PositionOf(&IContainSys::IterEnd), 26},
        {"IMalloc Alloc", PositionOf(&IMalloc::Alloc), 4},
        {"IMalloc Free", PositionOf(&IMalloc::Free), 6},
    };
    // EXPECT rather than ASSERT, so one run lists every row that is off; a run of rows all off by
    // the same amount points to one operation too many or too few above them.
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.operation;
}

// The usual text form of an id, read from its 16 bytes as the host lays
// them out: a 32-bit, two 16-bit fields little-endian, then eight bytes.
std::string TextOf(const GUID& iid) {
    unsigned char b[sizeof(GUID)];
    std::memcpy(b, &iid, sizeof b);
    // Braces, four hyphens and 32 digits make 38 characters, and the closing zero makes 39, so 40
    // is enough.
    char text[40];
    // The descending indices undo the little-endian fields: IScript's second group lies in memory
    // as 50 7B and prints as 7B50. The bytes are unsigned so that each gives exactly two digits; a
    // signed byte of 0x80 or above would print eight. Letters come out in upper case, so the ids
    // in the table must be upper case too.
    std::snprintf(text, sizeof text, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[3],
                  b[2], b[1], b[0], b[5], b[4], b[7], b[6], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}

// Sets what this test writes out by hand beside what the interface's header declares. The row only
// points at the declared id, which has to outlive the table.
struct IdCase {
    const char* name;  // as a failed lookup reports it
    const char* text;  // the host's id
    const char* declaredName;
    const GUID* declaredId;
};

// Takes the declared name and id from the same interface type, so a row can't mix those of two
// interfaces. The values are placed by position and must keep the order of IdCase's fields.
template <class Iface>
IdCase Declared(const char* name, const char* text) {
    return {name, text, Iface::kName, Iface::kIid};
}

TEST(InterfaceIdsTest, EveryInterfaceAnswersToTheHostsIdAndName) {
    // The last row is written out in full because it isn't an interface with kName and kIid; its
    // name is the same literal twice, so only its id is really tested. Copy ids with care: those
    // of ISimManager and IContainSys differ by just one in each of the first three groups.
    const IdCase cases[] = {
        Declared<IUnknown>("IUnknown", "{00000000-0000-0000-C000-000000000046}"),
        Declared<IScriptModule>("IScriptModule", "{D40000D4-7B54-12A3-8348-00AA00A82B51}"),
        Declared<IScript>("IScript", "{D00000D0-7B50-129F-8348-00AA00A82B51}"),
        Declared<INullScriptService>("INullScriptService", "{F20000F2-7B72-12C1-8348-00AA00A82B51}"),
        Declared<IQuestSrv>("IQuestSrv", "{53000152-7BD2-1321-8348-00AA00A82B51}"),
        Declared<IDebugScrSrv>("IDebugScrSrv", "{D70000D7-7B57-12A6-8348-00AA00A82B51}"),
        Declared<IPropertySrv>("IPropertySrv", "{DA0000DA-7B5A-12A9-8348-00AA00A82B51}"),
        Declared<IObjectSrv>("IObjectSrv", "{DF0000DF-7B5F-12AE-8348-00AA00A82B51}"),
        Declared<ILinkSrv>("ILinkSrv", "{EE0000EE-7B6E-12BD-8348-00AA00A82B51}"),
        Declared<ILinkToolsSrv>("ILinkToolsSrv", "{EF0000EF-7B6F-12BE-8348-00AA00A82B51}"),
        Declared<IDataSrv>("IDataSrv", "{A10001A0-7C20-136F-8348-00AA00A82B51}"),
        Declared<IDarkUISrv>("IDarkUISrv", "{9F00019F-7C1F-136E-8348-00AA00A82B51}"),
        Declared<ISimManager>("ISimManager", "{49000149-7BC9-1318-8348-00AA00A82B51}"),
        Declared<ILinkManager>("ILinkManager", "{82000082-7B02-1251-8348-00AA00A82B51}"),
        Declared<ITraitManager>("ITraitManager", "{8F00008F-7B0F-125E-8348-00AA00A82B51}"),
        Declared<IPropertyManager>("IPropertyManager", "{78000078-7AF8-1247-8348-00AA00A82B51}"),
        Declared<IContainSys>("IContainSys", "{49000148-7BC8-1317-8348-00AA00A82B51}"),
        Declared<IStringProperty>("IStringProperty", "{59000159-7BD9-1328-8348-00AA00A82B51}"),
        // The cache's own id for its simulation listener.
        {"cParamCache::sm_iid", "{0BF2201C-12ED-445F-93D8-BC2F5C437889}", "cParamCache::sm_iid", &cParamCache::sm_iid},
    };
    for (const IdCase& c : cases) {
        EXPECT_EQ(TextOf(*c.declaredId), c.text) << c.name;
        // Both sides are C strings, so EXPECT_EQ would compare their addresses; the line above can
        // use it because TextOf returns a std::string.
        EXPECT_STREQ(c.declaredName, c.name);
    }
}

// Unsigned 32-bit values let masks with the top bit set and status codes share one table.
struct NumberCase {
    const char* what;
    uint32_t actual;
    uint32_t expected;
};

TEST(InterfaceIdsTest, QueryKindsAndListenerMasksAreTheHosts) {
    // The second query kind is the first with the top bit added: 0x80000000 + 1. The DesignNote
    // mask 5 is bits 4 and 1, so the ignored bit 8 lies outside it, while the simulation mask is
    // exactly the reset bit, 2.
    const NumberCase cases[] = {
        {"ancestor query of the parameter cache", kTraitQueryAncestors, 1},
        {"ancestor query of the link walks", kTraitQueryAllAncestors, 0x80000001u},
        {"simulation events the cache listens to", cParamCache::kSimInterests, 2},
        {"simulation event that empties the cache", cParamCache::kSimEventReset, 2},
        {"DesignNote events the cache listens to", cParamCache::kPropertyInterests, 5},
        {"DesignNote event bit the cache ignores", cParamCache::kPropertyIgnoredBit, 8},
    };
    for (const NumberCase& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
}

// The codes that cross the boundary, written out as the host defines them:
// a code declared with another value still compares equal to itself, so
// only a table of the host's own numbers catches it.
TEST(ProtocolConstantsTest, StatusCodesAndRecordCodesAreTheHosts) {
    // The status codes are cast because a negative constant can't initialise an unsigned field
    // inside braces. E_FAIL, -2147467259 when signed, becomes 0x80004005.
    const NumberCase cases[] = {
        {"S_OK", static_cast<uint32_t>(kS_OK), 0},
        {"E_NOINTERFACE", static_cast<uint32_t>(kE_NOINTERFACE), 0x80004002u},
        {"E_FAIL", static_cast<uint32_t>(kE_FAIL), 0x80004005u},
        // The two further COM codes the simulated host answers.
        {"S_FALSE", static_cast<uint32_t>(kS_FALSE), 1},
        {"E_NOTIMPL", static_cast<uint32_t>(kE_NOTIMPL), 0x80004001u},
        {"variant kind undefined", kMT_Undef, 0},
        {"variant kind integer", kMT_Int, 1},
        {"variant kind float", kMT_Float, 2},
        {"variant kind text", kMT_String, 3},
        {"variant kind vector", kMT_Vector, 4},
        {"variant kind boolean", kMT_Bool, 5},
        {"bytes of ScriptModuleInit's arguments", kScriptModuleInitArgumentBytes, 20},
        {"longest formatted text", kMaxFormattedText, 999},
        {"display time per word", kTextTimePerWord, 500},
    };
    // Two of these numbers show up in the helper tests: a formatted text of 1500 characters is cut
    // to 999, and at 500 per word the ten-word minimum gives 5000 ms and twelve words give 6000.
    for (const NumberCase& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
    // The casts in the table hide the sign, so it is tested on the constants themselves: declared
    // unsigned, they would pass every row above, yet a test for a code below zero would never
    // hold.
    EXPECT_TRUE(kE_NOINTERFACE < 0 && kE_FAIL < 0);  // failures are negative as signed 32-bit codes

    // Compared to the last character, including the space between the colon and the line break.
    EXPECT_STREQ(kExceptionCaughtPrefix, "Exception caught: \n");
    EXPECT_STREQ(kClassTableModuleName, "Brackle");
    EXPECT_STREQ(kClassTableBaseName, "CustomScript");
}

}  // namespace
