/*
 * Switches the opt-in panel on and off and rewires its two buttons on each Show. The raycaster and
 * the panel object change together.
 */
#include "game/services/engagement/NotificationUi.h"

#include "game/services/engagement/Notification.h"

namespace kestovarstudio::Push_Notification::Ui {

void NotificationUi::Show(std::function<void()> onEnable, std::function<void()> onNotNow) {
  if (graphicRaycaster) graphicRaycaster->SetEnabled(true);
  if (notificationUi) notificationUi->SetActive(true);
  if (enableNotification) {
    // Clearing first keeps repeated Shows from stacking callbacks, so a click runs only the latest
    // one.
    enableNotification->onClick.RemoveAllListeners();
    if (onEnable) enableNotification->onClick.AddListener(std::move(onEnable));
  }
  if (notNow) {
    notNow->onClick.RemoveAllListeners();
    if (onNotNow) notNow->onClick.AddListener(std::move(onNotNow));
  }
}

void NotificationUi::Hide() {
  if (graphicRaycaster) graphicRaycaster->SetEnabled(false);
  if (notificationUi) notificationUi->SetActive(false);
}

// Clears the shared state only for this panel or an already empty handle; a newer panel in the
// handle is left alone.
void NotificationUi::OnDestroy() {
  // The handle reads empty from the moment this panel is destroyed.
  if (!Notification::notificationUi || Notification::notificationUi.get() == this) {
    Notification::notificationUi.reset();
    Notification::isLoaded = false;
  }
}

}  // namespace kestovarstudio::Push_Notification::Ui
