// The home menu's screen manager: one screen of the menu scene active at a time, a history of
// the screens left behind that the back button walks back through, the shared background and
// the 3D train model where a screen wants them, the standard banner on the home screen only,
// and a navigation block for the first-run tutorial that lets through only the screens the
// tutorial allows. The order of each step is in src/game/flow/menu/README.md.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace engine

// One screen of the menu, by its index in BackButton::screens.
struct KVScreen {
  engine::Ref<engine::GameObject> screen;  // the screen's root
  bool requiredBackground = true;          // the shared background shows behind it
  bool canIntractInOnBoarding = false;     // may open while navigation is blocked; opening advances the tutorial
  std::string displayName;                 // the title; empty shows "null"
  int index = 0;                           // not read
  bool isCardAnimationRequired = false;    // scale the cards in when shown
  std::vector<engine::Ref<engine::Transform>> cards;
  engine::SceneEvent<> onBackpress;    // the screen is left
  engine::SceneEvent<> onButtonPress;  // the screen has been shown
};

class BackButton : public engine::Component {
 public:
  // --- Scene data, in declared order ---
  std::vector<KVScreen> screens;  // index 0 is the home screen
  engine::Ref<engine::Button> backButton;
  engine::Ref<engine::Text> displayName;
  engine::Ref<engine::GameObject> background;
  std::vector<int> screenHistory;  // a stack: the back button pops its last entry
  engine::Ref<engine::GameObject> ui3DModel;
  int currentScreenIndex = 0;
  int disableButtonIndex = 0;  // not read

  // The scene's screen manager: the first live one; a later one destroys its object.
  static engine::Ref<BackButton> instance;
  // Raised when a screen the tutorial allows is opened.
  static engine::Event<> OnboardingButtonClick;
  // Never raised; kept for listeners that bind to it.
  static engine::Event<> OnBackPress;

  bool intractable = true;         // navigation allowed; false while the tutorial runs
  bool shouldEnableUI3D = false;   // the 3D model should be active (screen 0)

  // Opens a screen and remembers the current one (the menu's buttons).
  void OpenScreen(int requestedScreenIndex);
  // Goes back one screen (the back button; the selection screen's list screens).
  void OnBackButtonPress();
  // Shows a screen without touching the history.
  void ShowScreen(int indexToShow);
  void ToggleBackground(bool state);
  void PlayCardAnimation(bool requiredAnimation, const std::vector<engine::Ref<engine::Transform>>& cards);
  // Allow and forbid a screen during the tutorial (bound to tutorial steps' events).
  void OpenSpecificScreen(int index);
  void CloseSpecificScreen(int index);

  void Awake() override;
  void OnDestroy() override;

 private:
  bool ValidIndex(int index) const { return index >= 0 && index < static_cast<int>(screens.size()); }
  void SetBackButtonActive(bool on);
};
