// A route's signal episode, on track-side trigger volumes: the signal stands at red until the AI
// train (collider tagged "Traffic") passes its enabling point; the player's locomotive (tagged
// "Loco") running the signal before that ends the trip.
//
//   signalcontrol   the signal's three lamps; a "Loco" entering sets red when overridable
//   EnableSignal    the AI train entering clears the signal, once: green, "Well done!", XP
//   SignalChecker   a "Loco" entering while the signal is not cleared fails the trip, once
//   RailwaySignal   a stop check that only logs whether the player's train stood still
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/ObjectFwd.h"
#include "engine/core/Ref.h"

enum class SignalType : std::int32_t { Red = 0, Green = 1, Yellow = 2 };

class signalcontrol : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Red, Green, Yellow;  // the lit lamps
  bool CanOverrideSignal = false;

  // Shows exactly the lamp of `type`; a value outside the enum changes nothing.
  void OverrideSignal(SignalType type);

  void OnTriggerEnter(engine::Collider* other) override;
};

class EnableSignal : public engine::Component {
 public:
  engine::Ref<::signalcontrol> signalcontrol;
  bool canGo = false;  // true once the AI train has passed

  // Clears the signal with no train passing: green and canGo, without the banner or points.
  // For a drive whose weather keeps the AI train off the line.
  void ClearWithoutTraffic();

  void OnTriggerEnter(engine::Collider* other) override;
};

class SignalChecker : public engine::Component {
 public:
  engine::Ref<EnableSignal> enableSignal;

  void OnTriggerEnter(engine::Collider* other) override;

 private:
  bool failed_ = false;  // one trip, one result
};

class RailwaySignal : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Green, Red, Yellow;
  bool CanGo = false;  // scene data; not read

  void OnTriggerEnter(engine::Collider* other) override;
};
