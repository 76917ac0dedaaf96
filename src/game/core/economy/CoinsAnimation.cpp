/*
 * Sends the coin images to the counter one after another. Awake registers the instance that
 * CoinSystem::AddMoney calls, and PlayCoinsAnimation pairs coins and coinPos by index, queues a
 * scale and a move tween per coin, then puts the coins at their start. The tweens run on after the
 * call has returned.
 */
#include "game/core/economy/CoinsAnimation.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "game/core/audio/AudioManager.h"
#include "kits/tween/Shortcuts.h"

using namespace engine;

bool CoinsAnimation::hasCoinsPos = false;
engine::Ref<CoinsAnimation> CoinsAnimation::instance;

namespace {
engine::StaticReset staticReset("CoinsAnimation", [] {
  CoinsAnimation::hasCoinsPos = false;
  CoinsAnimation::instance.reset();
});
}  // namespace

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
  // Read once per request: the coins fly to where the target stands now, or to the zero vector
  // without one.
  const Vector3 destination = target ? target->position() : Vector3::zero();
  // A coin without a stored start position has nowhere to start from; it is left out.
  const size_t n = std::min(coins.size(), coinPos.size());
  for (size_t i = 0; i < n; ++i) {
    Transform* coin = coins[i].get();
    if (!coin) continue;
    // Coin 0 starts at 0.6 s; coin 3 starts at 1.2 s and arrives at 2.1 s.
    float delay = 0.6f + 0.2f * static_cast<float>(i);
    tween::Scale(coin, Vector3::one(), 0.9f).SetEase(tween::Ease::OutBack).SetDelay(delay);
    // The completion callback runs after this loop has ended, so it holds a Ref and checks it
    // before use.
    Ref<Transform> ref = coin;
    tween::Move(coin, destination, 0.9f).SetEase(tween::Ease::InBack).SetDelay(delay).OnComplete([ref] {
      if (auto audio = AudioManager::instance) audio->PlaySfx(audio->coinCredit);
      if (ref) ref->gameObject()->SetActive(false);
    });
  }
  // The tweens take their start values when their delays end, so each coin grows from nothing
  // at its start position.
  for (size_t i = 0; i < n; ++i) {
    Transform* coin = coins[i].get();
    if (!coin) continue;
    coin->SetPosition(coinPos[i]);
    coin->SetLocalScale(Vector3::zero());
    // An earlier flight left the coin hidden on arrival.
    coin->gameObject()->SetActive(true);
  }
  isAnimPlaying = false;
}
