/*
 * Holds an on/off state and keeps the toggles of a group exclusive. Clicks and setters pass
 * through Set, which stores the state, updates the graphic, lets the group switch the others off
 * and then notifies. The others go off through their own Set, so their events come before that of
 * the toggle turned on.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::SetIsOn(bool value) { Set(value, true); }
void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::Set(bool value, bool notify) {
  if (value == isOn_) return;
  // Only notifying calls can be refused; a silent one may leave a strict group with nothing on.
  if (!value && group_ && !group_->allowSwitchOff && notify) {
    // The last one on in a strict group stays on.
    auto on = group_->ActiveToggles();
    if (on.size() == 1 && on.front() == this) return;
  }
  isOn_ = value;
  UpdateGraphic();
  if (value && group_) group_->NotifyOn(this, notify);
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::UpdateGraphic() {
  if (graphic) graphic->SetEnabled(isOn_);
}

void Toggle::SetGroup(ToggleGroup* g) {
  if (group_) {
    // Also drops entries whose toggle is gone. Removing this toggle first keeps it from being
    // listed twice when the same group is set again.
    auto& v = group_->toggles_;
    v.erase(std::remove_if(v.begin(), v.end(), [this](const Ref<Toggle>& t) { return !t || t.get() == this; }), v.end());
  }
  group_ = g;
  if (g) g->toggles_.push_back(this);
}

void Toggle::OnEnable() { UpdateGraphic(); }

void Toggle::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  SetIsOn(!isOn_);
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (auto& t : toggles_)
    if (t && t->isOn()) out.push_back(t.get());
  return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  bool old = allowSwitchOff;
  // Lifted for the loop, since a strict group would otherwise refuse to let its last toggle go
  // off.
  allowSwitchOff = true;
  for (auto& t : toggles_)
    if (t) {
      if (sendCallback)
        t->SetIsOn(false);
      else
        t->SetIsOnWithoutNotify(false);
    }
  allowSwitchOff = old;
}

void ToggleGroup::NotifyOn(Toggle* on, bool notify) {
  // Walks a copy, because the listeners called below may use SetGroup, which changes the list.
  for (auto& t : std::vector<Ref<Toggle>>(toggles_))
    if (t && t.get() != on && t->isOn()) {
      bool old = allowSwitchOff;
      allowSwitchOff = true;
      if (notify)
        t->SetIsOn(false);
      else
        t->SetIsOnWithoutNotify(false);
      allowSwitchOff = old;
    }
}

}  // namespace engine
