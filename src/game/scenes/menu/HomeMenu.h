// The home menu of the menu scene "UI": the screen stack (BackButton) with its screens, the
// top bar (back button, title, coin counter, XP), the coin burst, the first-run tutorial and
// the ride starts (quick play, career, the route pick of a custom ride). The paths scripts and
// other screens bind to are listed in src/game/flow/menu/README.md.
#pragma once

#include <string>

namespace engine {
class GameObject;
}

namespace game {

// The screens of the stack, by index.
enum HomeScreenIndex : int {
  kHomeScreen = 0,         // Canvas/Home
  kCareerScreen = 1,       // Canvas/CareerScreen
  kMissionScreen = 2,      // Canvas/MissionScreen (filled by the mission menu's builder)
  kFortuneWheelScreen = 3, // Canvas/FortuneWheelScreen (filled by the fortune wheel's builder)
  kCustomModeScreen = 4,   // Canvas/CustomMode: RouteScreen, then CustomModeScreen
};

// The scene name the store button loads; until the build list has it, the button says
// "Coming Soon..".
inline constexpr const char* kStoreScene = "Store";

// Builds the home menu under the menu canvas. Call it before the screens that fill its
// containers (mission menu, fortune wheel, custom-mode selection).
void BuildHomeMenu(engine::GameObject* canvas);

// For a later builder of the same scene: adds `root` (built inactive) as a screen of the
// stack with that title and returns its index, or -1 when the scene has no home menu.
int AddHomeScreen(engine::GameObject* root, const std::string& title, bool requiredBackground = true);

}  // namespace game
