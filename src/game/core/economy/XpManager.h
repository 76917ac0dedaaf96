// The player's experience: the total lives in the key-value store ("UserXP"); the driving HUD's
// label shows the points of this drive, counting up or down with a colour flash and a bounce.
//
// A change that arrives while the label still counts carries on from the number shown to the
// combined result, so overlapping changes end on the right number for this drive.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "kits/tween/Tween.h"

class XpManager : public engine::Component {
 public:
  // --- Scene data ---
  int currentSessionXP = 0;  // the points shown for this drive; taken when a count ends
  engine::Ref<engine::Text> xpText;
  engine::Color primaryColor = engine::Color::white();
  engine::Color positiveColor = engine::Color::green();
  engine::Color negativeColor = engine::Color::red();
  std::string XPKey;  // not read: the key is "UserXP"

  // The scene's XP display: the first live one registers; a second stays unregistered.
  static engine::Ref<XpManager> Instance;

  // Counts the label up by XP and stores "UserXP" = stored total + XP at once.
  void Add(int XP);
  // Takes `percentage` per cent of the stored total (rounded half to even, in 32-bit float).
  // Nothing happens when the total or the loss is below 1; otherwise the total drops (not
  // below 0) and the label counts down by at most this drive's points.
  void DeductXP(int percentage);
  // The stored total, 0 when absent.
  static int GetCurrentXP();

  // The label animations; they change currentSessionXP (at the end of the count), not the store.
  void IncreaseXP(int value);
  void DeductCurrentXP(int value);

  void Awake() override;
  void OnDestroy() override;

 private:
  void Count(int delta, engine::Color flash);
  // This drive's points once the running count (if any) has ended.
  int SessionTarget() const;

  tween::Tween count_;
  int target_ = 0;
};
