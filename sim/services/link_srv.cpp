/*
 * Answers link questions from the world's own link list. Each method turns away a call made after
 * release, then passes the flavor through TakeUnknownFlavorAsEvery before any link is matched. The
 * two lookups leave the links as they are. A broadcast runs in three steps: gather the
 * destinations, record one event, then deliver.
 */
#include "sim/services/link_srv.h"

#include "sim/core_objects.h"
#include "sim/managers/link_query.h"
#include "sim/script_instances.h"

namespace sim {

linkset& BRK_CALL SimLinkSrv::GetAll(linkset& result, int flavor, int src, int dst) {
    if (CalledAfterRelease("GetAll")) return result;
    Ledger::OperationScope operation(Host().ledger, "ILinkSrv", "GetAll");
    TakeUnknownFlavorAsEvery(Host(), flavor);
    ILinkQuery* query = SimLinkQuery::Make(Host(), flavor, src, dst);
    // With no match the caller gets null and so has no pointer to release; the empty query is
    // therefore released here.
    if (static_cast<SimLinkQuery*>(query)->Empty()) {
        query->Release();
        query = nullptr;
    }
    result.query = query;
    return result;
}

tLinkId& BRK_CALL SimLinkSrv::GetOne(tLinkId& result, int flavor, int src, int dst) {
    if (CalledAfterRelease("GetOne")) {
        result = 0;
        return result;
    }
    TakeUnknownFlavorAsEvery(Host(), flavor);
    result = 0;
    for (const auto& link : Host().world.links) {
        if (World::LinkMatches(link, flavor, src, dst)) {
            result = link.id;
            break;
        }
    }
    return result;
}

int BRK_CALL SimLinkSrv::BroadcastOnAllLinks(const int& obj, const char* message, int flavor, const sMultiParm& data) {
    if (CalledAfterRelease("BroadcastOnAllLinks") || GivenFreedText("BroadcastOnAllLinks", {message, TextOf(data)}))
        return 0;
    TakeUnknownFlavorAsEvery(Host(), flavor);
    TimelineEvent event;
    event.kind = "broadcast";
    event.object = obj;
    // A std::string must not be built from null, so a null message goes out under the empty name.
    const std::string messageName = message != nullptr ? message : "";
    event.text = messageName;
    event.value = flavor;
    event.flavor = Host().world.FlavorName(flavor);
    event.args.push_back(DescribeData(data));
    // Destinations first: a receiving script may change the links.
    std::vector<int> receivers;
    for (const auto& link : Host().world.links) {
        if (!World::LinkMatches(link, flavor, obj, 0)) continue;
        event.args.push_back(std::to_string(link.dest));
        // One entry per link, not per object: two matching links to object 7 list it twice, giving
        // a count of 2 and, with script instances present, two deliveries.
        receivers.push_back(link.dest);
    }
    Host().timeline.Add(std::move(event));
    if (ScriptInstances* scripts = Host().Scripts()) {
        for (int receiver : receivers) {
            Message delivered(messageName, obj, receiver);
            scripts->Deliver(delivered);
        }
    }
    return static_cast<int>(receivers.size());
}

void InstallLinkSrv(SimHost& host) { host.InstallService<SimLinkSrv>(IID_ILinkScriptService); }

}  // namespace sim
