// Locomotive: the driven vehicle of a train, moving along a route and pulling its wagons.
//
// Units: speeds in km/h, rates in km/h per second, distances in metres.
//
// Motion model, applied once per physics step (FixedUpdate, dt = the fixed step):
//  1. Emergency brakes on: the speed moves toward 0 at emergencyDecelerationRate and holds
//     there; nothing else applies (no traction, no cap) until they are released.
//  2. Cap. Above maxSpeed (in either direction: a maximum lowered under a running train) the
//     speed comes down toward it at brakingDecelerationRate (at once when that rate is 0),
//     never below it, and step 3 is skipped.
//  3. Traction. The demand is target = clamp(acceleration, -1, 1) x maxSpeed (negative is
//     reverse). With enginesOn the speed moves toward the demand at accelerationRate (up to
//     it, or down to it when the throttle is eased back), never past it.
//     With the engines off the speed coasts toward 0 at inertiaDecelerationRate.
//  4. Brake. The brake value is brake (0..1), or 1 - |acceleration| while automaticBrakes is
//     on; the speed moves toward 0 by brakeValue x brakingDecelerationRate, never past 0.
//  5. A speed within 1e-4 of 0 becomes exactly 0, so a standing train reads 0.0.
//  Then the train advances by speed / 3.6 x dt metres along its route. It stops (speed 0) at
//  the route's far end, and when reversing, where its last wagon reaches the route's start.
//  Off a route it runs along its own forward axis.
//
// Wagons: AddWagons couples objects carrying a Wagon, in order, behind the locomotive;
// RecalculateOffset recomputes each wagon's offset from the vehicle lengths and coupler gaps;
// CalculateWagonPositions places every connected wagon on the locomotive's route at
// (locomotive distance - offset), so the spacing is measured along the track and holds
// through curves and across spline joints. The locomotive does this after each step.
// DecoupleWagon(i) uncouples wagon i and every wagon behind it: they stay where they stand.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace railroad {

class SplineFollower;
class Wagon;

class Locomotive : public engine::Component {
 public:
  // --- Driving ---
  float maxSpeed = 100.0f;
  float accelerationRate = 2.0f;
  float brakingDecelerationRate = 2.0f;
  float inertiaDecelerationRate = 1.0f;
  float emergencyDecelerationRate = 15.0f;
  bool enginesOn = false;
  float acceleration = 0.0f;  // the throttle, -1..1; negative is reverse power
  float brake = 0.0f;         // 0..1
  bool automaticBrakes = false;
  bool emergencyBrakes = false;
  float speed = 0.0f;         // km/h, negative while reversing
  float length = 20.0f;       // buffer to buffer, metres

  void ToggleEngine() { enginesOn = !enginesOn; }
  void ToggleEmergencyBrakes() { emergencyBrakes = !emergencyBrakes; }
  // Sounds the horn: raises onHorn, which the locomotive's sound plays.
  void Horn() { onHorn.Invoke(); }
  engine::SceneEvent<> onHorn;
  // The brake value step 4 uses (brake, or 1 - |acceleration| under automatic brakes).
  float effectiveBrake() const;

  // One step of the motion model above, then the move along the route. FixedUpdate calls it.
  void StepMotion(float dt);

  // --- Wagons ---
  // Coupled wagons in order from the locomotive.
  std::vector<engine::Ref<Wagon>> connectedWagons;
  // Couples the objects, in order, behind the last connected wagon. An object without a Wagon,
  // or one already connected, is skipped with a warning.
  void AddWagons(const std::vector<engine::GameObject*>& wagons);
  // Places every connected wagon on the track behind the locomotive at its offset.
  void CalculateWagonPositions();
  // Recomputes every connected wagon's offset, front to back.
  void RecalculateOffset();
  // Uncouples wagon `index` and every wagon behind it; an index out of range does nothing.
  void DecoupleWagon(int index);
  int connectedWagonCount() const { return static_cast<int>(connectedWagons.size()); }
  // Metres from the locomotive's centre to the rear of its last connected wagon.
  float trainRearOffset() const;

  // The follower holding the locomotive's place on its route (added when missing).
  SplineFollower* splineFollower();

  void FixedUpdate() override;

 private:
  void PruneWagons();
  // Places the wagons (and the locomotive itself with `withLocomotive`) at their distances,
  // looking every vehicle's points up on the route in one pass.
  void PlaceTrain(bool withLocomotive);
  engine::Ref<SplineFollower> follower_;
  // Kept for their capacity: a running train places itself every step.
  std::vector<float> placeAt_;
  std::vector<engine::Vector3> placePoints_;
};

}  // namespace railroad
