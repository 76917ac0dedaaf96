// The boot scene's loader of the menu scene "UI". On the first boot of a run it has the ad-unit
// ids fetched, the ad network started with them and the two banners loaded once the network is
// ready, then loads "UI" with held activation, a time-out per attempt and bounded retries. On a
// return visit (the network already started) it goes straight to the timed load.
//
// Beyond the bare load: when the network never reports ready, the load starts anyway after
// sdkReadyTimeout seconds; when every attempt failed, the error panel offers a retry instead of
// leaving the boot scene empty. See the folder README for the timeline.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/services/ads/AdmobConfig.h"

namespace engine {
class AsyncOperation;
class GameObject;
}  // namespace engine

class LoadHomeScreen : public engine::Component {
 public:
  // Starts an asynchronous load of a scene by name.
  using SceneLoadStarter = std::function<std::shared_ptr<engine::AsyncOperation>(const std::string&)>;

  // --- Scene data ---
  engine::Ref<engine::GameObject> loadingScreenObject;  // the loading panel
  float initialSceneDelay = 1.5f;                       // s (scaled) from SDK-ready or a return visit to the load
  float loadingTimeout = 8;                             // s (scaled) one attempt may take to reach 0.9
  std::int32_t maxRetries = 2;                          // attempts after the first
  bool isLoading = false;                               // true while LoadSceneAsync runs
  // The panel with a message and a retry button, shown when every attempt failed.
  engine::Ref<engine::GameObject> errorScreenObject;
  // s (scaled) from the boot's start that the load waits for SDK-ready before going on without it.
  float sdkReadyTimeout = 15;
  // Empty: the engine's SceneManager::LoadSceneAsync.
  SceneLoadStarter startLoad;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void OnValueFetched(kestovarstudio::Ads::Remote::AdmobAdUnits units);
  void OnValueFailedToFetched(std::string errorMessage);
  void LoadUi();

  engine::Routine WaitAndLoadUI();
  engine::Routine LoadSceneAsync(std::string sceneName);
  // Hides the loading panel and shows the error panel.
  void ShowErrorScreen();
  // The error panel's button: hides it and starts a fresh round of attempts at once.
  void Retry();

  // Load attempts started so far (every round).
  int attempts() const { return attempts_; }

 private:
  engine::Routine WaitForSdkReady();
  void StartSdk();
  void SetPanel(const engine::Ref<engine::GameObject>& panel, bool on);

  engine::Subscription onFetched_, onFetchFailed_, onSdkInit_;
  bool uiLoadStarted_ = false;
  int attempts_ = 0;
};
