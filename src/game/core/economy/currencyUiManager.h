// The coin counter of a screen: turns every wallet notification into a coloured, counting
// label (credit colour and a 2.9 s count up, debit colour, a sound and a 1 s count down, then
// back to the resting colour).
//
// A notification that arrives while a count still runs stops that count where it stands and
// counts on from the number shown to the new balance, so the label always ends on the true
// balance, whatever order the counts would otherwise have finished in.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "kits/tween/Tween.h"

class currencyUiManager : public engine::Component {
 public:
  // --- Scene data ---
  engine::Ref<engine::Text> coinTxt;
  engine::Color primary = engine::Color::white();
  engine::Color credit = engine::Color::green();
  engine::Color debit = engine::Color::red();

  // currentCoins: the old balance; creditCoinsAmount: the new one; state: an increase.
  void UpdateCoinUi(int currentCoins, int creditCoinsAmount, bool state);

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  engine::Subscription subscription_;
  tween::Tween count_;
};
