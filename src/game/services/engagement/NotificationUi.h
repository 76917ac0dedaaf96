// A ready-made opt-in panel for push notifications (template "NotificationUi"), with an enable
// and a not-now button. The buttons do not close the panel; the caller does, with
// Notification::ClosePopup. No flow of the game opens it yet; Notification (Notification.h)
// is the way in.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/GraphicRaycaster.h"

namespace kestovarstudio::Push_Notification::Ui {

class NotificationUi : public engine::Component {
 public:
  static constexpr const char* kTemplateName = "NotificationUi";

  // --- Scene data, in declared order ---
  engine::Ref<engine::GameObject> notificationUi;          // the panel
  engine::Ref<engine::Button> enableNotification;
  engine::Ref<engine::Button> notNow;
  engine::Ref<engine::GraphicRaycaster> graphicRaycaster;  // on while shown

  // Turns input on, shows the panel and makes the given callbacks the buttons' only code-added
  // listeners (an absent one leaves its button doing nothing).
  void Show(std::function<void()> onEnable, std::function<void()> onNotNow);
  void Hide();

  void OnDestroy() override;
};

}  // namespace kestovarstudio::Push_Notification::Ui
