/*
 * Checks a requested scene name and loads the scene behind a panel. Both entry points test the
 * name with IsKnownScene first and then start a routine; LoadScene may add a one-second ad, and
 * both paths meet in LoadSceneAsync. Refuse is the common end for a rejected name and for a load
 * that fails later, so it may run with the panel up or down.
 */
#include "game/flow/boot/LoadingScreen.h"

#include <algorithm>
#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/StaticReset.h"
#include "game/core/ui/Toast.h"
#include "game/services/ads/AdsConfig.h"
#include "game/services/ads/AdsManager.h"

using namespace engine;
using KestovarStudio::Ads::AdsManager;

namespace {
engine::StaticReset staticReset("LoadingScreen", [] { LoadingScreen::instance.reset(); });
constexpr const char* kLog = "[LoadingScreen] ";
constexpr float kAdSeconds = 1;
}  // namespace

void LoadingScreen::Awake() {
  if (instance && instance.get() != this) {
    Destroy(gameObject());
    return;
  }
  instance = this;
}

void LoadingScreen::OnDestroy() {
  // A destroyed duplicate must not clear the registration of the live loader.
  if (instance.get() == this) instance.reset();
}

void LoadingScreen::LoadScene(std::string SceneName) {
  if (!IsKnownScene(SceneName)) return Refuse(SceneName);
  StartRoutine(DelayedBannerAndLoad(std::move(SceneName)));
}

void LoadingScreen::LoadSceneWithoutDelay(std::string SceneName) {
  if (!IsKnownScene(SceneName)) return Refuse(SceneName);
  StartRoutine(LoadSceneWithoutDealyAsync(std::move(SceneName)));
}

bool LoadingScreen::IsKnownScene(const std::string& SceneName) const {
  // The list narrows the choice but does not replace the build check: a listed name that is not in
  // the build still gives false.
  if (!knownScenes.empty() && std::find(knownScenes.begin(), knownScenes.end(), SceneName) == knownScenes.end())
    return false;
  for (int i = 0; i < SceneManager::sceneCountInBuildSettings(); ++i)
    if (SceneManager::GetSceneNameByBuildIndex(i) == SceneName) return true;
  return false;
}

Routine LoadingScreen::DelayedBannerAndLoad(std::string SceneName) {
  if (canShowAds && AdsConfig::Instance && AdsConfig::Instance->Can_Show_M_Rect_Loading_State()) {
    if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowMediumRectangleBannerAd();
    co_await WaitForSeconds{kAdSeconds};
  }
  // The load runs as its own routine, so this one ends here instead of waiting for the scene,
  // unlike LoadSceneWithoutDealyAsync.
  StartRoutine(LoadSceneAsync(SceneName));
}

Routine LoadingScreen::LoadSceneWithoutDealyAsync(std::string SceneId) { co_await LoadSceneAsync(SceneId); }

Routine LoadingScreen::LoadSceneAsync(std::string SceneId) {
  Resources::UnloadUnusedAssets();
  GC::Collect();
  std::shared_ptr<AsyncOperation> op = SceneManager::LoadSceneAsync(SceneId);
  op->allowSceneActivation = true;
  SetPanel(true);
  while (!op->isDone) co_await NextFrame{};
  // A failed load also ends the wait above, so isDone alone does not mean success; Refuse then
  // hides the panel.
  if (op->failed) {
    Refuse(SceneId);
    co_return;
  }
  SetPanel(false);
}

void LoadingScreen::Refuse(const std::string& SceneName) {
  Debug::LogError(Str(kLog, "No route scene named \"", SceneName, "\": the load is refused"));
  SetPanel(false);
  if (AdsManager* ads = AdsManager::Instance.get()) ads->HideMediumRectangleBannerAd();
  Toast::Show(kUnknownSceneToast, false);
}

void LoadingScreen::SetPanel(bool on) {
  if (GameObject* go = LoadingScreenObject.get()) go->SetActive(on);
}
