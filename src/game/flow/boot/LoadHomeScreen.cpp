/*
 * Takes the boot scene to the menu. Start picks the path: with the ad network already initialised
 * it goes to WaitAndLoadUI at once, otherwise it starts a time-out routine and then the fetch of
 * the ad ids. Fetched or failed, the answer leads to StartSdk, and the network's ready event then
 * runs LoadUi. The ready event and the time-out share uiLoadStarted_, so whichever comes first
 * starts the load. LoadSceneAsync makes the attempts and ends with the scene, a cancellation or
 * the error panel, from which Retry enters it again.
 */
#include "game/flow/boot/LoadHomeScreen.h"

#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/services/ads/AdmobRemoteController.h"
#include "game/services/ads/AdsManager.h"
#include "sdk/ads/AdTypes.h"

using namespace engine;
using kestovarstudio::Ads::Remote::AdmobAdUnits;
using kestovarstudio::Ads::Remote::AdmobConfig;
using KestovarStudio::Ads::AdsManager;

namespace {
constexpr const char* kLog = "[LoadHomeScreen] ";
constexpr float kRetryDelaySeconds = 1.5f;
constexpr float kActivationProgress = 0.9f;
}  // namespace

void LoadHomeScreen::OnEnable() {
  onFetched_ = AdmobConfig::OnSuccess.Subscribe([this](AdmobAdUnits units) { OnValueFetched(std::move(units)); });
  onFetchFailed_ = AdmobConfig::OnFailed.Subscribe([this](std::string message) { OnValueFailedToFetched(message); });
  onSdkInit_ = AdsManager::OnAdmobSdkInit.Subscribe([this] { LoadUi(); });
}

void LoadHomeScreen::OnDisable() {
  onFetched_.Reset();
  onFetchFailed_.Reset();
  onSdkInit_.Reset();
}

void LoadHomeScreen::Start() {
  SetPanel(loadingScreenObject, true);
  if (AdsManager::Instance && AdsManager::Instance->IsInitialize()) {
    StartRoutine(WaitAndLoadUI());
    return;
  }
  // A network that never reports ready must not keep the player on this panel.
  StartRoutine(WaitForSdkReady());
  if (AdmobRemoteController* remote = AdmobRemoteController::Instance.get()) {
    remote->Fetch();
  } else {
    Debug::LogWarning(Str(kLog, "No AdmobRemoteController: the ad network starts with the ids set in the scene"));
    StartSdk();
  }
}

void LoadHomeScreen::OnValueFetched(AdmobAdUnits units) {
  // The ids are assigned before StartSdk so that the network starts with them; units is moved from
  // in the last step, after its other use.
  AdmobRemoteController::AssignId(units);
  StartSdk();
  if (AdmobRemoteController* remote = AdmobRemoteController::Instance.get()) {
    remote->IsInitialize(true);
    if (AdmobConfig* config = remote->AdmobConfig()) config->admobAdUnits = std::move(units);
  }
}

void LoadHomeScreen::OnValueFailedToFetched(std::string /*errorMessage*/) { StartSdk(); }

void LoadHomeScreen::StartSdk() {
  AdsManager* ads = AdsManager::Instance.get();
  if (ads && !ads->IsInitialize()) ads->InitializeAdmobSkd();
}

void LoadHomeScreen::LoadUi() {
  if (AdsManager* ads = AdsManager::Instance.get()) {
    ads->LoadBannerAd(adnetwork::AdPosition::TopLeft);
    ads->LoadMediumRectangleBannerAd(adnetwork::AdPosition::TopLeft);
  }
  // After the fallback started the load, a late SDK-ready only brings the banners.
  if (!uiLoadStarted_) StartRoutine(WaitAndLoadUI());
}

Routine LoadHomeScreen::WaitForSdkReady() {
  co_await WaitForSeconds{sdkReadyTimeout};
  if (uiLoadStarted_) co_return;
  Debug::LogWarning(Str(kLog, "The ad network did not report ready within ", sdkReadyTimeout,
                        " s: loading the menu without it"));
  co_await WaitAndLoadUI();
}

Routine LoadHomeScreen::WaitAndLoadUI() {
  // Set before the delay, not after it, so a ready event or time-out that falls within
  // initialSceneDelay does not start a second load.
  uiLoadStarted_ = true;
  SetPanel(loadingScreenObject, true);
  co_await WaitForSeconds{initialSceneDelay};
  std::string menu = "UI";
  co_await LoadSceneAsync(menu);
}

Routine LoadHomeScreen::LoadSceneAsync(std::string sceneName) {
  isLoading = true;
  int retryCount = 0;
  for (;;) {
    // retryCount counts failed attempts: with maxRetries 2, the counts 0, 1 and 2 each get an
    // attempt and 3 shows the error panel.
    if (retryCount > maxRetries) {
      isLoading = false;
      ShowErrorScreen();
      co_return;
    }
    // A newer load supersedes a held one in the engine, so the attempt this one replaces ends
    // cancelled instead of waiting to activate later.
    std::shared_ptr<AsyncOperation> op = startLoad ? startLoad(sceneName) : SceneManager::LoadSceneAsync(sceneName);
    ++attempts_;
    Debug::Log(Str(kLog, "Loading \"", sceneName, "\", attempt ", retryCount + 1, " of ", maxRetries + 1));
    if (!op) {
      ++retryCount;
    } else {
      op->allowSceneActivation = false;
      float elapsed = 0;
      bool activating = false;
      while (!op->isDone) {
        elapsed += Time::DeltaTime();
        // Progress is tested before the time, so an attempt that reaches 0.9 in the very frame its
        // time runs out is still activated.
        if (!activating && op->progress >= kActivationProgress) {
          op->allowSceneActivation = true;
          activating = true;
        } else if (!activating && elapsed >= loadingTimeout) {
          // The operation is not done at this point, so the checks below the loop are skipped and
          // the failure is counted once.
          ++retryCount;
          Debug::LogWarning(Str(kLog, "\"", sceneName, "\" did not load within ", loadingTimeout, " s"));
          break;
        }
        co_await NextFrame{};
      }
      if (op->isDone && op->cancelled) {
        // Another load took over (a script, a test, the player's own way out): it replaces
        // this scene, so there is nothing left to show.
        isLoading = false;
        co_return;
      }
      if (op->isDone && !op->failed) {
        SetPanel(loadingScreenObject, false);
        isLoading = false;
        co_return;
      }
      if (op->isDone) {
        ++retryCount;
        Debug::LogError(Str(kLog, "\"", sceneName, "\" could not be loaded"));
      }
    }
    // Null, timed-out and failed attempts all come here. With the defaults, three time-outs take
    // about 3 x 8 + 3 x 1.5 = 28.5 s until the error panel, as the pause follows the last attempt
    // too.
    co_await WaitForSeconds{kRetryDelaySeconds};
  }
}

void LoadHomeScreen::ShowErrorScreen() {
  SetPanel(loadingScreenObject, false);
  Debug::LogError(Str(kLog, "The menu could not be loaded after ", maxRetries + 1, " attempts"));
  SetPanel(errorScreenObject, true);
}

void LoadHomeScreen::Retry() {
  // A press during a running round is ignored; a new round starts with its own retryCount of 0
  // while attempts_ goes on counting.
  if (isLoading) return;
  SetPanel(errorScreenObject, false);
  SetPanel(loadingScreenObject, true);
  StartRoutine(LoadSceneAsync("UI"));
}

void LoadHomeScreen::SetPanel(const Ref<GameObject>& panel, bool on) {
  if (GameObject* go = panel.get()) go->SetActive(on);
}
