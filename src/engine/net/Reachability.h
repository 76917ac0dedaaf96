// Whether the device has a network at all, in the three states the game asks about. On Linux
// there is no carrier network as phones have one: a wireless-WAN or point-to-point interface
// counts as carrier data, any other non-loopback interface that is up with an address counts as
// a local network. Tests, and a game running only against its local content server, replace
// the source.
#pragma once

#include <functional>

namespace engine {

enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork,
};

class Reachability {
 public:
  using Source = std::function<NetworkReachability()>;

  // The state of the running engine's source (the interfaces unless replaced).
  static NetworkReachability Current();
  // Replaces the running engine's source; an empty function restores the interfaces.
  static void SetSource(Source source);

  // Reads the machine's interfaces. With `countLoopback`, an up loopback interface counts as
  // a local network (the game's only server is then on this machine).
  static NetworkReachability FromInterfaces(bool countLoopback = false);
};

}  // namespace engine
