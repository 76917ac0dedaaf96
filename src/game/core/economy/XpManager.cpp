/*
 * Keeps two figures apart: the stored total, changed at once, and this drive's points, shown by an
 * animated label. Add and DeductXP write the total and pass the change on to Count, which
 * retargets a running count and starts the tweens. currentSessionXP catches up when a count
 * completes; until then target_ holds the coming value, which is why SessionTarget picks between
 * them.
 */
#include "game/core/economy/XpManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/core/PlayerPrefs.h"
#include "engine/core/StaticReset.h"
#include "game/core/economy/CounterLabel.h"
#include "kits/tween/Shortcuts.h"

using namespace engine;

engine::Ref<XpManager> XpManager::Instance;

namespace {
engine::StaticReset staticReset("XpManager", [] { XpManager::Instance.reset(); });

constexpr const char* kXpKey = "UserXP";

int ClampToInt(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); }
}  // namespace

void XpManager::Awake() {
  if (!Instance) Instance = this;
}

void XpManager::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

int XpManager::GetCurrentXP() { return PlayerPrefs::GetInt(kXpKey, 0); }

void XpManager::Add(int XP) {
  IncreaseXP(XP);
  PlayerPrefs::SetInt(kXpKey, ClampToInt(static_cast<std::int64_t>(GetCurrentXP()) + XP));
}

void XpManager::DeductXP(int percentage) {
  const int total = GetCurrentXP();
  // In single precision, as the stored figures were always computed: 10 % of 25 is 2.5,
  // which rounds to the even 2.
  const float fraction = static_cast<float>(percentage) / 100.0f;
  const float loss = fraction * static_cast<float>(total);
  const float rounded = std::nearbyint(loss);
  if (total < 1 || rounded < 1.0f) return;
  // INT_MAX as a float is 2,147,483,648, so the test catches the values the cast could not hold.
  const int d = rounded >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int>(rounded);
  PlayerPrefs::SetInt(kXpKey, std::max(total - d, 0));
  const int session = SessionTarget();
  // A loss of 12 with 5 points in this drive takes 12 from the total but counts the label down by
  // 5.
  if (session > 0) DeductCurrentXP(std::min(session, d));
}

void XpManager::IncreaseXP(int value) { Count(value, positiveColor); }

void XpManager::DeductCurrentXP(int value) { Count(-value, negativeColor); }

int XpManager::SessionTarget() const { return count_.IsActive() ? target_ : currentSessionXP; }

void XpManager::Count(int delta, Color flash) {
  Text* label = xpText.get();
  long long from = currentSessionXP;
  int base = currentSessionXP;
  if (count_.IsActive()) {
    // Carry on from the number shown towards the combined result.
    base = target_;
    if (label) from = economy_detail::ShownNumber(label).value_or(currentSessionXP);
  }
  // From 10, a gain of 20 aims at 30; a further 5 arriving when the label reads 18 counts from 18
  // to 35.
  target_ = ClampToInt(static_cast<std::int64_t>(base) + delta);
  if (!label) {
    currentSessionXP = target_;
    return;
  }
  // Has to follow the reads above, since it ends the running count along with the old tint and
  // scale.
  tween::Kill(label);
  tween::Kill(label->transform());

  tween::Tint(label, flash, 0.3f).SetEase(tween::Ease::InOutSine);
  tween::Scale(label->transform(), 1.2f, 0.25f).SetEase(tween::Ease::OutBack);
  Ref<XpManager> self = this;
  Ref<Text> ref = label;
  const int end = target_;
  count_ = tween::Counter(label, from, end, 1.0f)  // the library's default ease
               .OnComplete([self, ref, end] {
                 if (!self) return;
                 // Taken before the label check, so the points are kept even when the label is
                 // gone.
                 self->currentSessionXP = end;
                 if (!ref) return;
                 Color rest = self->primaryColor;
                 tween::Scale(ref->transform(), 1.0f, 0.25f).SetEase(tween::Ease::InBack).OnComplete([ref, rest] {
                   if (ref) tween::Tint(ref.get(), rest, 0.3f).SetEase(tween::Ease::InOutSine);
                 });
               });
}
