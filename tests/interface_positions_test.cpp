// Every host operation the module calls sits at the position the host
// expects. Reads the vtable slot out of a pointer to the virtual member
// (the compiler's ABI stores 1 + the slot's byte offset for a virtual).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "host/link_query.h"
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

namespace {

template <class Class, class Member>
int PositionOf(Member Class::*operation) {
    struct {
        uintptr_t pointer;
        ptrdiff_t adjustment;
    } raw;
    static_assert(sizeof raw == sizeof operation, "pointer-to-member layout");
    std::memcpy(&raw, &operation, sizeof raw);
    EXPECT_EQ(raw.pointer % sizeof(void*), 1u) << "not a virtual operation";
    return static_cast<int>((raw.pointer - 1) / sizeof(void*)) + 1;
}

struct Case {
    const char* operation;
    int actual;
    int expected;
};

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
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.operation;
}

}  // namespace
