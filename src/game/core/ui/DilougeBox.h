// The dialog box: a heading, a text and one or two buttons on a panel that slides up from
// below the screen. DilougeBox loads the view (template "DilougeBox", one copy per scene named
// "[DilougeBox]") before every Show; DilougeBoxUi is that view.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace kestovarstudio::UiDilouge {

class DilougeBoxUi : public engine::Component {
 public:
  // --- Scene data (set in the template) ---
  engine::Ref<engine::Text> heading;
  engine::Ref<engine::Text> description;
  engine::Ref<engine::Text> primaryButtonText;
  engine::Ref<engine::Text> secondaryButtonText;
  engine::Ref<engine::Button> primaryBtn;
  engine::Ref<engine::Button> secondaryBtn;
  engine::Ref<engine::GraphicRaycaster> uiCanvasGraphicRaycaster;  // on while the box is up
  engine::Ref<engine::GameObject> Background;                      // the dimmed backdrop
  engine::Ref<engine::RectTransform> popup;                        // the sliding panel
  engine::Ref<engine::GameObject> close;                           // the close button

  // Writes the texts, binds the buttons (each press runs its action, then closes the box),
  // shows the close button when cancleBtnRequired, hides the secondary button when it has no
  // action, and slides the panel in from below in 0.5 s.
  void Show(const std::string& headingText, const std::string& descriptionText, const std::string& primaryText,
            const std::string& secondaryText, std::function<void()> OnPrimaryBtnClick,
            std::function<void()> OnSecondaryBtnClick, bool cancleBtnRequired);
  // Slides the panel down off the screen in 0.5 s; at the end the backdrop hides and input
  // goes off. The panel stays active, off screen.
  void Dismis();

  // A closed panel stays one screen height below its place when the screen is resized.
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  // Binds `button` to run `action` and then close the box. When the action itself shows the
  // box again (a follow-up dialog), the new dialog stays up.
  void Bind(engine::Button* button, std::function<void()> action);
  long long shown_ = 0;  // counts Show calls
  bool closed_ = false;  // the close slide has ended
};

class DilougeBox {
 public:
  static bool isLoaded;
  static engine::Ref<DilougeBoxUi> dilougeBoxUi;

  // The full form.
  static void Show(const std::string& heading, const std::string& description, const std::string& primaryBtnTxt,
                   const std::string& secondaryBtnTxt, std::function<void()> OnPrimaryBtnClick,
                   std::function<void()> OnSecondaryBtnClick, bool cancleBtn);
  // One action: the secondary button reads "Close" and closes the box; no close button.
  static void Show(const std::string& heading, const std::string& description, const std::string& primaryBtnTxt,
                   std::function<void()> OnPrimaryBtnClick);
  // A notice: only the primary button, which closes the box.
  static void Show(const std::string& heading, const std::string& description, const std::string& primaryBtnTxt);
  // Closes the box; with no box loaded in this scene it does nothing.
  static void Dismis();

 private:
  static DilougeBoxUi* Load();
};

}  // namespace kestovarstudio::UiDilouge
