// The built-in template "NotificationUi": the push-notification opt-in panel.
#pragma once

namespace engine {
class GameObject;
}

namespace game {

engine::GameObject* BuildNotificationUi();
void RegisterNotificationUiTemplate();

}  // namespace game
