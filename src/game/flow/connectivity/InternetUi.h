// The no-internet popup: a blocking panel with one "try again" button. Reached through
// Popup<InternetUi> (template "InternetUi"), one per scene; it dies with its scene.
#pragma once

#include <functional>

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/GraphicRaycaster.h"
#include "game/core/ui/BasePopup.h"

class InternetUi : public BasePopup {
 public:
  static constexpr const char* kTemplateName = "InternetUi";

  // --- Scene data, in declared order ---
  engine::Ref<engine::GameObject> internetUi;              // the panel shown and hidden
  engine::Ref<engine::Button> tryAgain;                    // rebound on every Show
  engine::Ref<engine::GraphicRaycaster> graphicRaycaster;  // on while shown: input stops here

  void SetUp() override {}

  // Turns input on, shows the panel and makes `OnClick` the try-again button's only code-added
  // listener (an absent one leaves the button doing nothing).
  void Show(std::function<void()> OnClick);
  // Hides the panel, turns input off, then calls OnClose when given.
  void Close(std::function<void()> OnClose);
  using BasePopup::Close;

  void OnDestroy() override;
};
