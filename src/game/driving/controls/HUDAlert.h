// HUDAlert: a banner that slides down from above the screen with a glowing frame, stays for a
// while and slides back. One alert at a time: Show does nothing while one is showing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/driving/controls/ControlEnums.h"

namespace engine {
class CanvasGroup;
class Image;
class RectTransform;
class Sprite;
class Text;
}  // namespace engine

class HUDAlert : public engine::Component {
 public:
  // The scene's alert; empty once it is destroyed.
  static engine::Ref<HUDAlert> instance;

  // Scene data.
  engine::Ref<engine::Image> Glow1;
  engine::Ref<engine::Image> Glow2;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> message;
  engine::Ref<engine::RectTransform> HUDAlertRef;  // the sliding panel
  engine::Ref<engine::CanvasGroup> GlowCanvasGroup;
  std::vector<engine::Color> hudAlertColor;  // indexed by HUDAlertColor
  std::shared_ptr<engine::Sprite> speedLimitSprite;  // not read
  bool isShowing = false;

  // Shows `heading` with `iconSprite` and the glow in `color` for `duration` seconds.
  void Show(const std::string& heading, std::shared_ptr<engine::Sprite> iconSprite, HUDAlertColor color, float duration);
  // Puts the panel above the screen, shows it and slides its local y to -67.412 in 0.5 s.
  void OpenAlert(engine::RectTransform* panel);
  // Slides the panel back above the screen in 0.5 s and hides it; fades the glow out.
  void CloseAlert(engine::RectTransform* panel);

  void Awake() override;

 private:
  engine::Routine AlertRoutine(std::string heading, std::shared_ptr<engine::Sprite> iconSprite, HUDAlertColor color,
                               float duration);
};
