// DynamicCamera: the cinematic trackside camera, one per route scene (Current). Its
// DynamicCameraController (on the locomotive) chooses the shots; the camera takes them and,
// in update mode 0, keeps looking at the controller while a shot asks for it.
//  - Awake: a second camera logs "Multiple instance of DynamicCamera.DynamicCamera found." and
//    destroys its object. Node or environment layer 0 logs an error and works on.
//  - While enabled it listens to DynamicCameraController::OnDynamicCameraChange with a fade
//    through black (1.5 s in, 0.9 s out, out-sine) on `blackBg`.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class CanvasGroup;
class Transform;
}  // namespace engine

namespace DynamicCamera {

class DynamicCameraController;
class DynamicCameraNode;

class DynamicCamera : public engine::Component {
 public:
  enum class UpdateMode : std::int32_t {
    Update = 0,       // turns each frame
    LateUpdate = 1,   // turns after each frame
    FixedUpdate = 2,  // turns each physics step
  };

  // The scene's camera, or null.
  static DynamicCamera* Current() { return _currentInstance.get(); }

  // Scene data.
  UpdateMode _updateMode = UpdateMode::Update;
  std::int32_t _nodeLayer = 0;         // layer of the camera nodes
  std::int32_t _environmentLayer = 0;  // layer of the scenery that blocks a free position
  engine::Ref<engine::CanvasGroup> blackBg;

  int NodeLayer() const { return _nodeLayer; }
  int EnvironmentLayer() const { return _environmentLayer; }
  engine::Camera* camera() const { return _camera.get(); }
  DynamicCameraController* controller() const { return _controller.get(); }
  bool lookAtTarget() const { return _lookAtTarget; }

  void SetCameraController(DynamicCameraController* controller);
  // Takes the node's pose as its child, with the node's field of view and look-at choice.
  void SetCameraPosition(DynamicCameraNode* node);
  // Stands free (no parent) at the pose given.
  void SetCameraPosition(engine::Vector3 position, engine::Quaternion rotation, bool lookAtTarget, float fov);
  // Whether the point of `target` projects strictly inside the camera's view (x and y).
  bool IsVisible(const engine::Transform* target) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void FadeThroughBlack();

  static inline engine::Ref<DynamicCamera> _currentInstance;
  engine::Ref<engine::Camera> _camera;
  engine::Ref<DynamicCameraController> _controller;
  bool _lookAtTarget = false;
  engine::Subscription fade_;
};

}  // namespace DynamicCamera
