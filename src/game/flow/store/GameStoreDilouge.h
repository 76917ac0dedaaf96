// The store's confirmation dialog (the rewarded-ad gate): a heading, a text, a primary button
// that runs the caller's action and leaves the dialog open, and a secondary button that closes
// it. Reached through Popup<GameStoreDilouge> (template "GameStoreDilouge").
#pragma once

#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Text.h"
#include "game/core/ui/BasePopup.h"

class GameStoreDilouge : public BasePopup {
 public:
  static constexpr const char* kTemplateName = "GameStoreDilouge";
  static constexpr float kFadeSeconds = 0.4f;

  // --- Scene data (set by the template) ---
  engine::Ref<engine::CanvasGroup> background;
  engine::Ref<engine::CanvasGroup> popup;
  engine::Ref<engine::Button> primaryButton;
  engine::Ref<engine::Button> secondaryButton;  // bound to close() by the template
  engine::Ref<engine::Text> primaryButtonText;
  engine::Ref<engine::Text> heading;
  engine::Ref<engine::Text> description;
  engine::Ref<engine::GraphicRaycaster> graphicRaycaster;

  void SetUp() override;
  using BasePopup::Close;

  // Fades the dialog in with the texts; the primary button's code-added listeners give way to
  // one that calls OnPrimaryButtonClick.
  void Show(const std::string& headingText, const std::string& descriptionText,
            std::function<void()> OnPrimaryButtonClick, const std::string& primaryText);
  // Fades both parts out and deactivates each at its end; OnClose is never called. Runs also
  // when the dialog is not shown.
  void Close(std::function<void()> OnClose);
  void close();

  void OnDestroy() override;

 private:
  void FadeOut();
};
