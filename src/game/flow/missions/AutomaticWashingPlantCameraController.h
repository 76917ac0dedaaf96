// The washing plant's follow camera: it looks at the player's locomotive every frame, and each
// press of the viewpoint button (Cam) glides it to the next viewpoint in 0.8 s, wrapping to the
// first after the last. Without a locomotive or viewpoints it only warns (once until that
// changes, not every frame).
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Camera;
}  // namespace engine

class AutomaticWashingPlantCameraController : public engine::Component {
 public:
  // --- Scene data, in declared order ---
  std::vector<engine::Ref<engine::GameObject>> cameraAngles;  // the viewpoints
  engine::Ref<engine::Button> cameraAngleChange;
  engine::Ref<engine::Camera> mainCamera;
  int currentIndex = 0;
  int totalCameraAngles = 0;

  static constexpr float kMoveTime = 0.8f;

  // The viewpoint button.
  void Cam();

  void Start() override;
  void Update() override;

 private:
  bool warnedNoLocomotive_ = false;
};
