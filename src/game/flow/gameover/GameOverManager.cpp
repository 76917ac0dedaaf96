#include "game/flow/gameover/GameOverManager.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"

using namespace engine;

engine::Ref<GameOverManager> GameOverManager::instance;

namespace {
engine::StaticReset staticReset("GameOverManager", [] { GameOverManager::instance.reset(); });
}  // namespace

void GameOverManager::Awake() {
  if (!instance) {
    instance = this;
    return;
  }
  Destroy(gameObject());
}

void GameOverManager::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

void GameOverManager::ShowGameOverPannel(const std::string& heading, const std::string& description, bool status,
                                         int winMinCoins, int winMaxCoins, int loseMinCoins, int loseMaxCoins) {
  shown_.push_back({heading, description, status, winMinCoins, winMaxCoins, loseMinCoins, loseMaxCoins});
  Debug::Log(Str("[GameOverManager] ", heading, ": ", description, status ? " (success)" : " (failure)"));
}
