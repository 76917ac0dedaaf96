// A burst of coin images that grow from nothing and fly to the coin counter, each playing the
// menu audio's coin sound when it arrives. One per scene that has a coin counter.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class CoinsAnimation : public engine::Component {
 public:
  // --- Scene data ---
  std::vector<engine::Ref<engine::Transform>> coins;  // the coin images
  engine::Ref<engine::Transform> target;              // where they fly to (the counter)
  std::vector<engine::Vector3> coinPos;               // start positions, one per coin

  // True once start positions were stored in this run (they are not stored again).
  static bool hasCoinsPos;
  // True only while a play request sets up its tweens.
  bool isAnimPlaying = false;
  // The scene's coin animation.
  static engine::Ref<CoinsAnimation> instance;

  // Coin i grows to full size and flies to `target` in 0.9 s after 0.6 + 0.2·i s; each arrival
  // plays the coin sound and hides the coin.
  void PlayCoinsAnimation();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};
