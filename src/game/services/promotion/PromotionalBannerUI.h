// The promotion banner: a popup over the home screen with the banner picture, a heading and one
// tinted button. Reached through Popup<PromotionalBannerUI> (template "PromotionalBannerUI").
// The button takes taps only once the 0.5 s fade-in has ended; a new Show or Close stops the
// fade still running, so a banner shown again right after a Close stays up.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "game/core/ui/BasePopup.h"

namespace engine {
class Button;
class CanvasGroup;
class GraphicRaycaster;
class RawImage;
class Text;
class Texture2D;
}  // namespace engine

class PromotionalBannerUI : public BasePopup {
 public:
  static constexpr const char* kTemplateName = "PromotionalBannerUI";
  static constexpr float kFadeSeconds = 0.5f;

  // --- Scene data, in declared order ---
  engine::Ref<engine::CanvasGroup> background;  // the panel, faded in and out
  engine::Ref<engine::RawImage> banner;
  engine::Ref<engine::Text> heading;
  engine::Ref<engine::Text> primaryButtonText;
  engine::Ref<engine::Button> primaryButton;
  engine::Ref<engine::GraphicRaycaster> graphicRaycaster;  // off until the fade-in ends

  // Fills the popup, makes the button call OnPrimaryButtonClick only (replacing an earlier
  // Show's action), tints it (an empty or unreadable code gives white) and fades it in.
  void Show(std::shared_ptr<engine::Texture2D> bannerTexture, const std::string& primaryButtonImageColorCode,
            const std::string& headingText, const std::string& buttonText, std::function<void()> OnPrimaryButtonClick);

  void SetUp() override;
  // Fades the popup out; at the end the button stops taking taps and the panel goes.
  void Close() override;

  void OnDestroy() override;
};
