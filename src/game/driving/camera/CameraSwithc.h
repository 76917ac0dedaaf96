// CameraSwithc: steps the custom-mode orbit camera's target along the train, the locomotive
// first, then each wagon in coupling order. When the scene starts it takes the train from
// customModeModules and binds `forward` and `back`; `forward` is interactable while a vehicle
// lies ahead in the list, `back` while one lies behind. Every press, a step or not, hangs the
// honk zone on the current vehicle (local (0, 0, 35)) and the audio listener point on it
// (local zero), so the traffic's horns and what is heard follow the view.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectFwd.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
}
namespace orbit_camera {
class SmoothOrbitCam;
}
class CameraController;

class CameraSwithc : public engine::Component {
 public:
  // --- Scene data, in declared order ---
  engine::Ref<engine::Button> forward, back;
  engine::Ref<CameraController> controller;  // not read
  engine::Ref<orbit_camera::SmoothOrbitCam> mycamera;
  std::vector<engine::Ref<engine::GameObject>> train;  // the locomotive, then the wagons
  int currentIndex = 0;

  // The shunting mission puts its shunter in place of the locomotive here.
  std::vector<engine::Ref<engine::GameObject>>& Train() { return train; }

  void StepForward();
  void StepBack();

  void Start() override;

 private:
  void Step(int delta);
  void FollowCurrentVehicle();
  void RefreshButtons();
};
