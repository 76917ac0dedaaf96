/*
 * Reports the network state from a replaceable source kept per engine, or from the machine's
 * interfaces when none is set. FromInterfaces scans all addresses first and decides afterwards, so
 * the order of the list does not matter.
 */
#include "engine/net/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <string_view>

#include "engine/core/Engine.h"

namespace engine {

namespace {
struct ReachabilityState {
  Reachability::Source source;
};

// Matches by prefix: "wwan0" is a carrier name, "wlan0" is not.
bool IsCarrierName(std::string_view name) {
  for (std::string_view prefix : {"wwan", "ppp", "rmnet", "wwp"})
    if (name.substr(0, prefix.size()) == prefix) return true;
  return false;
}
}  // namespace

NetworkReachability Reachability::Current() {
  auto& state = Engine::Current().Service<ReachabilityState>();
  return state.source ? state.source() : FromInterfaces();
}

void Reachability::SetSource(Source source) { Engine::Current().Service<ReachabilityState>().source = std::move(source); }

NetworkReachability Reachability::FromInterfaces(bool countLoopback) {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  bool local = false;
  bool carrier = false;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    // getifaddrs may list entries without an address, so the pointer is tested before its family
    // is read.
    if (!a->ifa_addr || !(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING)) continue;
    int family = a->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    if (a->ifa_flags & IFF_LOOPBACK) {
      local = local || countLoopback;
      continue;
    }
    if (IsCarrierName(a->ifa_name ? a->ifa_name : "")) carrier = true;
    else local = true;
  }
  freeifaddrs(list);
  // A local network wins when both kinds are up.
  if (local) return NetworkReachability::ReachableViaLocalAreaNetwork;
  if (carrier) return NetworkReachability::ReachableViaCarrierDataNetwork;
  return NetworkReachability::NotReachable;
}

}  // namespace engine
