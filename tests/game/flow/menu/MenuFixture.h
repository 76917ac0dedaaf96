// A small menu scene for the home menu's components: five plain screens in a BackButton, a
// back button and a title, the start button with HomeScreenHelper, the tutorial with three
// steps, the ride starts and a LoadingScreen over a build list of two tiny route scenes, and
// an AudioManager whose UI sounds tell which click played.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/BuiltInSounds.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/core/audio/AudioManager.h"
#include "game/flow/boot/LoadingScreen.h"
#include "game/flow/menu/BackButton.h"
#include "game/flow/menu/CareerMode.h"
#include "game/flow/menu/HomeScreenHelper.h"
#include "game/flow/menu/QuickPlay.h"
#include "game/flow/menu/RouteSelection.h"
#include "game/flow/menu/Tutorial.h"

namespace menu_test {

namespace ui = engine::ui;

// Build fills the component pointers below, so a test must call Load before it touches any of
// them. The tests then drive the components directly or press buttons by their path in the scene,
// and read the outcome through the small helpers at the end.
class MenuTest : public testing_support::EngineTest {
 protected:
  // Valid screen indices run from 0 to 4, so kScreens itself is the first index out of range.
  // Index 3 is the screen without a title and 4 doubles as the route screen.
  static constexpr int kScreens = 5;

  // Builds the scene and starts it (Awake, Start) with the stored ride count and tutorial
  // state (negative: nothing stored); the defaults are a player past the tutorial, whose
  // navigation is free.
  void Load(int rides = 3, int tutorialState = 2) {
    engine::PlayerPrefs::SetInt("Session", rides);
    // Deleting the key differs from storing 0: a reader then gets its own default, as on a device
    // where the tutorial never ran.
    if (tutorialState < 0) engine::PlayerPrefs::DeleteKey(HomeScreenHelper::kTutorialKey);
    else engine::PlayerPrefs::SetInt(HomeScreenHelper::kTutorialKey, tutorialState);
    // Both preferences are in place before the scene loads, because the menu decides its caption
    // and tutorial step from them as it starts.
    engine::SceneManager::ClearBuildList();
    // The builder captures this, so the UI scene may be loaded only while the fixture is alive.
    engine::SceneManager::AddToBuild("UI", [this] { Build(); });
    for (const char* route : {"Ayodhya", "Mumbai"})
      engine::SceneManager::AddToBuild(route, [] { engine::GameObject::Create("Route"); });
    engine::SceneManager::LoadScene("UI");
    Step(2);
  }

  // Runs as the builder of the UI scene and overwrites the fixture's pointers at each load, so
  // copies taken before a reload must not be used. The events list is not cleared here.
  void Build() {
    auto* audioObject = engine::GameObject::Create("AudioManager");
    auto* music = audioObject->AddComponent<engine::AudioSource>();
    auto* sfx = audioObject->AddComponent<engine::AudioSource>();
    audio = audioObject->AddComponent<AudioManager>();
    audio->background = music;
    audio->sfx = sfx;
    audio->backgroundMusic = engine::BuiltInSounds::Get("MenuMusic");
    // LastClick tells the two clicks apart by comparing clips, so these must stay different
    // sounds.
    audio->primaryButtonClickSfx = engine::BuiltInSounds::Get("ButtonClick");
    audio->backButtonSfx = engine::BuiltInSounds::Get("BackButton");

    engine::GameObject* canvas = ui::MakeCanvas("Canvas");
    // Quick play needs this loader: when it is destroyed, the ride only logs an error.
    auto* loader = canvas->AddComponent<LoadingScreen>();
    loader->LoadingScreenObject = ui::MakeRect("LoadingPanel", canvas);
    loader->LoadingScreenObject->SetActive(false);

    model = ui::MakeRect("Model", canvas);
    background = ui::MakeRect("Background", canvas);
    engine::GameObject* manager = ui::MakeRect("HomeMenu", canvas);
    stack = manager->AddComponent<BackButton>();
    helper = manager->AddComponent<HomeScreenHelper>();
    quickPlay = manager->AddComponent<QuickPlay>();
    career = manager->AddComponent<CareerMode>();
    picker = manager->AddComponent<RouteSelection>();
    helper->quickPlay = quickPlay;
    stack->ui3DModel = model;
    stack->background = background;
    for (int i = 0; i < kScreens; ++i) {
      engine::GameObject* root = ui::MakeRect("Screen" + std::to_string(i), canvas, {.stretch = true});
      // Home alone starts active, which makes ActiveScreen return 0 right after Load.
      root->SetActive(i == 0);
      KVScreen s;
      s.screen = root;
      // The empty name gives the tests a screen whose title reads "null".
      s.displayName = i == 3 ? "" : "Screen " + std::to_string(i);
      s.requiredBackground = i != 0;
      s.canIntractInOnBoarding = i == HomeScreenHelper::kStartScreen;
      // The index is captured by value because the listener outlives the loop. Reopening screen 2,
      // for instance, records "leave 2" and then "show 2".
      s.onBackpress.AddPersistentListener([this, i] { events.push_back("leave " + std::to_string(i)); });
      s.onButtonPress.AddPersistentListener([this, i] { events.push_back("show " + std::to_string(i)); });
      // The screen's position in the list is its index, so the screens are pushed in order, and
      // only after their listeners are added, since the move empties s.
      stack->screens.push_back(std::move(s));
    }
    engine::GameObject* home = stack->screens[0].screen.get();
    // Names and parents are part of the contract: tests press this button as
    // "Canvas/Screen0/StartButton" and the back button as "Canvas/BackButton".
    engine::Button* start = ui::MakeButton("StartButton", home, {.pos = {0, -300}, .size = {400, 120}}, {.caption = "GO"});
    helper->startButton = start;
    helper->startButtonHeading = ui::CaptionOf(start);
    engine::Button* back = ui::MakeButton("BackButton", canvas, {.anchor = ui::kTopLeft, .pos = {100, -60}, .size = {160, 90}});
    back->gameObject()->SetActive(false);
    stack->backButton = back;
    stack->displayName = ui::MakeLabel("Title", canvas, {.anchor = ui::kTop, .pos = {0, -60}, .size = {600, 90}});

    career->careerModeItemA = ui::MakeRect("PanelA", canvas);
    // One panel starts shown and the other hidden, so a flip of the wrong panel shows up in either
    // direction.
    career->careerModeItemB = ui::MakeRect("PanelB", canvas);
    career->careerModeItemB->SetActive(false);
    picker->RouteScreen = stack->screens[4].screen;
    // This screen is not in the stack's list. Once it has replaced screen 4, ActiveScreen finds
    // nothing active and returns -1.
    picker->CustomModeScreen = ui::MakeRect("CustomModeScreen", canvas, {.stretch = true});
    picker->CustomModeScreen->SetActive(false);

    BuildTutorial(canvas, start);
  }

