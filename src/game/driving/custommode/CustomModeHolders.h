// Scene-data records of the custom-mode train assembly: the template lists and HUD references
// a route scene fills in for `customMode`.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ObjectFwd.h"
#include "engine/core/Ref.h"
#include "engine/core/Resources.h"

namespace engine {
class Button;
class Material;
class Slider;
class Text;
class Texture2D;
}  // namespace engine
namespace railroad {
class TrainControlsPanel;
}
class CameraController;

namespace kestovarstudio::custommode::Controllers {

struct LocoExtension {
  std::shared_ptr<engine::Material> baseMaterial;
  std::shared_ptr<engine::Texture2D> locoTexture;
};

// The second locomotive of a double-headed train: a wagon template and the textures its
// materials take.
struct LocomotiveExtension {
  engine::Prefab locomotive;
  std::vector<LocoExtension> LocoExtensionData;
};

struct Locomotives {
  engine::Prefab locomotive;  // a template whose root carries railroad::Locomotive
  std::shared_ptr<LocomotiveExtension> DoubleheadingLocomotive;
  int engineSpeed = 100;  // not read
};

struct Coaches {
  engine::Prefab coach;  // a template whose root carries railroad::Wagon
};

struct GeneratorCar {
  engine::Prefab generatorCar;  // a template whose root carries railroad::Wagon
};

struct Refrences {
  engine::Ref<railroad::TrainControlsPanel> demoUI_V3;
  engine::Ref<CameraController> cameraController;
};

// The HUD's controls of this path.
struct customModeVariables {
  engine::Ref<engine::Button> headLight, horn, trainBreak, startEngine;
  engine::Ref<engine::Slider> throttle;
  engine::Ref<engine::GameObject> controlsUi, EngineStartUi, dynamicCamera;
  engine::Ref<engine::Button> pantographButton, togglePantographStateButton;
  engine::Ref<engine::Text> trainSpeed;
};

struct materialData {
  std::shared_ptr<engine::Material> material;
  std::string textureName;
};

}  // namespace kestovarstudio::custommode::Controllers
