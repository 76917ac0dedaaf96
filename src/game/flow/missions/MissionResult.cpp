/*
 * Passes a mission's outcome to the scene's trip-end panel. No flag is kept here: the panel's own
 * list of shown results decides whether the drive has ended.
 */
#include "game/flow/missions/MissionResult.h"

#include "engine/core/Debug.h"
#include "game/flow/gameover/GameOverManager.h"

namespace missions {

bool ResultShown() {
  GameOverManager* panel = GameOverManager::instance.get();
  return panel && !panel->shown().empty();
}

bool ShowResult(const std::string& heading, const std::string& description, bool success) {
  GameOverManager* panel = GameOverManager::instance.get();
  if (!panel) {
    engine::Debug::LogError(engine::Str("[Mission] No trip-end panel in this scene for \"", heading, "\""));
    return false;
  }
  // Any earlier entry blocks the new one, whoever put it there. back() relies on the list being
  // non-empty in this branch.
  if (!panel->shown().empty()) {
    engine::Debug::LogWarning(engine::Str("[Mission] \"", heading, "\" ignored: the drive already ended with \"",
                                          panel->shown().back().heading, "\""));
    return false;
  }
  panel->ShowGameOverPannel(heading, description, success, kWinMinCoins, kWinMaxCoins, kLoseMinCoins, kLoseMaxCoins);
  return true;
}

}  // namespace missions
