/*
 * Joins the locomotive list's buttons to one static event and hides the lock icons of available
 * entries. Awake must have filled locoDB before the rest has any effect: both the catch-up in
 * OnEnable and the relayed updates find their view models there. Subscriptions last from OnEnable
 * to OnDisable.
 */
#include "game/services/selection/LocomotiveView.h"

#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "engine/ui/Button.h"
#include "game/services/selection/LocomotiveDB.h"
#include "game/services/selection/SelectionRelays.h"

engine::Event<LocomotiveViewModelPtr> LocomotiveView::OnLocomotiveSelect;

namespace {
engine::StaticReset staticReset("LocomotiveView", [] { LocomotiveView::OnLocomotiveSelect.Clear(); });

// The icon may be missing, the model may not; locoDB holds no null models.
void HideLock(const LocomotiveViewModelPtr& model) {
  if (engine::GameObject* icon = model->lockIcon.get()) icon->SetActive(false);
}
}  // namespace

void LocomotiveView::Awake() {
  for (const auto& model : locomotiveViewModel) {
    // Unlike CoachView, a null model or a missing button is passed over without a log line.
    if (!model || !model->locomotiveBtn) continue;
    if (!locoDB.try_emplace(model->locomotiveName, model).second) continue;
    engine::Button* button = model->locomotiveBtn.get();
    // Earlier listeners are dropped first, so a tap raises the event once through this view.
    button->onClick.RemoveAllListeners();
    // Captures the model by value, so the listener does not depend on this view being alive.
    button->onClick.AddListener([model] { OnLocomotiveSelect.Invoke(model); });
  }
}

void LocomotiveView::OnEnable() {
  onUpdateLocomotives_ =
      SelectionRelays::UpdateLocomotives.Subscribe([this](const std::vector<LocomotiveNames>& n) { UpdateLocomotives(n); });
  onUpdateLocomotive_ = SelectionRelays::UpdateLocomotive.Subscribe([this](LocomotiveNames n) { UpdateLocomotive(n); });
  if (LocomotiveDB* db = LocomotiveDB::instance.get()) {
    for (const auto& [name, model] : locoDB) {
      // A name the catalogue lacks gives null, and its icon stays as it is.
      auto entry = db->Get(name);
      if (entry && (entry->isUnlocked || entry->isFree)) HideLock(model);
    }
  }
}

void LocomotiveView::OnDisable() {
  // The handlers capture this, so they are released as soon as the view is disabled.
  onUpdateLocomotives_.Reset();
  onUpdateLocomotive_.Reset();
}

void LocomotiveView::UpdateLocomotives(const std::vector<LocomotiveNames>& names) {
  for (LocomotiveNames name : names) UpdateLocomotive(name);
}

void LocomotiveView::UpdateLocomotive(LocomotiveNames name) {
  auto it = locoDB.find(name);
  if (it != locoDB.end()) HideLock(it->second);
}
