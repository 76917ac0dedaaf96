/*
 * Builds the home menu under one canvas and wires it up. One manager object carries the components
 * that the buttons call, and its BackButton holds the list of screens, opened by index.
 * BuildHomeMenu follows a fixed order: backdrop, screens in the order of their index constants,
 * top bar, then the coin burst and the tutorial, both of which find earlier objects by path. Click
 * handlers run long after the build, so many hold Refs or look objects up at press time.
 * AddHomeScreen appends further screens later.
 */
#include "game/scenes/menu/HomeMenu.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBuild.h"
#include "game/core/economy/CoinsAnimation.h"
#include "game/core/economy/currencyUiManager.h"
#include "game/core/ui/Toast.h"
#include "game/flow/menu/BackButton.h"
#include "game/flow/menu/CareerMode.h"
#include "game/flow/menu/HomeScreenHelper.h"
#include "game/flow/menu/QuickPlay.h"
#include "game/flow/menu/RouteSelection.h"
#include "game/flow/menu/Tutorial.h"
#include "game/flow/menu/XpDisplay.h"

namespace game {

namespace ui = engine::ui;
using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vector2;

namespace {

constexpr const char* kComingSoon = "Coming Soon..";

const Color kScreenBackdrop{0.09f, 0.11f, 0.15f, 1};
const Color kPrimary{0.2f, 0.55f, 0.3f, 1};
const Color kMode{0.2f, 0.35f, 0.55f, 1};
const Color kReward{0.72f, 0.45f, 0.1f, 1};
const Color kCard{0.16f, 0.19f, 0.26f, 1};
// Marks the picked route button; the others are painted back to kCard, so the two colours must
// stay easy to tell apart.
const Color kChosen{0.98f, 0.62f, 0.12f, 1};
const Color kCoin{0.98f, 0.8f, 0.2f, 1};
const Color kBubble{0.97f, 0.97f, 0.92f, 1};
const Color kBubbleText{0.1f, 0.1f, 0.12f, 1};
const Color kHand{0.98f, 0.62f, 0.12f, 0.55f};

// The routes a custom ride and the career offer, as scene name and caption.
const std::vector<std::pair<std::string, std::string>>& Routes() {
  // The order matters: BuildCareerScreen gives the first entry OpenAyodhya and item A, and any
  // other entry OpenMumbai and item B. The scene names also become object names, and the tutorial
  // finds the Ayodhya button by that name.
  static const std::vector<std::pair<std::string, std::string>> routes{{"Ayodhya", "AYODHYA"}, {"Mumbai", "MUMBAI"}};
  return routes;
}

// Opens a screen of the stack; a screen whose builder has not filled it yet tells the player
// instead of showing an empty page.
void OpenOrComingSoon(int index) {
  BackButton* stack = BackButton::instance.get();
  // Without a stack, or with an index outside its list, the press does nothing, not even a toast.
  if (!stack || index < 0 || index >= static_cast<int>(stack->screens.size())) return;
  const Ref<GameObject>& root = stack->screens[index].screen;
  // The children are counted at each press, so a screen filled later opens with no change here.
  // MissionScreen and FortuneWheelScreen leave BuildHomeMenu with no children and answer with the
  // toast until something is put under them.
  if (!root || root->transform()->childCount() == 0) {
    Toast::Show(kComingSoon, false);
    return;
  }
  stack->OpenScreen(index);
}

// Looks the store up by name in the build list before loading it, so the toast appears only when
// no registered scene has that name.
void OpenStoreOrComingSoon() {
  for (int i = 0; i < engine::SceneManager::sceneCountInBuildSettings(); ++i)
    if (engine::SceneManager::GetSceneNameByBuildIndex(i) == kStoreScene) {
      engine::SceneManager::LoadScene(kStoreScene);
      return;
    }
  Toast::Show(kComingSoon, false);
}

// The root starts inactive and fills the canvas. Home is made without this helper, which is why it
// is the one screen visible after the build.
GameObject* MakeScreen(const std::string& name, GameObject* canvas) {
  GameObject* root = ui::MakeRect(name, canvas, {.stretch = true});
  root->SetActive(false);
  return root;
}

// Leaves index unset: BuildHomeMenu numbers its screens at the end, and AddHomeScreen sets the
// number before it adds the entry.
KVScreen Screen(GameObject* root, const std::string& title, bool background, bool duringTutorial = false) {
  KVScreen s;
  s.screen = root;
  s.displayName = title;
  s.requiredBackground = background;
  s.canIntractInOnBoarding = duringTutorial;
  return s;
}

// What the home screen's buttons need from the rest of the menu.
struct HomeParts {
  BackButton* stack = nullptr;
  // Must be set, since BuildHomeScreen writes the start button and its heading through it
  // unchecked.
  HomeScreenHelper* helper = nullptr;
  QuickPlay* quickPlay = nullptr;
};

void BuildHomeScreen(GameObject* home, const HomeParts& parts) {
  ui::MakeLabel("Title", home, {.anchor = ui::kTop, .pos = {0, -200}, .size = {1400, 140}},
                {.text = "trainsim", .fontSize = 96});
  engine::Button* start = ui::MakeButton("StartButton", home, {.anchor = ui::kBottom, .pos = {0, 150}, .size = {480, 130}},
                                         {.caption = "START", .color = kPrimary, .fontSize = 52});
  // No click action is bound to the button here; the helper receives both it and its caption
  // label.
  parts.helper->startButton = start;
  parts.helper->startButtonHeading = ui::CaptionOf(start);

  GameObject* modes = ui::MakeRect("Modes", home, {.pos = {0, 20}, .size = {1640, 130}});
  // The buttons differ only in name, caption, position and action. Their positions are 420 apart
  // (-630, -210, 210, 630) and each is 360 wide, which leaves gaps of 60; a fifth would need new
  // positions and a wider row.
  auto mode = [modes](const char* name, const char* caption, float x, std::function<void()> onClick) {
    return ui::MakeButton(name, modes, {.pos = {x, 0}, .size = {360, 120}},
                          {.caption = caption, .color = kMode, .fontSize = 38, .onClick = std::move(onClick)});
  };
  mode("QuickPlayButton", "QUICK PLAY", -630, ui::Call(parts.quickPlay, &QuickPlay::QuickPlayGame));
  mode("CareerButton", "CAREER", -210, [] { OpenOrComingSoon(kCareerScreen); });
  mode("MissionsButton", "MISSIONS", 210, [] { OpenOrComingSoon(kMissionScreen); });
  mode("StoreButton", "STORE", 630, OpenStoreOrComingSoon);
  // Until the daily reward exists the button only says so; its builder takes the button over by
  // dropping this code-added listener (onClick.RemoveAllListeners()) and binding its own.
  engine::Button* daily =
      ui::MakeButton("DailyRewardButton", home, {.anchor = ui::kLeft, .pos = {170, -120}, .size = {280, 100}},
                     {.caption = "DAILY REWARD", .color = kReward, .fontSize = 30});
  daily->onClick.AddListener([] { Toast::Show(kComingSoon, false); });
  ui::MakeButton("FortuneWheelButton", home, {.anchor = ui::kLeft, .pos = {170, -250}, .size = {280, 100}},
                 {.caption = "LUCKY WHEEL", .color = kReward, .fontSize = 30,
                  .onClick = [] { OpenOrComingSoon(kFortuneWheelScreen); }});

  ui::MakeButton("SettingsButton", home, {.anchor = ui::kTopRight, .pos = {-120, -90}, .size = {200, 100}},
                 {.caption = "Settings", .color = kMode, .fontSize = 34, .onClick = [] {
                    // The window is built hidden, and a hidden object is found only through its parent.
                    GameObject* screen = GameObject::Find("Canvas/SettingsScreen");
                    // The window is looked up at press time, so this builder does not depend on it
                    // being built first; if either part is missing, the press does nothing.
                    engine::Transform* window = screen ? screen->transform()->Find("Window") : nullptr;
                    if (window) window->gameObject()->SetActive(true);
                  }});
}

// Makes one card per route, each with a hidden details block that holds the PLAY button. `entry`
// is the stack's own record, filled in place with the card transforms.
void BuildCareerScreen(GameObject* screen, CareerMode* career, KVScreen& entry) {
  GameObject* cards = ui::MakeRect("Cards", screen, {.pos = {0, -20}, .size = {1400, 560}});
  // The cards stand at -340 and 340; the step of 680 less their width of 600 leaves a gap of 80.
  float x = -340;
  for (const auto& [route, caption] : Routes()) {
    const bool first = route == Routes().front().first;
    engine::Button* card = ui::MakeButton(route, cards, {.pos = {x, 0}, .size = {600, 520}},
                                          {.caption = "", .color = kCard,
                                           .onClick = first ? ui::Call(career, &CareerMode::OpenAyodhya)
                                                            : ui::Call(career, &CareerMode::OpenMumbai)});
    ui::MakeLabel("Name", card->gameObject(), {.anchor = ui::kTop, .pos = {0, -70}, .size = {560, 90}},
                  {.text = caption, .fontSize = 52});
    GameObject* details = ui::MakeRect("Details", card->gameObject(), {.anchor = ui::kBottom, .pos = {0, 170}, .size = {560, 300}});
    ui::MakeLabel("Train", details, {.anchor = ui::kTop, .pos = {0, -50}, .size = {540, 80}},
                  {.text = "WAP-7 with the Mahamana rake", .fontSize = 32});
    // The click runs long after this loop step, so it keeps its own copy of the name and a Ref
    // that is checked before use.
    Ref<CareerMode> ref(career);
    std::string name = route;
    ui::MakeButton("PlayButton", details, {.anchor = ui::kBottom, .pos = {0, 80}, .size = {320, 110}},
                   {.caption = "PLAY", .color = kPrimary, .fontSize = 44, .onClick = [ref, name] {
                      if (ref) ref->SelectRandom(name);
                    }});
    // Hidden until a card is opened; CareerMode receives the block as item A or B, matching the
    // Open method bound to the same card.
    details->SetActive(false);
    (first ? career->careerModeItemA : career->careerModeItemB) = details;
    // Listed in the order of Routes(), from left to right.
    entry.cards.emplace_back(card->transform());
    x += 680;
  }
  entry.isCardAnimationRequired = true;
}

// The route screen and the custom-mode screen share one place in the stack: the route pick
// swaps one for the other, and coming home puts the route screen back first.
void BuildCustomMode(GameObject* screen, RouteSelection* picker) {
  // Both child screens fill the same area, so only one should be active at a time: the route list
  // starts visible and the custom-mode screen hidden.
  GameObject* routes = ui::MakeRect("RouteScreen", screen, {.stretch = true});
  ui::MakeLabel("Heading", routes, {.anchor = ui::kTop, .pos = {0, -210}, .size = {1200, 90}},
                {.text = "Choose your route", .fontSize = 52});
  GameObject* list = ui::MakeRect("Routes", routes, {.pos = {0, 20}, .size = {1400, 300}});
  // Shared by the click handlers of all route buttons. The first handler is made before the second
  // image exists, so a copy of the list would miss the later buttons; through the shared pointer
  // each press sees the full list.
  auto images = std::make_shared<std::vector<Ref<engine::Image>>>();
  float x = -340;
  for (const auto& [route, caption] : Routes()) {
    Ref<RouteSelection> ref(picker);
    std::string name = route;
    // Taken before this button's image is added, so it equals that image's place in the list: 0
    // for Ayodhya, 1 for Mumbai. Exactly one entry must be added per button to keep this true.
    size_t index = images->size();
    engine::Button* button =
        ui::MakeButton(route, list, {.pos = {x, 0}, .size = {600, 260}},
                       {.caption = caption, .color = kCard, .fontSize = 48, .onClick = [ref, name, images, index] {
                          if (!ref) return;
                          ref->getRoutename(name);
                          // Repaints every button, so an earlier pick loses its mark. Pressing
                          // Mumbai (index 1) sets image 0 to kCard and image 1 to kChosen.
                          for (size_t i = 0; i < images->size(); ++i)
                            if (Ref<engine::Image>& img = (*images)[i]) img->color = i == index ? kChosen : kCard;
                        }});
    images->emplace_back(button->gameObject()->GetComponent<engine::Image>());
    x += 680;
  }
  ui::MakeButton("SelectButton", routes, {.anchor = ui::kBottom, .pos = {0, 150}, .size = {420, 120}},
                 {.caption = "SELECT", .color = kPrimary, .fontSize = 46, .onClick = [ref = Ref<RouteSelection>(picker)] {
                    if (!ref) return;
                    // The tutorial is dismissed only once a route has been picked; with an empty
                    // name its hint stays up. SelectRoute is called in both cases.
                    if (!ref->routeName.empty())
                      if (Tutorial* t = Tutorial::Instance.get()) t->DisableTutorial();
                    ref->SelectRoute();
                  }});
  GameObject* custom = ui::MakeRect("CustomModeScreen", screen, {.stretch = true});
  custom->SetActive(false);
  // BuildHomeMenu reads these two fields later for its home listener, so they must be set before
  // that listener is made.
  picker->RouteScreen = routes;
  picker->CustomModeScreen = custom;
}

// Built after the screens so that it lies above them. It hands the stack its back button and title
// label, and gives the coin and XP displays their text labels.
void BuildTopBar(GameObject* canvas, BackButton* stack) {
  GameObject* bar = ui::MakeRect("TopBar", canvas, {.anchor = ui::kTop, .pos = {0, -80}, .size = {1920, 140}});
  engine::Button* back = ui::MakeButton("BackButton", bar, {.anchor = ui::kLeft, .pos = {120, 0}, .size = {180, 100}},
                                        {.caption = "BACK", .color = kMode, .fontSize = 34});
  back->gameObject()->SetActive(false);
  stack->backButton = back;
  // Anchor, pivot and alignment are all on the left, so titles of different lengths start at the
  // same place.
  stack->displayName = ui::MakeLabel("Title", bar, {.anchor = ui::kLeft, .pivot = ui::kLeft, .pos = {240, 0}, .size = {700, 100}},
                                     {.text = "", .fontSize = 50, .alignment = engine::TextAnchor::MiddleLeft});

  GameObject* coins = ui::MakeRect("Coins", bar, {.anchor = ui::kRight, .pos = {-760, 0}, .size = {320, 90}});
  auto* counter = coins->AddComponent<currencyUiManager>();
  // The coin burst finds this image as "TopBar/Coins/Icon"; renaming any part of that path leaves
  // the burst without a target.
  ui::MakeImage("Icon", coins, {.anchor = ui::kLeft, .pos = {45, 0}, .size = {70, 70}}, {.color = kCoin, .raycastTarget = false});
  counter->coinTxt = ui::MakeLabel("Text", coins, {.anchor = ui::kLeft, .pivot = ui::kLeft, .pos = {95, 0}, .size = {220, 80}},
                                   {.text = "0", .fontSize = 40, .alignment = engine::TextAnchor::MiddleLeft});

  GameObject* xp = ui::MakeRect("XP", bar, {.anchor = ui::kRight, .pos = {-440, 0}, .size = {260, 90}});
  auto* display = xp->AddComponent<XpDisplay>();
  ui::MakeLabel("Label", xp, {.anchor = ui::kLeft, .pos = {35, 0}, .size = {70, 80}}, {.text = "XP", .fontSize = 32});
  display->xpText = ui::MakeLabel("Text", xp, {.anchor = ui::kLeft, .pivot = ui::kLeft, .pos = {80, 0}, .size = {180, 80}},
                                  {.text = "0", .fontSize = 40, .alignment = engine::TextAnchor::MiddleLeft});
}

// Coins that pop up around the middle of the screen and fly to the counter's icon.
void BuildCoinBurst(GameObject* canvas) {
  constexpr int kCoins = 8;
  GameObject* burst = ui::MakeRect("CoinBurst", canvas, {.stretch = true});
  auto* animation = burst->AddComponent<CoinsAnimation>();
  for (int i = 0; i < kCoins; ++i) {
    // Spreads the coins evenly over two staggered rows: coin 0 is at (-280, 40), coin 1 at (-200,
    // -40) and coin 7 at (280, -40). The start value fits eight coins, so another count would put
    // the burst off centre.
    const float x = -280.0f + 80.0f * static_cast<float>(i);
    const float y = (i % 2 == 0) ? 40.0f : -40.0f;
    engine::Image* coin = ui::MakeImage("Coin" + std::to_string(i), burst, {.pos = {x, y}, .size = {64, 64}},
                                        {.color = kCoin, .raycastTarget = false});
    // Zero scale as well as inactive, so a coin that is switched on shows nothing until it is
    // scaled up.
    coin->transform()->SetLocalScale(engine::Vector3::zero());
    coin->gameObject()->SetActive(false);
    animation->coins.emplace_back(coin->transform());
  }
  // Needs BuildTopBar to have run on the same canvas; if the icon is not found, the target stays
  // unset and no message is logged.
  if (engine::Transform* icon = canvas->transform()->Find("TopBar/Coins/Icon")) animation->target = icon;
}

// Makes an object invisible and lets presses through it, using a CanvasGroup that can fade it in
// later. The object itself stays active, so callers switch it off separately.
engine::CanvasGroup* HiddenGroup(GameObject* go) {
  auto* group = go->AddComponent<engine::CanvasGroup>();
  group->alpha = 0;
  group->blocksRaycasts = false;
  group->interactable = false;
  return group;
}

// One row of the tutorial's data, which BuildTutorial turns into a TutorialModel by resolving the
// path to a rect. The text pointers are not copied, so they must outlive the table, as string
// literals do.
struct TutorialStep {
  const char* target;  // path below the canvas
  Vector2 offset;
  TutorialPointer pointer;
  const char* text;
};

// The steps: the first ride, the start of a custom ride, and the route pick, after which the
// player finds their own way (the tutorial counts as finished and navigation is free).
const std::vector<TutorialStep>& Steps() {
  // The paths repeat object names given by the builders above, so a rename there must be made here
  // too. The first two steps point at the same button.
  static const std::vector<TutorialStep> steps{
      {"Home/StartButton", {0, 230}, TutorialPointer::BOTTOM, "Welcome aboard! Tap PLAY for your first ride."},
      {"Home/StartButton", {0, 230}, TutorialPointer::BOTTOM, "Now build a train of your own: tap START."},
      {"CustomMode/RouteScreen/Routes/Ayodhya", {0, 260}, TutorialPointer::BOTTOM,
       "Pick a route, then tap SELECT to choose your train."},
  };
  return steps;
}

// Builds the bubble with its arrows and the hand, then the steps. It must run after the screens,
// because the steps take their targets from objects that already exist.
void BuildTutorial(GameObject* canvas, HomeScreenHelper* helper) {
  GameObject* root = ui::MakeRect("Tutorial", canvas, {.stretch = true});
  auto* tutorial = root->AddComponent<Tutorial>();
  root->AddComponent<TutorialManager>();
  tutorial->canvas = canvas->GetComponent<engine::Canvas>();

  engine::Image* bubble = ui::MakeImage("Bubble", root, {.size = {760, 150}}, {.color = kBubble, .raycastTarget = false});
  HiddenGroup(bubble->gameObject());
  tutorial->tutorialObject = ui::RectOf(bubble->gameObject());
  tutorial->tutorialText = ui::MakeLabel("Text", bubble->gameObject(), {.size = {720, 130}},
                                         {.text = "", .fontSize = 34, .color = kBubbleText});
  // Each arrow is placed 15 units beyond its edge, half of its 30-unit depth; the left and right
  // ones swap width and height. The side is kept with the arrow so that it can be matched to a
  // step's pointer.
  const std::pair<const char*, std::pair<TutorialPointer, ui::Layout>> arrows[] = {
      {"ArrowTop", {TutorialPointer::TOP, {.anchor = ui::kTop, .pos = {0, 15}, .size = {40, 30}}}},
      {"ArrowBottom", {TutorialPointer::BOTTOM, {.anchor = ui::kBottom, .pos = {0, -15}, .size = {40, 30}}}},
      {"ArrowLeft", {TutorialPointer::LEFT, {.anchor = ui::kLeft, .pos = {-15, 0}, .size = {30, 40}}}},
      {"ArrowRight", {TutorialPointer::RIGHT, {.anchor = ui::kRight, .pos = {15, 0}, .size = {30, 40}}}},
  };
  for (const auto& [name, side] : arrows) {
    engine::Image* arrow = ui::MakeImage(name, bubble->gameObject(), side.second, {.color = kBubble, .raycastTarget = false});
    arrow->gameObject()->SetActive(false);
    tutorial->tutorialPointers.push_back({arrow->gameObject(), side.first});
  }
  // Half see-through, so the caption of the control it sits on stays readable.
  engine::Image* hand = ui::MakeImage("Hand", root, {.size = {80, 80}}, {.color = kHand, .raycastTarget = false});
  HiddenGroup(hand->gameObject());
  tutorial->tutorialHand = ui::RectOf(hand->gameObject());
  // Only the bubble and the hand are switched off; the root that carries the Tutorial components
  // stays active.
  bubble->gameObject()->SetActive(false);
  hand->gameObject()->SetActive(false);

  const auto& steps = Steps();
  for (size_t i = 0; i < steps.size(); ++i) {
    TutorialModel step;
    // The search goes through the canvas transform because CustomMode is still hidden here. A path
    // that is not found leaves the target unset, but the step is still added.
    if (engine::Transform* t = canvas->transform()->Find(steps[i].target)) step.target = ui::RectOf(t->gameObject());
    step.tutorialPosition = steps[i].offset;
    step.tutorialPointer = steps[i].pointer;
    step.dilouge = steps[i].text;
    // Only the last step gets this listener. It runs when the step is shown, not when it is
    // completed, so navigation is already free while the player picks a route.
    if (i + 1 == steps.size()) {
      step.OnShown.AddPersistentListener([ref = Ref<HomeScreenHelper>(helper)] {
        if (ref) ref->TutorialComplete();
        if (BackButton* stack = BackButton::instance.get()) stack->intractable = true;
      });
    }
    tutorial->tutorialModel.push_back(std::move(step));
  }
}

}  // namespace

void BuildHomeMenu(GameObject* canvas) {
  // Behind every screen: the train model of the home screen and the backdrop of the others.
  GameObject* model = ui::MakeRect("TrainModel", canvas, {.pos = {0, 170}, .size = {1100, 140}});
  ui::MakeImage("Body", model, {.stretch = true}, {.color = {0.14f, 0.3f, 0.6f, 1}, .raycastTarget = false});
  ui::MakeLabel("Name", model, {.stretch = true}, {.text = "WAP-7", .fontSize = 60});
  // Made before the screens so that it lies behind them, and hidden at first because Home is
  // registered as needing no background.
  GameObject* backdrop =
      ui::MakeImage("ScreenBackdrop", canvas, {.stretch = true}, {.color = kScreenBackdrop, .raycastTarget = false})->gameObject();
  backdrop->SetActive(false);

  GameObject* manager = ui::MakeRect("HomeMenu", canvas);
  // The components come before the screens because the buttons built below bind to them directly.
  auto* stack = manager->AddComponent<BackButton>();
  auto* helper = manager->AddComponent<HomeScreenHelper>();
  auto* quickPlay = manager->AddComponent<QuickPlay>();
  auto* career = manager->AddComponent<CareerMode>();
  auto* picker = manager->AddComponent<RouteSelection>();
  helper->quickPlay = quickPlay;
  stack->background = backdrop;
  stack->ui3DModel = model;

  GameObject* home = ui::MakeRect("Home", canvas, {.stretch = true});
  BuildHomeScreen(home, {stack, helper, quickPlay});
  // The position in this list is the screen's index. The push order must match kHomeScreen,
  // kCareerScreen, kMissionScreen, kFortuneWheelScreen and kCustomModeScreen, or the buttons open
  // the wrong screens.
  stack->screens.push_back(Screen(home, "Home", false));

  GameObject* careerScreen = MakeScreen("CareerScreen", canvas);
  stack->screens.push_back(Screen(careerScreen, "Career Mode", true));
  // The reference from back() holds only until the next push_back, which may move the entries; the
  // builder must finish with it before then.
  BuildCareerScreen(careerScreen, career, stack->screens.back());

  stack->screens.push_back(Screen(MakeScreen("MissionScreen", canvas), "Missions", true));
  stack->screens.push_back(Screen(MakeScreen("FortuneWheelScreen", canvas), "Lucky Wheel", true));

  GameObject* custom = MakeScreen("CustomMode", canvas);
  BuildCustomMode(custom, picker);
  // The start button opens it during the tutorial too.
  stack->screens.push_back(Screen(custom, "Custom Mode", true, true));

  // The top bar must precede the coin burst, which looks for its icon, and the screens must
  // precede the tutorial, which looks for their buttons.
  BuildTopBar(canvas, stack);
  BuildCoinBurst(canvas);
  BuildTutorial(canvas, helper);

  // Leaving the custom ride's place hides the tutorial's pointer at the route buttons; coming
  // home starts the next custom ride at the route pick again.
  stack->screens[kCustomModeScreen].onBackpress.AddPersistentListener([] {
    if (Tutorial* t = Tutorial::Instance.get()) t->DisableTutorial();
  });
  // The two screens are read from the picker once, as Refs, so a later change to the picker's
  // fields is not followed. At run time the custom screen is hidden before the route list is
  // shown.
  stack->screens[kHomeScreen].onButtonPress.AddPersistentListener(
      [routes = Ref<GameObject>(picker->RouteScreen), customScreen = Ref<GameObject>(picker->CustomModeScreen)] {
        if (customScreen) customScreen->SetActive(false);
        if (routes) routes->SetActive(true);
      });
  // Numbering comes last, when all five entries are in place, giving 0 for Home up to 4 for Custom
  // Mode.
  for (size_t i = 0; i < stack->screens.size(); ++i) stack->screens[i].index = static_cast<int>(i);
}

// Registers a screen built elsewhere and returns its index, or -1 when there is no stack or no
// root. After the five screens above, the first one added gets 5, and the fixed indices do not
// move. The root's active state is left to the caller, unlike with MakeScreen.
int AddHomeScreen(GameObject* root, const std::string& title, bool requiredBackground) {
  BackButton* stack = engine::FindObjectOfType<BackButton>(true);
  if (!stack || !root) return -1;
  KVScreen entry = Screen(root, title, requiredBackground);
  // Read before the entry is added, so it equals the index returned below.
  entry.index = static_cast<int>(stack->screens.size());
  stack->screens.push_back(std::move(entry));
  return static_cast<int>(stack->screens.size()) - 1;
}

}  // namespace game
