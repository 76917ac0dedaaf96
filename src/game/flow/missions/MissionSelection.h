// MissionSelection: the home menu's mission cards. Decoupling and shunting answer with the
// "Mission Locked" dialog; the automatic washing plant asks to watch a rewarded ad, and once
// the reward is earned drives the WAP7_AMRITBHARAT with the MAHAMANA rake on
// "AutoMaticWaterPlant" through the selection screen's train preparation (no further ad). A
// failed ad shows "Ad Not Available" and starts nothing; a tap while a preparation runs starts
// nothing either. Opening the menu clears the stored mission flag.
//
// The locked missions' completions (SelectMission and the two ad completions) are kept for
// the day those missions open; nothing in the menu calls them.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "game/services/selection/SelectionNames.h"

class MissionSelection : public engine::Component {
 public:
  // --- Scene data, in declared order ---
  int selectedLocomotive = 0;  // not read
  int selectedCoaches = 12;    // not read
  std::string routeName;       // the route of LoadGame

  static constexpr const char* kWashingPlantRoute = "AutoMaticWaterPlant";
  static constexpr const char* kLockedHeading = "Mission Locked";
  static constexpr const char* kDecouplingLockedText =
      "The <b>Decoupling</b> mission is currently locked and is not available in this route. This activity will be "
      "migrated to the <b>Ayodhya Route</b> in a future update. Stay tuned!";
  static constexpr const char* kShuntingLockedText =
      "The <b>Shunting</b> mission is currently locked and is not available in this route. This activity will be "
      "migrated to the <b>Ayodhya Route</b> in a future update. Stay tuned!";
  static constexpr const char* kPlayHeading = "Do you want to play?";
  static constexpr const char* kPlayText =
      "To play the AutoMaticWashingPlant activity, you need to watch an ad. Click on <b>Continue</b> to start the "
      "activity.";
  static constexpr const char* kNoAdToast = "Ad Not Available";

  // The three cards.
  void Decoupling();
  void Shunting();
  void AutoMaticWashingPlant();

  void resetMission();
  void LoadGame();
  void SelectMission(int index);
  void OnDecouplingAdComplete();
  void OnShuntinAdComplete();
  // The washing plant's reward: its train, the analytics event, the ride.
  void OnWashingPlantAdComplete();

  void Start() override;

 private:
  // Chooses the train (then runs `chosen`), logs the "Missions" event for `missionName`, stops
  // the menu music and starts the ride on `route` through the selection screen's train
  // preparation; false (nothing started) during a preparation or without the screen or the
  // catalogue entries.
  bool StartRide(LocomotiveNames locomotive, CoachNames coach, const std::string& route, const std::string& missionName,
                 std::function<void()> chosen = {});
};
