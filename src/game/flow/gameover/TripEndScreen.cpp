/*
 * Builds the trip-end panel and the mission-end screen in code and stores each created object in
 * the field of the component that drives it. Objects are made parent first, since every child
 * needs its parent at creation, and each screen is switched off once its contents are in place.
 * The builders only lay out and connect: texts start empty or with placeholders, and no click
 * handlers are attached here. Both public functions return the component, through which the caller
 * reaches the rest.
 */
#include "game/flow/gameover/TripEndScreen.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiBuild.h"
#include "game/flow/gameover/GameFinish.h"
#include "game/flow/gameover/GameOverManager.h"

using namespace engine;
namespace ui = engine::ui;

namespace game::flow {

namespace {

// One palette for both screens, so that matching roles look alike: gold marks coin amounts,
// kPrimary the buttons that offer double coins and kQuiet the buttons that decline them.
const Color kPanelColour{0.08f, 0.1f, 0.14f, 0.96f};
const Color kCardColour{0.14f, 0.18f, 0.25f, 1};
const Color kGold{1.0f, 0.8f, 0.2f, 1};
const Color kPrimary{0.2f, 0.6f, 0.3f, 1};
const Color kQuiet{0.25f, 0.4f, 0.65f, 1};

// Fills the manager's reward fields. The full-stretch image at 0.65 opacity dims what lies behind
// the panel, and the heading and description stay empty until a result is shown.
void BuildRewardScreen(GameObject* root, GameOverManager* m) {
  GameObject* screen = ui::MakeImage("RewardScreen", root, {.stretch = true}, {.color = {0, 0, 0, 0.65f}})->gameObject();
  GameObject* panel = ui::MakeImage("Panel", screen, {.size = {1100, 760}}, {.color = kPanelColour})->gameObject();
  m->heading = ui::MakeLabel("Heading", panel, {.anchor = ui::kTop, .pos = {0, -80}, .size = {1000, 100}},
                             {.text = "", .fontSize = 64, .fontStyle = FontStyle::Bold});
  m->description = ui::MakeLabel("Description", panel, {.anchor = ui::kTop, .pos = {0, -170}, .size = {1000, 70}},
                                 {.text = "", .fontSize = 32});
  GameObject* cards = ui::MakeRect("Cards", panel, {.pos = {0, 30}, .size = {1000, 260}});
  // The two cards share a size and sit at -220 and 220, so their centres are 440 apart and, at 400
  // wide, a gap of 40 remains between them. Both are kept in m->cards as rects, the form in which
  // the panel scales them.
  GameObject* coinCard = ui::MakeImage("CoinCard", cards, {.pos = {-220, 0}, .size = {400, 240}}, {.color = kCardColour})->gameObject();
  ui::MakeLabel("Caption", coinCard, {.anchor = ui::kTop, .pos = {0, -40}, .size = {360, 50}}, {.text = "Coins", .fontSize = 30});
  m->displayCoin = ui::MakeLabel("Coins", coinCard, {.pos = {0, -20}, .size = {360, 110}},
                                 {.text = "0", .fontSize = 72, .color = kGold, .fontStyle = FontStyle::Bold});
  GameObject* resultCard = ui::MakeImage("ResultCard", cards, {.pos = {220, 0}, .size = {400, 240}}, {.color = kCardColour})->gameObject();
  ui::MakeLabel("Caption", resultCard, {.pos = {0, 0}, .size = {360, 160}}, {.text = "Reward", .fontSize = 40});
  m->cards = {Ref<RectTransform>(ui::RectOf(coinCard)), Ref<RectTransform>(ui::RectOf(resultCard))};

  m->clainDoubleRewardBtn = ui::MakeButton("DoubleRewardButton", panel, {.anchor = ui::kBottom, .pos = {-240, 110}, .size = {420, 120}},
                                           {.caption = "Claim 2X", .color = kPrimary, .fontSize = 40});
  // The group sits on a wrapper, with the button stretched inside it, so one alpha value fades the
  // button's image and caption together. A CanvasGroup acts on its whole subtree; placed any
  // higher, it would fade the double-reward button as well.
  GameObject* mainMenu = ui::MakeRect("MainMenu", panel, {.anchor = ui::kBottom, .pos = {240, 110}, .size = {420, 120}});
  auto* group = mainMenu->AddComponent<CanvasGroup>();
  group->alpha = 0;  // faded in by the panel, late
  m->mainMenu = group;
  m->mainMenuBtn = ui::MakeButton("MainMenuButton", mainMenu, {.stretch = true}, {.caption = "Main Menu", .color = kQuiet, .fontSize = 40});
  m->gameOverRewardScreen = screen;
  // The screen is hidden separately from its root, so showing a reward takes both gameOverUi and
  // gameOverRewardScreen active. Activating the root alone displays nothing, which lets the
  // loading overlay use the same root without the reward behind it.
  screen->SetActive(false);
}

// Fills the manager's loading fields. The overlay starts both inactive and at alpha 0: it has to
// be activated, along with its root, before a fade of the group can be seen, and that fade then
// begins from fully transparent.
void BuildLoading(GameObject* root, GameOverManager* m) {
  GameObject* loading = ui::MakeImage("Loading", root, {.stretch = true}, {.color = {0, 0, 0, 0.85f}})->gameObject();
  auto* group = loading->AddComponent<CanvasGroup>();
  group->alpha = 0;
  m->gameOverLoadingPannel = group;
  m->loadingHeading = ui::MakeLabel("Heading", loading, {.pos = {0, 60}, .size = {1200, 110}}, {.text = "", .fontSize = 64});
  m->loadingDescription = ui::MakeLabel("Description", loading, {.pos = {0, -50}, .size = {1200, 80}}, {.text = "", .fontSize = 36});
  m->gameOverLoading = loading;
  loading->SetActive(false);
}

}  // namespace

GameOverManager* BuildTripEndScreen() {
  // The manager lives on the canvas rather than on GameOverUi, because the root is deactivated
  // below. On the root, the component would be inactive along with the interface it has to bring
  // up.
  GameObject* canvas = ui::MakeCanvas("GameOver", {.sortingOrder = kTripEndCanvasSortingOrder});
  auto* manager = canvas->AddComponent<GameOverManager>();
  GameObject* root = ui::MakeRect("GameOverUi", canvas, {.stretch = true});
  BuildRewardScreen(root, manager);
  BuildLoading(root, manager);
  manager->gameOverUi = root;
  root->SetActive(false);
  return manager;
}

// Unlike the trip-end panel, the component here sits on the very object that is hidden, so
// activating that object brings up the screen and its GameFinish together. The screen has no
// canvas of its own, so parent must belong to one for it to be drawn.
GameFinish* BuildGameFinishScreen(GameObject* parent) {
  GameObject* screen = ui::MakeImage("GameFinish", parent, {.stretch = true}, {.color = {0, 0, 0, 0.65f}})->gameObject();
  auto* finish = screen->AddComponent<GameFinish>();
  GameObject* panel = ui::MakeImage("Panel", screen, {.size = {1000, 700}}, {.color = kPanelColour})->gameObject();
  // The gradient is decoration behind the two headings, so it is kept out of pointer hits.
  finish->gradientImage = ui::MakeImage("Gradient", panel, {.anchor = ui::kTop, .pos = {0, -90}, .size = {1000, 180}},
                                        {.color = {0.1f, 0.6f, 0.2f, 0.5f}, .raycastTarget = false});
  finish->levelHeading = ui::MakeLabel("LevelHeading", panel, {.anchor = ui::kTop, .pos = {0, -70}, .size = {900, 90}},
                                       {.text = "MISSION COMPLETED", .fontSize = 60, .fontStyle = FontStyle::Bold});
  finish->tableLevelHeading = ui::MakeLabel("TableLevelHeading", panel, {.anchor = ui::kTop, .pos = {0, -150}, .size = {900, 60}},
                                            {.text = "MISSION COMPLETED", .fontSize = 32});
  finish->coins = ui::MakeLabel("Coins", panel, {.pos = {0, 40}, .size = {600, 120}},
                                {.text = "0", .fontSize = 80, .color = kGold, .fontStyle = FontStyle::Bold});
  finish->twoXMoneyText = ui::MakeLabel("TwoXMoney", panel, {.pos = {0, -60}, .size = {600, 60}}, {.text = "", .fontSize = 32});
  finish->noThanks = ui::MakeButton("NoThanksButton", panel, {.anchor = ui::kBottom, .pos = {-220, 100}, .size = {380, 110}},
                                    {.caption = "No Thanks", .color = kQuiet, .fontSize = 36});
  finish->watchAds = ui::MakeButton("WatchAdsButton", panel, {.anchor = ui::kBottom, .pos = {220, 100}, .size = {380, 110}},
                                    {.caption = "Watch Ad 2X", .color = kPrimary, .fontSize = 36});
  screen->SetActive(false);
  return finish;
}

}  // namespace game::flow
