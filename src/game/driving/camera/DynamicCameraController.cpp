/*
 * Decides which shot the trackside camera takes and when it gives way to the next. FixedUpdate
 * gathers what the choice depends on, the node ahead and whether the end car has gone by; Update
 * counts down _currentCameraTime and calls SwitchRandomNode, which places the camera and resets
 * the timing. Init must run after the camera is set, because it hands itself to the camera and
 * takes the first shot at once.
 */
#include "game/driving/camera/DynamicCameraController.h"

#include <span>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "game/driving/camera/DynamicCamera.h"
#include "game/driving/camera/DynamicCameraNode.h"

using namespace engine;

namespace DynamicCamera {

namespace {
engine::StaticReset staticReset("DynamicCameraController", [] {
  DynamicCameraController::OnDynamicCameraChange().Clear();
});
}  // namespace

Event<>& DynamicCameraController::OnDynamicCameraChange() {
  static Event<> e;
  return e;
}

void DynamicCameraController::dynamicCamera(DynamicCamera* camera) { _camera = camera; }

void DynamicCameraController::endCar(Transform* car) { _endCar = car; }

void DynamicCameraController::Init() {
  if (_camera) _camera->SetCameraController(this);
  _currentCameraTime = Random::Range(_minCameraTime, _maxCameraTime);
  // Corrected before the first shot draws its field of view from the range.
  if (_minFOVValue >= _maxFOVValue) _maxFOVValue = 2 * _minFOVValue;
  SwitchRandomNode();
}

void DynamicCameraController::SwitchRandomNode() {
  if (!_camera) return;
  // These are the timings of a free or found-node shot. They are set before the draw because
  // FixedNode overwrites them when it succeeds; when it falls back to FreePosition they stand.
  _shouldWaitForEndCar = static_cast<bool>(_endCar);
  _currentCameraTime = Random::Range(_minCameraSwitchDelay, _maxCameraSwitchDelay);
  // Out of 100 draws, 30 give a free position, 30 the node ahead and 40 a fixed node; with no node
  // ahead the fixed share grows to 70.
  int r = Random::Range(0, 100);
  if (r <= 29)
    FreePosition();
  else if (r <= 59 && _currentNode)
    _camera->SetCameraPosition(_currentNode.get());
  else
    FixedNode();
  // The flag described the old position, so the new shot starts unpassed.
  _isEndCarPassedCamera = false;
}

void DynamicCameraController::FixedNode() {
  int count = static_cast<int>(_fixedNodes.size());
  if (count == 0) {
    FreePosition();
    return;
  }
  int index = 0;
  // A single node can only repeat; with more, the draw never repeats the last shot.
  if (count > 1) {
    do {
      index = Random::Range(0, count);
    } while (index == _currentFixedNodeIndex);
  }
  DynamicCameraNode* node = _fixedNodes[static_cast<size_t>(index)].get();
  if (!node) {
    FreePosition();
    return;
  }
  _currentFixedNodeIndex = index;
  _camera->SetCameraPosition(node);
  _shouldWaitForEndCar = false;
  _currentCameraTime = Random::Range(_minCameraTime, _maxCameraTime);
}

Vector3 DynamicCameraController::DrawFreePoint() {
  Vector3 half = _spawnArea * 0.5f;
  // With the default box, x ends up 15..25 to either side, y 1.5..4.5 and z -20..180, before the
  // locomotive's rotation and position are applied.
  Vector3 p{Random::Range(-half.x, half.x), Random::Range(-half.y, half.y), Random::Range(-half.z, half.z)};
  Vector3 side = Vector3::right() * _minHDistance;
  p += Random::Range(0, 100) < 50 ? _spawnAreaOffset + side : _spawnAreaOffset - side;
  const Transform* t = transform();
  return t->position() + t->rotation() * p;
}

bool DynamicCameraController::IsBlocked(Vector3 point) const {
  // The layer number becomes a one-bit mask: layer 8 gives 256.
  int mask = 1 << _camera->EnvironmentLayer();
  if (!Physics::CheckSphere(point, kSceneryProbeRadius, mask)) return false;
  Vector3 towards = transform()->position() - point;
  return Physics::Raycast(point, towards, std::numeric_limits<float>::infinity(), mask);
}

void DynamicCameraController::FreePosition() {
  bool found = false;
  for (int i = 0; i < kMaxFreePositionTries && !found; ++i) {
    _currentRandomPos = DrawFreePoint();
    found = !IsBlocked(_currentRandomPos);
  }
  if (!found) {
    _currentRandomPos = DrawFreePoint();
    Debug::Log("Exiting timeout");
  }
  Vector3 look = transform()->position() - _currentRandomPos;
  int fov = Random::Range(_minFOVValue, _maxFOVValue);
  _camera->SetCameraPosition(_currentRandomPos, Quaternion::LookRotation(look, Vector3::up()), true,
                             static_cast<float>(fov));
}

void DynamicCameraController::Update() {
  if (!_camera || !_endCar) return;
  if (!_shouldWaitForEndCar || _isEndCarPassedCamera) _currentCameraTime -= Time::DeltaTime();
  bool cameraOn = _camera->gameObject()->activeInHierarchy();
  if ((cameraOn && _currentCameraTime <= 0) || Input::GetKeyDown(KeyCode::Space)) SwitchRandomNode();
}

void DynamicCameraController::FixedUpdate() {
  // Forgotten on each step, so a node the train has left behind cannot be drawn.
  _currentNode.reset();
  if (_camera) {
    Vector3 centre = transform()->position() + transform()->forward() * _minDistance;
    // Non-fixed nodes are trigger spheres, so the query has to include triggers to find them.
    int hits = Physics::OverlapSphereNonAlloc(centre, _nodeSearchRadius, std::span<Collider*>(_nodeBuffer),
                                              1 << _camera->NodeLayer(), QueryTriggerInteraction::Collide);
    if (hits > 0 && _nodeBuffer[0]) _currentNode = _nodeBuffer[0]->GetComponent<DynamicCameraNode>();
    _nodeBuffer[0] = nullptr;
  }
  if (_endCar && _camera && !_isEndCarPassedCamera) {
    Vector3 d = _camera->transform()->position() - _endCar->position();
    // Only the horizontal direction counts. With the end car at z = 100 facing +z and the camera
    // at z = 90, the dot product is -1, so the car has passed. The flag then stays set until the
    // next shot.
    d.y = 0;
    d = d.magnitude() < 0.00001f ? Vector3::zero() : d.normalized();
    if (Vector3::Dot(d, _endCar->forward()) < 0) _isEndCarPassedCamera = true;
  }
}

}  // namespace DynamicCamera
