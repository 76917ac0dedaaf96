#include "game/flow/connectivity/InternetManager.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/net/ServerSettings.h"
#include "game/core/net/NetworkApi.h"
#include "game/core/ui/Popup.h"
#include "game/flow/connectivity/InternetUi.h"

using namespace engine;

namespace {
constexpr const char* kLogPrefix = "[InternetManager] ";
engine::StaticReset staticReset("InternetManager", [] { InternetManager::Instance.reset(); });
}  // namespace

void InternetManager::Awake() {
  if (Instance && Instance.get() != this) {
    // The boot scene was loaded again: the running watcher goes on.
    Destroy(gameObject());
    return;
  }
  Instance = this;
  DontDestroyOnLoad(gameObject());
}

void InternetManager::OnEnable() {
  if (Instance.get() != this) return;
  // The popup dies with its scene while the connection may still be down: the new scene gets
  // its own copy at once, rather than none until a probe succeeds and a later one fails.
  sceneLoaded_ = SceneManager::sceneLoaded().Subscribe([this](const SceneInfo&) {
    if (isShowing) EnableInternetScreen();
  });
}

void InternetManager::OnDisable() { sceneLoaded_.Reset(); }

void InternetManager::Start() {
  // The app always has a server (its own local one at the least); an engine set up without
  // any, as in a test of other screens, has nothing to probe and would only ever read offline.
  if (NetworkApi::url.empty() && ServerSettings::Current().ProbeUrl().empty()) {
    Debug::LogWarning(std::string(kLogPrefix) + "No probe address is set: the connection is not watched");
    return;
  }
  lastReachability = Reachability::Current();
  CheckNetworkWithPing();
  InvokeRepeating([this] { CheckReachability(); }, kPollSeconds, kPollSeconds);
}

void InternetManager::OnDestroy() {
  sceneLoaded_.Reset();
  if (Instance.get() == this) Instance.reset();
}

void InternetManager::CheckNetworkWithPing() {
  lastPingTime = static_cast<float>(Time::Elapsed());
  StopProbe();
  probing_ = true;
  RoutineHandle probe = StartRoutine(NetworkApi::CheckInternetConnection([this](bool online) { OnProbeResult(online); }));
  // With no network at all the answer came before StartRoutine returned; an inactive watcher
  // cannot run the probe and gets no answer.
  if (!probe) probing_ = false;
  if (probing_) probe_ = probe;
}

void InternetManager::CheckReachability() {
  const NetworkReachability now = Reachability::Current();
  if (now != lastReachability) {
    lastReachability = now;
    if (now == NetworkReachability::NotReachable) {
      // A probe sent while the network was there must not close the popup afterwards.
      StopProbe();
      EnableInternetScreen();
      return;
    }
    CheckNetworkWithPing();
    return;
  }
  if (now != NetworkReachability::NotReachable && Time::Elapsed() - lastPingTime >= pingInterval)
    CheckNetworkWithPing();
}

void InternetManager::OnProbeResult(bool online) {
  probe_ = {};
  probing_ = false;
  if (online) DisableInternetScreen();
  else EnableInternetScreen();
}

void InternetManager::StopProbe() {
  if (probe_) StopRoutine(probe_);
  probe_ = {};
  probing_ = false;
}

void InternetManager::EnableInternetScreen() {
  if (isShowing && Popup<InternetUi>::instance) return;
  InternetUi* popup = Popup<InternetUi>::Setup();
  if (!popup) {
    Debug::LogError(std::string(kLogPrefix) + "No popup template \"" + InternetUi::kTemplateName + "\"");
    return;
  }
  popup->Show([self = Ref<InternetManager>(this)] {
    if (self) self->CheckNetworkWithPing();
  });
  if (!isShowing) Debug::Log(std::string(kLogPrefix) + "Offline: the no-internet popup is shown");
  isShowing = true;
}

void InternetManager::DisableInternetScreen() {
  if (!isShowing) return;
  if (InternetUi* popup = Popup<InternetUi>::instance.get()) popup->Close(nullptr);
  isShowing = false;
  Debug::Log(std::string(kLogPrefix) + "Online: the no-internet popup is closed");
}
