/*
 * Keeps the custom-mode choices in PlayerPrefs through four private helpers, two for integers and
 * two for flags, which are the only functions here that touch the store. The class holds no copy
 * of a value, so a getter sees whatever was last set under its key.
 */
#include "game/driving/custommode/CustomModeSelectionApi.h"

#include "engine/core/PlayerPrefs.h"

using engine::PlayerPrefs;

namespace kestovarstudio::custommode::SelectionApi {

// Zero is also the default, so a caller cannot tell a key that was never written from a stored
// index 0.
int CustomModeSelectionApi::ReadInt(const char* key) { return PlayerPrefs::GetInt(key, 0); }
void CustomModeSelectionApi::WriteInt(const char* key, int value) { PlayerPrefs::SetInt(key, value); }
// A stored 2 reads as true here, and writing that result back through WriteFlag would store 1.
bool CustomModeSelectionApi::ReadFlag(const char* key) { return PlayerPrefs::GetInt(key, 0) != 0; }
void CustomModeSelectionApi::WriteFlag(const char* key, bool value) { PlayerPrefs::SetInt(key, value ? 1 : 0); }

int CustomModeSelectionApi::currentLocomotive() { return ReadInt(locoMotiveKey); }
void CustomModeSelectionApi::currentLocomotive(int value) { WriteInt(locoMotiveKey, value); }
int CustomModeSelectionApi::currentCoach() { return ReadInt(coachKey); }
void CustomModeSelectionApi::currentCoach(int value) { WriteInt(coachKey, value); }
int CustomModeSelectionApi::currentGeneratorCar() { return ReadInt(generatorCarKey); }
void CustomModeSelectionApi::currentGeneratorCar(int value) { WriteInt(generatorCarKey, value); }
bool CustomModeSelectionApi::GeneratorCarAvailable() { return ReadFlag(generatorCarAvailableKey); }
void CustomModeSelectionApi::GeneratorCarAvailable(bool value) { WriteFlag(generatorCarAvailableKey, value); }
bool CustomModeSelectionApi::onlyLoco() { return ReadFlag(onlyLocoKey); }
void CustomModeSelectionApi::onlyLoco(bool value) { WriteFlag(onlyLocoKey, value); }
// GameStoreTrainSetup treats zero or less as no coaches, so an unwritten key also skips its coach
// livery unless a store coach is set.
int CustomModeSelectionApi::coachLimit() { return ReadInt(coachLimitKey); }
void CustomModeSelectionApi::coachLimit(int value) { WriteInt(coachLimitKey, value); }
bool CustomModeSelectionApi::Mission() { return ReadFlag(isMission); }
void CustomModeSelectionApi::Mission(bool value) { WriteFlag(isMission, value); }
int CustomModeSelectionApi::MissionsIndex() { return ReadInt(missionIndex); }
void CustomModeSelectionApi::MissionsIndex(int value) { WriteInt(missionIndex, value); }
bool CustomModeSelectionApi::MixedCoachMode() { return ReadFlag(mixedCoachMode); }
void CustomModeSelectionApi::MixedCoachMode(bool value) { WriteFlag(mixedCoachMode, value); }
bool CustomModeSelectionApi::RoundTripMode() { return ReadFlag(roundTripMode); }
void CustomModeSelectionApi::RoundTripMode(bool value) { WriteFlag(roundTripMode, value); }
// The key string differs from the property's name; changing it to match would make choices already
// saved read as false.
bool CustomModeSelectionApi::doubleheading() { return ReadFlag(doubleHandling); }
void CustomModeSelectionApi::doubleheading(bool value) { WriteFlag(doubleHandling, value); }
bool CustomModeSelectionApi::TnvrEvent() { return ReadFlag(tnvrEvent); }
void CustomModeSelectionApi::TnvrEvent(bool value) { WriteFlag(tnvrEvent, value); }
bool CustomModeSelectionApi::IsLightEnable() { return ReadFlag(Night); }
void CustomModeSelectionApi::IsLightEnable(bool value) { WriteFlag(Night, value); }

}  // namespace kestovarstudio::custommode::SelectionApi
