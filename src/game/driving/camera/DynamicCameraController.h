// DynamicCameraController: on the locomotive; chooses the trackside camera's shots and times
// them. Init() once the train is built (camera and end car set), then:
//  - SwitchRandomNode draws 0..99: up to 29 a free position beside the track; up to 59 the
//    node found ahead, when there is one; otherwise a fixed node other than the last one.
//    A free or found-node shot holds until the end car has passed the camera, then lasts
//    1..2 s more; a fixed shot lasts 6..12 s.
//  - Free positions: a random point of the spawn box (locomotive frame) 20 m to the right or
//    left of the track, 3 up and 80 ahead; refused while it sits in scenery and the scenery
//    also stands between it and the train. After 100 refusals a 101st point is used as it is
//    ("Exiting timeout").
//  - Each frame (with a camera and an end car): the timer runs (frozen while waiting for the
//    end car); at 0, with the camera on, or on Space, the next shot.
//  - Each physics step: the node search ahead, and whether the end car has passed the camera.
// With a single fixed node that node serves every fixed shot; with none, a fixed shot becomes
// a free one. Without a camera nothing is placed.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

namespace DynamicCamera {

class DynamicCamera;
class DynamicCameraNode;

class DynamicCameraController : public engine::Component {
 public:
  static constexpr int kMaxFreePositionTries = 100;
  static constexpr float kSceneryProbeRadius = 3.0f;

  // Scene data, in declared order.
  engine::Ref<DynamicCamera> _camera;
  std::vector<engine::Ref<DynamicCameraNode>> _fixedNodes;
  engine::Ref<engine::Transform> _endCar;
  float _minCameraTime = 6, _maxCameraTime = 12;               // seconds of a fixed shot
  float _minCameraSwitchDelay = 1, _maxCameraSwitchDelay = 2;  // seconds after the end car passed
  engine::Vector3 _spawnArea{10, 3, 200};       // box of free positions, locomotive frame
  engine::Vector3 _spawnAreaOffset{0, 3, 80};
  float _minHDistance = 20;     // sideways from the track
  float _nodeSearchRadius = 20;
  float _minDistance = 15;      // search sphere centre ahead of the locomotive
  std::int32_t _minFOVValue = 30, _maxFOVValue = 40;  // free shots' field of view

  // State.
  int _currentFixedNodeIndex = 0;
  float _currentCameraTime = 0;  // seconds left
  bool _isEndCarPassedCamera = false;
  bool _shouldWaitForEndCar = false;
  engine::Vector3 _currentRandomPos;
  engine::Ref<DynamicCameraNode> _currentNode;

  // Raised by nothing in the game; the camera fades through black on it.
  static engine::Event<>& OnDynamicCameraChange();

  DynamicCamera* dynamicCamera() const { return _camera.get(); }
  void dynamicCamera(DynamicCamera* camera);
  const std::vector<engine::Ref<DynamicCameraNode>>& FixedNodes() const { return _fixedNodes; }
  void endCar(engine::Transform* car);
  void Setendcar(engine::Transform* car) { endCar(car); }

  void Init();
  void SwitchRandomNode();

  void Update() override;
  void FixedUpdate() override;

 private:
  void FreePosition();
  engine::Vector3 DrawFreePoint();
  bool IsBlocked(engine::Vector3 point) const;
  void FixedNode();

  std::array<engine::Collider*, 1> _nodeBuffer{};  // filled and read within one physics step
};

}  // namespace DynamicCamera
