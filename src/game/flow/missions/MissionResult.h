// The one result of a mission drive. Every mission trigger reports through here, so a drive
// ends once: after a failure, driving on into the completion (or a second failure) shows
// nothing new, and no second reward is drawn. The result goes to the scene's trip-end panel
// (GameOverManager), which credits its reward once.
#pragma once

#include <string>

namespace missions {

// The coin ranges of every mission result (maximum exclusive).
inline constexpr int kWinMinCoins = 1500, kWinMaxCoins = 2001, kLoseMinCoins = 800, kLoseMaxCoins = 1100;

// Shows the result on the scene's trip-end panel; false when the scene already showed one or
// has no panel (an error log).
bool ShowResult(const std::string& heading, const std::string& description, bool success);

// True once this scene's trip-end panel has shown a result.
bool ResultShown();

}  // namespace missions
