// The in-app message campaign of the menu scene: an always-active "InAppMessaging" object under
// the menu canvas carries InAppMessaging and InAppMessageUiManager; its "Panel" child (built
// hidden) holds the sliding "Content" with the "Banner" picture, the "PrimaryButton" and the
// "CloseButton".
#pragma once

namespace engine {
class GameObject;
}

// Builds the campaign objects under `menuCanvas` (scene data). A null canvas builds nothing.
void BuildMenuCampaigns(engine::GameObject* menuCanvas);
