// ILocomotiveControls: what the custom-mode controls ask of a locomotive template: its
// pantographs, headlights, lamp materials, camera mounts and trackside camera. The cab door and
// wiper members are declared for templates that may one day have them; LocomotiveController
// answers them with an error.
#pragma once

#include <functional>
#include <memory>

#include "game/driving/train/TrainTypes.h"

namespace engine {
class Animator;
class GameObject;
class Material;
}  // namespace engine
namespace DynamicCamera {
class DynamicCameraController;
}
class CameraController;

class ILocomotiveControls {
 public:
  virtual ~ILocomotiveControls() = default;

  virtual bool hasPantoGraph() const = 0;
  virtual engine::Animator* pantoGraphAnimator() const = 0;  // the rear pantograph's
  virtual engine::Animator* frontPantoGraphAnimator() const = 0;
  virtual engine::Animator* wipersAnimator() const = 0;
  virtual engine::Animator* doorsAnimator() const = 0;
  virtual PantographState pantographState() const = 0;
  virtual void pantographState(PantographState state) = 0;
  virtual void toggleHeadlight() = 0;
  virtual void toggleCabDoor() = 0;
  virtual void startWipers() = 0;
  virtual void closeWipers() = 0;
  // Points the camera menu's entries at this locomotive's mounts of the same camera type.
  virtual void assignCameraTransform(CameraController* cameraController) = 0;
  // Runs `callback` (when given) on a locomotive with a pantograph; says whether it has one.
  virtual bool connectPantographtoWire(const std::function<void()>& callback) = 0;
  virtual std::shared_ptr<engine::Material> tailLight() const = 0;
  virtual std::shared_ptr<engine::Material> markerLight() const = 0;
  virtual std::shared_ptr<engine::Material> flasherLight() const = 0;
  virtual std::shared_ptr<engine::Material> rearTail() const = 0;
  virtual std::shared_ptr<engine::Material> rearMarker() const = 0;
  // The object holding the locomotive's trackside camera nodes.
  virtual engine::GameObject* node() const = 0;
  virtual void node(engine::GameObject* value) = 0;
  virtual DynamicCamera::DynamicCameraController* GetDynamicCameraController() const = 0;
  virtual void GetDynamicCameraController(DynamicCamera::DynamicCameraController* value) = 0;
};
