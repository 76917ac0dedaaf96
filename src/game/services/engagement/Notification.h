// The way in to the notification opt-in panel: loads the "NotificationUi" template on first
// use (as "[Notification Ui]") and again after the panel died with its scene. Main thread only.
#pragma once

#include <functional>

#include "game/services/engagement/NotificationUi.h"

namespace kestovarstudio::Push_Notification::Ui {

class Notification {
 public:
  static inline engine::Ref<NotificationUi> notificationUi;
  static inline bool isLoaded = false;

  static void Show(std::function<void()> onEnable, std::function<void()> onNotNow);
  static void ClosePopup();

 private:
  static void Prepare();
};

}  // namespace kestovarstudio::Push_Notification::Ui
