// CustomModeSelectionApi: the custom-mode choices kept in PlayerPrefs, one 32-bit integer key
// each. Flags are stored as 1 or 0 and read as true for any non-zero value; a missing key reads
// 0 (false). Setters write at once (into the store; PlayerPrefs writes its file on Save or at a
// clean exit).
//
// Getter and setter share the property's name: `onlyLoco()` reads, `onlyLoco(true)` writes.
// Most choices have no writer in the game today and read as their defaults. The values index
// the route scene's template lists, so readers bounds-check them where they use them.
//
// The coach-kind enumeration `Coach` of this namespace is defined in game/core/ui/UsefulApi.h,
// where the chosen kind is kept.
#pragma once

#include <string>

#include "game/core/ui/UsefulApi.h"

namespace kestovarstudio::custommode::SelectionApi {

class CustomModeSelectionApi {
 public:
  CustomModeSelectionApi() = delete;

  // Key names, spelled as stored.
  static constexpr const char* locoMotiveKey = "Locomotive";
  static constexpr const char* coachKey = "Coach";
  static constexpr const char* generatorCarKey = "GeneratorCar";
  static constexpr const char* generatorCarAvailableKey = "generatorCarAvailable";
  static constexpr const char* onlyLocoKey = "onlyLoco";
  static constexpr const char* coachLimitKey = "coachlimit";
  static constexpr const char* isMission = "isMission";
  static constexpr const char* missionIndex = "missionIndex";
  static constexpr const char* mixedCoachMode = "mixedCoachMode";
  static constexpr const char* roundTripMode = "roundTripMode";
  static constexpr const char* doubleHandling = "doubleHandling";
  static constexpr const char* tnvrEvent = "tnvrEvent";
  static constexpr const char* Night = "night";

  // Index into the scene's locomotive list.
  static int currentLocomotive();
  static void currentLocomotive(int value);
  // Index into the scene's coach list.
  static int currentCoach();
  static void currentCoach(int value);
  // Index into the scene's generator-car list.
  static int currentGeneratorCar();
  static void currentGeneratorCar(int value);
  static bool GeneratorCarAvailable();
  static void GeneratorCarAvailable(bool value);
  // Light engine: no coaches.
  static bool onlyLoco();
  static void onlyLoco(bool value);
  // Number of coaches in the rake.
  static int coachLimit();
  static void coachLimit(int value);
  static bool Mission();
  static void Mission(bool value);
  static int MissionsIndex();
  static void MissionsIndex(int value);
  static bool MixedCoachMode();
  static void MixedCoachMode(bool value);
  static bool RoundTripMode();
  static void RoundTripMode(bool value);
  // A second locomotive (double heading).
  static bool doubleheading();
  static void doubleheading(bool value);
  static bool TnvrEvent();
  static void TnvrEvent(bool value);
  // Night lamps.
  static bool IsLightEnable();
  static void IsLightEnable(bool value);

 private:
  static int ReadInt(const char* key);
  static void WriteInt(const char* key, int value);
  static bool ReadFlag(const char* key);
  static void WriteFlag(const char* key, bool value);
};

}  // namespace kestovarstudio::custommode::SelectionApi
