// EOGLight: the blinking lamp of an end-of-train vehicle. When the scene starts and the lamp is
// required, ToggleLight runs at once and then every `repeatRate` seconds of game time: the
// first tick switches the emission off, so the lamp blinks with a period of 2 x repeatRate.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Material;
}  // namespace engine

class EOGLight : public engine::Component {
 public:
  engine::Ref<engine::GameObject> lightEog;
  std::shared_ptr<engine::Material> eogMat;  // shared by every instance of the vehicle
  bool requiredEogLight = false;
  float repeatRate = 0.5f;  // seconds
  bool lightOn = false;

  bool eogLightStatus() const { return requiredEogLight; }
  // Shows or hides the lamp object.
  void toggleEogLight(bool on);

  // Enables "_EMISSION" when lightOn (and clears it), else disables it (and sets it).
  void ToggleLight();

  void Start() override;
};
