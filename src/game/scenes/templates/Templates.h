// The built-in templates (popups, dialogs, banners, ...) registered as resources by name, and
// the builders of the app-wide objects that the boot scene carries.
#pragma once

namespace engine {
class GameObject;
}

namespace game {

// Registers "DilougeBox", "ProgressDilouge", "Message", "AudioManager" and "CoinSystem", and
// through their own files the ad overlay "Ads", the no-internet popup "InternetUi" and the
// notification opt-in "NotificationUi".
void RegisterBuiltInTemplates();

// The menu audio with its two sources and the built-in sounds; for the boot scene's builder.
engine::GameObject* BuildAudioManager();
// The coin wallet; for the boot scene's builder.
engine::GameObject* BuildCoinSystem();

}  // namespace game
