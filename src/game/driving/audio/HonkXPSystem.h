// HonkXPSystem: the horn challenge. ShowHonkMessage(seconds) shows a banner asking for the horn
// and listens: a horn press within the window earns 400..1009 experience points with two
// banners ("<praise> +<points> XP", then a title); a window that passes unanswered takes 10..24
// per cent of the player's points.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class HonkXPSystem : public engine::Component {
 public:
  static engine::Ref<HonkXPSystem> Instance;

  static const std::vector<std::string> positiveAlert;
  static const std::vector<std::string> alertHorn;
  static const std::vector<std::string> messages;

  bool isListening = false;

  void ShowHonkMessage(float Time);
  void HornPressed();
  engine::Routine HonkWindow(float time);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::RoutineHandle honkCoroutine;
  engine::Subscription hornPress_;
};
