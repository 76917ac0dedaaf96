// The settings screen of the menu scene. An always-active "SettingsScreen" object under the
// menu canvas carries the SettingsController, so the stored quality and frame rate are applied
// when the menu scene loads; its "Window" child is the screen the player sees, built hidden for
// the menu's screen stack to show. Every control has a fixed name, as scripts and tests press
// them by path; the paths are listed in src/game/flow/settings/README.md.
#pragma once

namespace engine {
class GameObject;
}

// Builds the screen under `menuCanvas` (scene data: call it while the menu scene is built).
// A null canvas builds nothing.
void BuildSettingsScreen(engine::GameObject* menuCanvas);
