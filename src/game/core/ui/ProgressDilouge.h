// The progress popup: one line of text on a blocking panel while the store or the train
// preparation works. Reached through Popup<ProgressDilouge>.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Text.h"
#include "game/core/ui/BasePopup.h"

class ProgressDilouge : public BasePopup {
 public:
  static constexpr const char* kTemplateName = "ProgressDilouge";

  // --- Scene data ---
  engine::Ref<engine::Text> loadingText;
  engine::Ref<engine::GraphicRaycaster> graphicRaycaster;  // set in the template; not touched here
  engine::Ref<engine::GameObject> popup;                   // the panel shown and hidden

  engine::Text* LoadingText() const { return loadingText.get(); }
  void SetLoadingText(engine::Text* label) { loadingText = label; }

  // Puts the text into loadingText and shows the panel.
  void Show(const std::string& heading);
  // Hides the panel, then calls OnSuccess when given.
  void Close(std::function<void()> OnSuccess);
  using BasePopup::Close;

  void SetUp() override {}
  void OnDestroy() override;
};
