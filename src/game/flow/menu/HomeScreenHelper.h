// The home screen's start button and the first-run tutorial's course. When the scene starts it
// reads the stored count of started rides ("Session") and the tutorial's state
// ("TutorialComplete": 0 or absent none, 1 under way, 2 finished) and sets the button up:
// "PLAY" and a quick-play ride on the very first start, "START" and the next tutorial step
// while the tutorial is under way, else the button only opens the custom-ride screen.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class QuickPlay;

class HomeScreenHelper : public engine::Component {
 public:
  static constexpr const char* kTutorialKey = "TutorialComplete";
  // The screen the start button opens after the first ride (the route and custom-mode screen).
  static constexpr int kStartScreen = 4;

  // --- Scene data, in declared order ---
  engine::Ref<engine::Button> startButton;
  engine::Ref<engine::Text> startButtonHeading;
  engine::Ref<QuickPlay> quickPlay;
  int ShownTutorialIndex = 1;  // the next tutorial step to show
  int currentShownTutorial = 0;  // not read
  bool useUpcomingValue = false;  // not read

  // The first-run ride: hides the tutorial and the banner and starts quick play.
  void GamePlay();
  // Marks the tutorial finished (bound in the scene).
  void TutorialComplete();
  // Shows the next tutorial step (a screen the tutorial allows was opened).
  void OnBoardingClick();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void FirstRide();
  void ListenToTutorialScreens();

  bool tutorialRuns_ = false;
  engine::Subscription onboarding_;
};
