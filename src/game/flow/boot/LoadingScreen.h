// The menu scene's loader of route scenes: the drive starts (train preparation, the promoted
// drive, the mission menu) call LoadingScreen::instance->LoadScene(name). It may show the
// medium-rectangle ad for one second first, then releases unreferenced assets and loads the
// scene by name (single mode) behind its loading panel.
//
// A name that is not one of `knownScenes` (when set) and of the build list is refused: the
// name can come from a server's promotion record, so it is never loaded, the panel and the
// rectangle ad are hidden and a toast tells the player.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
}

class LoadingScreen : public engine::Component {
 public:
  static constexpr const char* kUnknownSceneToast = "This route is not available";

  // --- Scene data ---
  engine::Ref<engine::GameObject> LoadingScreenObject;  // the loading panel
  bool canShowAds = false;                              // allows the rectangle ad before a load
  // The scenes this loader may load; empty: any scene of the build list.
  std::vector<std::string> knownScenes;

  // The scene's loader; the first live one registers, a second destroys its own object.
  static inline engine::Ref<LoadingScreen> instance;

  void Awake() override;
  void OnDestroy() override;

  // Starts DelayedBannerAndLoad and returns at once.
  void LoadScene(std::string SceneName);
  // The same load without the ad (for a scene button).
  void LoadSceneWithoutDelay(std::string SceneName);

  engine::Routine DelayedBannerAndLoad(std::string SceneName);
  engine::Routine LoadSceneAsync(std::string SceneId);
  engine::Routine LoadSceneWithoutDealyAsync(std::string SceneId);

  // True when SceneName may be loaded by this loader.
  bool IsKnownScene(const std::string& SceneName) const;

 private:
  void Refuse(const std::string& SceneName);
  void SetPanel(bool on);
};
