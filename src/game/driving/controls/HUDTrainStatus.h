// HUDTrainStatus: a speed-limit marker beside the track, a trigger volume that the locomotive
// passes. It tells the HUD the limit from here on, the next station and the next marker.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

class HUDTrainStatus : public engine::Component {
 public:
  std::string StationName;  // the next station, or empty for a plain limit board
  std::string SpeedLimit;   // the limit from here on, as decimal text
  // Past this marker the HUD shows no distance (the last board before the trip end).
  bool stopCalculatingDistance = false;
  // The next marker along the route, or empty.
  engine::Ref<HUDTrainStatus> upcomingHUDTrainStatus;

  // (station name, speed limit text, the upcoming marker, the marker that fired). The two
  // markers are valid during the call only; the upcoming one may be null.
  static engine::Event<const std::string&, const std::string&, HUDTrainStatus*, HUDTrainStatus*> OnValueChange;

  // Raises OnValueChange when a collider tagged "Loco" enters, when it has subscribers.
  void OnTriggerEnter(engine::Collider* other) override;
};