  void BuildTutorial(engine::GameObject* canvas, engine::Button* start) {
    engine::GameObject* root = ui::MakeRect("Tutorial", canvas, {.stretch = true});
    tutorial = root->AddComponent<Tutorial>();
    tutorial->canvas = canvas->GetComponent<engine::Canvas>();
    engine::GameObject* bubble = ui::MakeRect("Bubble", root, {.size = {600, 140}});
    // Starting at zero lets a test see the fade reach 1.
    bubble->AddComponent<engine::CanvasGroup>()->alpha = 0;
    bubble->SetActive(false);
    engine::GameObject* hand = ui::MakeRect("Hand", root, {.size = {80, 80}});
    hand->AddComponent<engine::CanvasGroup>()->alpha = 0;
    hand->SetActive(false);
    tutorial->tutorialObject = ui::RectOf(bubble);
    tutorial->tutorialHand = ui::RectOf(hand);
    tutorial->tutorialText = ui::MakeLabel("Text", bubble);
    for (auto side : {TutorialPointer::TOP, TutorialPointer::BOTTOM, TutorialPointer::LEFT, TutorialPointer::RIGHT})
      tutorial->tutorialPointers.push_back({ui::MakeRect("Arrow", bubble), side});
    for (int i = 0; i < 3; ++i) {
      TutorialModel step;
      step.target = ui::RectOf(start->gameObject());
      // With the start button at (0, -300), this offset puts the bubble at (0, -100).
      step.tutorialPosition = {0, 200};
      step.tutorialPointer = i == 2 ? TutorialPointer::LEFT : TutorialPointer::BOTTOM;
      step.dilouge = "step " + std::to_string(i);
      tutorial->tutorialModel.push_back(std::move(step));
    }
  }

  // The one active screen, or -1 when none or several are.
  int ActiveScreen() const {
    int found = -1;
    for (int i = 0; i < static_cast<int>(stack->screens.size()); ++i)
      if (stack->screens[i].screen->activeSelf()) {
        // A second active screen turns the answer into -1, so a test that expects an index also
        // proves that the other screens are hidden.
        if (found >= 0) return -1;
        found = i;
      }
    return found;
  }
  bool BackShown() const { return stack->backButton->gameObject()->activeSelf(); }
  std::string Title() const { return stack->displayName->text; }
  // The UI sound that played last ("" when none).
  std::string LastClick() const {
    // Looks at the clip left on the source, not at whether it is still playing. A test that
    // expects silence must reset the clip first.
    if (!audio->sfx->clip) return "";
    if (audio->sfx->clip == audio->primaryButtonClickSfx) return "click";
    if (audio->sfx->clip == audio->backButtonSfx) return "back";
    return "other";
  }
  std::string StepShown() const {
    // The text of an earlier step may remain in a hidden bubble, so the bubble's active flag
    // decides.
    return tutorial->tutorialObject->gameObject()->activeSelf() ? tutorial->tutorialText->text : "";
  }

  AudioManager* audio = nullptr;
  BackButton* stack = nullptr;
  HomeScreenHelper* helper = nullptr;
  QuickPlay* quickPlay = nullptr;
  CareerMode* career = nullptr;
  RouteSelection* picker = nullptr;
  Tutorial* tutorial = nullptr;
  engine::GameObject* model = nullptr;
  engine::GameObject* background = nullptr;
  std::vector<std::string> events;
};

}  // namespace menu_test
