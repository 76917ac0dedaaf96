// LocomotiveController: the custom-mode locomotive template's own controls (ILocomotiveControls):
// headlights, the rear and front pantograph animators (bool "pantoUp"), the cab camera mounts,
// the trackside camera nodes and controller, and the five lamp materials. Not to be confused
// with the career train's kestovarstudio::Trains::Locomotive::LocomotiveController.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/driving/camera/CameraController.h"
#include "game/driving/camera/DynamicCameraController.h"
#include "game/driving/custommode/ILocomotiveControls.h"

namespace engine {
class Transform;
}

// One cab camera mount and the menu entry type it serves.
struct locomotiveCameraTransform {
  engine::Ref<engine::GameObject> cameraTransform;
  // Spelled as the field's own type; ::CameraType names the enumeration.
  ::CameraType CameraType = ::CameraType::CABIN;
};

class LocomotiveController : public engine::Component, public ILocomotiveControls {
 public:
  // --- Scene data ---
  std::vector<engine::Ref<engine::GameObject>> headLights;
  engine::Ref<engine::Animator> pantographAnimator;  // the rear pantograph
  engine::Ref<engine::Animator> frontPantograph;
  bool hasPantographAnim = false;
  engine::Ref<engine::GameObject> nodeObj;
  PantographState GetPantographState = PantographState::NotConnected;
  engine::Ref<DynamicCamera::DynamicCameraController> dynamicCameraController;
  std::vector<locomotiveCameraTransform> locomotiveCameraTransforms;
  std::shared_ptr<engine::Material> _tailLight, _rearTail, _markerLight, _rearMarker, _flasherLight;
  engine::Event<> OnLocomotiveStoped;  // never raised

  // --- ILocomotiveControls ---
  bool hasPantoGraph() const override { return hasPantographAnim; }
  engine::Animator* pantoGraphAnimator() const override { return pantographAnimator.get(); }
  engine::Animator* frontPantoGraphAnimator() const override { return frontPantograph.get(); }
  // The four below have no behaviour on these templates: they throw std::logic_error.
  engine::Animator* wipersAnimator() const override;
  engine::Animator* doorsAnimator() const override;
  void toggleCabDoor() override;
  void startWipers() override;
  void closeWipers() override;
  PantographState pantographState() const override { return GetPantographState; }
  void pantographState(PantographState state) override { GetPantographState = state; }
  // Flips the active state of every headlight object.
  void toggleHeadlight() override;
  void assignCameraTransform(CameraController* cameraController) override;
  bool connectPantographtoWire(const std::function<void()>& callback) override;
  std::shared_ptr<engine::Material> tailLight() const override { return _tailLight; }
  std::shared_ptr<engine::Material> markerLight() const override { return _markerLight; }
  std::shared_ptr<engine::Material> flasherLight() const override { return _flasherLight; }
  std::shared_ptr<engine::Material> rearTail() const override { return _rearTail; }
  std::shared_ptr<engine::Material> rearMarker() const override { return _rearMarker; }
  engine::GameObject* node() const override { return nodeObj.get(); }
  void node(engine::GameObject* value) override { nodeObj = value; }
  DynamicCamera::DynamicCameraController* GetDynamicCameraController() const override {
    return dynamicCameraController.get();
  }
  void GetDynamicCameraController(DynamicCamera::DynamicCameraController* value) override {
    dynamicCameraController = value;
  }
};
