/*
 * Holds one opt-in panel behind static calls. Show and ClosePopup both go through Prepare, which
 * reuses the panel in the shared handle or instantiates the template again, and then forward to
 * that panel if there is one.
 */
#include "game/services/engagement/Notification.h"

#include "engine/core/Debug.h"
#include "engine/core/Resources.h"
#include "engine/core/StaticReset.h"

namespace kestovarstudio::Push_Notification::Ui {

namespace {
engine::StaticReset reset("Notification", [] {
  Notification::notificationUi.reset();
  Notification::isLoaded = false;
});
}  // namespace

void Notification::Prepare() {
  // A panel destroyed with its scene reads as empty here even before its OnDestroy has run.
  if (isLoaded && notificationUi) return;
  engine::GameObject* go = engine::Instantiate(engine::Resources::Load(NotificationUi::kTemplateName));
  NotificationUi* ui = go ? go->GetComponent<NotificationUi>() : nullptr;
  // A failed load leaves the handle empty, so the next Show or ClosePopup tries the template
  // again.
  if (!ui) {
    engine::Debug::LogError("[Notification] The \"NotificationUi\" template is missing");
    return;
  }
  go->name = "[Notification Ui]";
  notificationUi = ui;
  isLoaded = true;
}

void Notification::Show(std::function<void()> onEnable, std::function<void()> onNotNow) {
  Prepare();
  if (NotificationUi* ui = notificationUi.get()) ui->Show(std::move(onEnable), std::move(onNotNow));
}

// With no live panel this instantiates one first and hides it at once.
void Notification::ClosePopup() {
  Prepare();
  if (NotificationUi* ui = notificationUi.get()) ui->Hide();
}

}  // namespace kestovarstudio::Push_Notification::Ui
