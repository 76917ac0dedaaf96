// PopupManager: the community prompt. Shown on the first start of its scene and then on every
// fifth (four starts without it in between), for good; the counters live in the prefs.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class PopupManager : public engine::Component {
 public:
  static constexpr const char* kShowCountKey = "popupShowCount";
  static constexpr const char* kSessionKey = "sessionNumber";
  static constexpr const char* kSinceKey = "sessionsSinceLastShow";
  // Starts without the prompt between two showings.
  static constexpr std::int32_t kStartsBetween = 4;

  engine::Ref<engine::GameObject> popup;
  bool showPopup = true;  // scene data only; the decision is ShouldShowPopup's
  std::int32_t popupShowCount = 0;
  std::int32_t sessionNumber = 1;
  std::int32_t sessionsSinceLastShow = 0;

  void Start() override;

  // Counts this start and answers whether the prompt shows on it (the counters are saved).
  bool ShouldShowPopup();

  // Handlers bound in the scene.
  void JoinLater();
  void JoinCommunity();
  void IncrementSession();

 private:
  void SaveCounters();
  void HidePopup();
};
