/*
 * Joins the coach list's buttons to one static event and hides the lock icons of available
 * entries. Awake indexes the view models and wires their buttons; OnEnable subscribes to the
 * relays, then catches up from the catalogue, and OnDisable ends the subscriptions. The member
 * coachDB is this view's own map of view models, not the CoachDB catalogue.
 */
#include "game/services/selection/CoachView.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "engine/ui/Button.h"
#include "game/services/selection/CoachDB.h"
#include "game/services/selection/SelectionRelays.h"

engine::Event<CoachViewModelPtr> CoachView::OnCoachSelect;

namespace {
engine::StaticReset staticReset("CoachView", [] { CoachView::OnCoachSelect.Clear(); });

// A missing icon is skipped, but the model itself must not be null; Awake lets only non-null
// models into the map.
void HideLock(const CoachViewModelPtr& model) {
  if (engine::GameObject* icon = model->lockIcon.get()) icon->SetActive(false);
}
}  // namespace

void CoachView::Awake() {
  for (const auto& model : coachViewModels) {
    if (!model) {
      engine::Debug::LogError("CoachViewModel is NULL");
      continue;
    }
    if (!model->coachBtn) {
      engine::Debug::LogError(engine::Str("Coach Button is NULL for ", ToString(model->coachName)));
      continue;
    }
    // False means the name is already held, so a second button of that name is not wired.
    if (!coachDB.try_emplace(model->coachName, model).second) continue;
    engine::Button* button = model->coachBtn.get();
    button->onClick.RemoveAllListeners();
    // The listener holds its own shared pointer, which keeps the view model alive as long as the
    // button can raise it.
    button->onClick.AddListener([model] { OnCoachSelect.Invoke(model); });
  }
}

void CoachView::OnEnable() {
  onUpdateCoaches_ = SelectionRelays::UpdateCoaches.Subscribe([this](const std::vector<CoachNames>& n) { UpdateCoaches(n); });
  onUpdateCoach_ = SelectionRelays::UpdateCoach.Subscribe([this](CoachNames n) { UpdateCoach(n); });
  // With no catalogue alive the icons keep the state they have.
  if (CoachDB* db = CoachDB::instance.get()) {
    for (const auto& [name, model] : coachDB) {
      // Read the map directly: Get would log every name when the catalogue logs look-ups.
      auto it = db->coachModel.find(name);
      if (it != db->coachModel.end() && it->second && (it->second->isUnlocked || it->second->isFree)) HideLock(model);
    }
  }
}

void CoachView::OnDisable() {
  onUpdateCoaches_.Reset();
  onUpdateCoach_.Reset();
}

void CoachView::UpdateCoaches(const std::vector<CoachNames>& names) {
  for (CoachNames name : names) UpdateCoach(name);
}

void CoachView::UpdateCoach(CoachNames name) {
  auto it = coachDB.find(name);
  // A name without a button in this list is ignored.
  if (it != coachDB.end()) HideLock(it->second);
}
