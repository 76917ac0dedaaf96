// Toggle: an on/off switch flipped by a click. onValueChanged fires with the new state whenever
// it changes, also when code sets it; SetIsOnWithoutNotify does not fire. Toggles in one
// ToggleGroup act as radio buttons.
#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  SceneEvent<bool> onValueChanged;
  // Shown while on (the check mark); may be empty.
  Ref<Graphic> graphic;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value);
  ToggleGroup* group() const { return group_.get(); }
  void SetGroup(ToggleGroup* g);

  void OnPointerClick(PointerEventData& e) override;
  void OnEnable() override;

 private:
  void Set(bool value, bool notify);
  void UpdateGraphic();
  bool isOn_ = false;
  Ref<ToggleGroup> group_;
};

class ToggleGroup : public Component {
 public:
  // When false, clicking the toggle that is on keeps it on.
  bool allowSwitchOff = false;
  std::vector<Toggle*> ActiveToggles() const;
  bool AnyTogglesOn() const { return !ActiveToggles().empty(); }
  void SetAllTogglesOff(bool sendCallback = true);

 private:
  friend class Toggle;
  void NotifyOn(Toggle* on, bool notify);
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
