// The app-wide connectivity watcher. Created in the boot scene, it makes itself the one
// Instance and survives scene loads (a copy made by a later visit to the boot scene destroys
// itself). It polls the engine's reachability every 4 s of game time, confirms a working
// connection with the NetworkApi probe when the state changes and every `pingInterval` s while
// it stays reachable, and covers the screen with the InternetUi popup while offline. An engine
// with no probe address at all (no server set, NetworkApi::url empty) is not watched. See the
// folder README for the states.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/net/Reachability.h"

class InternetManager : public engine::Component {
 public:
  static constexpr float kPollSeconds = 4;

  // The one live watcher; empty once it is destroyed.
  static inline engine::Ref<InternetManager> Instance;

  // --- State, in declared order ---
  bool isShowing = false;  // the no-internet popup is up
  engine::NetworkReachability lastReachability = engine::NetworkReachability::NotReachable;
  float pingInterval = 30;  // game seconds between probes while reachable
  float lastPingTime = 0;   // game time (scaled, since start) when the last probe started

  // Records the start time and runs the probe on this component; its answer shows or hides
  // the popup. A newer probe replaces one still waiting, so an older answer never lands last.
  void CheckNetworkWithPing();
  // The 4 s poll of the reachability state.
  void CheckReachability();
  // Shows the popup with a try-again button that probes again; nothing while it is up.
  void EnableInternetScreen();
  // Hides the popup when it is up.
  void DisableInternetScreen();
  // A probe has started and not answered yet.
  bool IsProbing() const { return probing_; }

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnProbeResult(bool online);
  void StopProbe();

  engine::RoutineHandle probe_;
  bool probing_ = false;
  engine::Subscription sceneLoaded_;
};
