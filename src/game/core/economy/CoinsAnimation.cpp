#include "game/core/economy/CoinsAnimation.h"

#include "engine/core/GameObject.h"

using namespace engine;

void CoinsAnimation::Awake() {
  if (instance && instance.get() != this) {
    Destroy(gameObject());
    return;
  }
  instance = this;
}

void CoinsAnimation::Start() {
  if (hasCoinsPos) return;
  coinPos.resize(coins.size());
  for (size_t i = 0; i < coins.size(); ++i)
    if (coins[i]) coinPos[i] = coins[i]->position();
  hasCoinsPos = true;
}

void CoinsAnimation::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

void CoinsAnimation::PlayCoinsAnimation() {
  if (isAnimPlaying) return;
  isAnimPlaying = true;
  for (size_t i = 0; i < coins.size() && i < coinPos.size(); ++i) {
    if (!coins[i]) continue;
    coins[i]->SetPosition(coinPos[i]);
    coins[i]->SetLocalScale(Vector3::zero());
    coins[i]->gameObject()->SetActive(true);
  }
  isAnimPlaying = false;
}
