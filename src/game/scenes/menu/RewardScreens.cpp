/*
 * Builds the daily reward popup, the reward card and the fortune wheel out of plain widgets and
 * stores each widget the flow components need in their fields. BuildRewardScreens puts
 * DailyReward, Reward and LevelUp on one holder; the popup and the card are built under it and
 * left inactive. The wheel goes under the existing FortuneWheelScreen and the daily reward is
 * bound to the existing Home/DailyRewardButton, so both must already be under the canvas. If
 * either is missing, a warning is logged and the rest is still built.
 */
#include "game/scenes/menu/RewardScreens.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiBuild.h"
#include "game/flow/rewards/DailyReward.h"
#include "game/flow/rewards/FortuneWheel.h"
#include "game/flow/rewards/FortuneWheelAnimation.h"
#include "game/flow/rewards/LevelUp.h"
#include "game/flow/rewards/Reward.h"
#include "kits/pickerwheel/PickerWheel.h"

namespace game {

namespace ui = engine::ui;
using engine::Color;
using engine::GameObject;

namespace {

const Color kDimmer{0, 0, 0, 0.6f};
const Color kPanel{0.13f, 0.16f, 0.22f, 1};
const Color kRibbon{0.8f, 0.2f, 0.2f, 1};
const Color kPrimary{0.2f, 0.55f, 0.3f, 1};
const Color kClose{0.35f, 0.35f, 0.4f, 1};
const Color kCoin{0.98f, 0.8f, 0.2f, 1};
const Color kRing{0.95f, 0.45f, 0.15f, 1};
const Color kWheel{0.18f, 0.22f, 0.32f, 1};
const Color kPiece{0.25f, 0.4f, 0.65f, 1};
const Color kAd{0.9f, 0.75f, 0.1f, 1};

// The wheel's pieces: amount and weight. Small amounts are likely, the top one rare.
struct PieceOdds {
  int amount;
  float chance;
};
// The weights add up to 100, so each reads as a percentage: 25 for the 100 piece, 3 for the 5000
// piece. The order here is also the order of the pieces round the disc.
constexpr PieceOdds kPieces[] = {{100, 25}, {250, 20}, {500, 18}, {750, 12}, {1000, 10}, {1500, 7}, {2500, 5}, {5000, 3}};

// Builds two views on one panel: the gift with its claim button, and the AlreadyClaimed group. The
// claim button is handed over without a listener, while the close button is bound to
// Reward::ClosePopup here.
void BuildRewardPopup(GameObject* holder, Reward* reward) {
  GameObject* popup = ui::MakeRect("RewardPopup", holder, {.stretch = true});
  ui::MakeImage("Dimmer", popup, {.stretch = true}, {.color = kDimmer});
  engine::Image* panelImage = ui::MakeImage("Panel", popup, {.size = {900, 640}}, {.color = kPanel});
  GameObject* panel = panelImage->gameObject();
  engine::Image* ribbon = ui::MakeImage("Ribbon", panel, {.anchor = ui::kTop, .pos = {0, -50}, .size = {520, 90}},
                                        {.color = kRibbon, .raycastTarget = false});
  reward->flagText = ui::MakeLabel("Flag", ribbon->gameObject(), {.stretch = true}, {.text = "DAILY REWARD", .fontSize = 40});
  reward->rewardHeading = ui::MakeLabel("Heading", panel, {.anchor = ui::kTop, .pos = {0, -160}, .size = {840, 80}},
                                        {.text = "", .fontSize = 44});
  reward->rewardIconObject =
      ui::MakeImage("CoinIcon", panel, {.pos = {-150, 10}, .size = {110, 110}}, {.color = kCoin, .raycastTarget = false})
          ->gameObject();
  reward->rewardAmount = ui::MakeLabel("Amount", panel, {.pos = {60, 10}, .size = {320, 120}}, {.text = "", .fontSize = 72});
  reward->claim = ui::MakeButton("ClaimButton", panel, {.anchor = ui::kBottom, .pos = {0, 170}, .size = {380, 110}},
                                 {.caption = "CLAIM", .color = kPrimary, .fontSize = 46});

  GameObject* claimed = ui::MakeRect("AlreadyClaimed", panel, {.pos = {0, 40}, .size = {840, 360}});
  reward->headingAlreadyClaimed =
      ui::MakeLabel("Heading", claimed, {.anchor = ui::kTop, .pos = {0, -60}, .size = {840, 90}}, {.text = "", .fontSize = 44});
  reward->descriptionAlreadyClaimed =
      ui::MakeLabel("Description", claimed, {.pos = {0, -40}, .size = {800, 160}}, {.text = "", .fontSize = 36});
  // The group covers the same middle of the panel as the coin and the amount, so it has to start
  // hidden or the two views would overlap.
  claimed->SetActive(false);
  reward->alreadyClaimedObject = claimed;

  reward->close = ui::MakeButton("CloseButton", panel, {.anchor = ui::kBottom, .pos = {0, 55}, .size = {260, 80}},
                                 {.caption = "CLOSE", .color = kClose, .fontSize = 34,
                                  .onClick = ui::Call(reward, &Reward::ClosePopup)});
  // Two handles for two jobs: the panel alone, without the dimmer, and the whole popup, which is
  // the object switched off here.
  reward->rewardPopupChild = ui::RectOf(panel);
  reward->rewardPopup = popup;
  popup->SetActive(false);
}

// Builds a single card whose texts start empty and stores its parts in LevelUp. The button's label
// is stored apart from the button, so its text can change with the reward.
void BuildRewardCard(GameObject* holder, LevelUp* cards) {
  engine::Image* image = ui::MakeImage("RewardCard", holder, {.size = {620, 720}}, {.color = kPanel});
  GameObject* card = image->gameObject();
  cards->heading = ui::MakeLabel("Heading", card, {.anchor = ui::kTop, .pos = {0, -80}, .size = {580, 90}}, {.fontSize = 42});
  cards->rewardIcon = ui::MakeImage("Icon", card, {.pos = {0, 60}, .size = {200, 200}}, {.color = kCoin, .raycastTarget = false});
  cards->description = ui::MakeLabel("Description", card, {.pos = {0, -120}, .size = {560, 100}}, {.fontSize = 34});
  cards->claimRewardBtn = ui::MakeButton("ClaimButton", card, {.anchor = ui::kBottom, .pos = {0, 90}, .size = {320, 110}},
                                         {.caption = "", .color = kPrimary, .fontSize = 42});
  cards->claimRewardTxt = ui::CaptionOf(cards->claimRewardBtn.get());
  cards->card = card->transform();
  card->SetActive(false);
}

// Sibling order decides what covers what: the ring comes first, the disc over it, the pointer
// last. The pointer is a child of the root and not of the disc, so it stays put while the disc
// turns.
void BuildFortuneWheel(GameObject* screen) {
  GameObject* root = ui::MakeRect("FortuneWheel", screen, {.stretch = true});
  auto* wheel = root->AddComponent<FortuneWheel>();
  auto* decoration = root->AddComponent<FortuneWheelAnimation>();

  // Ring, disc and pointer are all placed from this point. The ring is 700 wide and the disc 620,
  // which leaves a rim of 40 visible around the disc.
  const engine::Vector2 centre{-300, -40};
  decoration->colorWheel =
      ui::MakeImage("ColorWheel", root, {.pos = centre, .size = {700, 700}}, {.color = kRing, .raycastTarget = false})
          ->transform();

  engine::Image* disc = ui::MakeImage("Wheel", root, {.pos = centre, .size = {620, 620}}, {.color = kWheel, .raycastTarget = false});
  auto* picker = disc->gameObject()->AddComponent<pickerwheel::PickerWheel>();
  // The pieces below are children of this transform, so turning it carries them along.
  picker->wheelCircle = disc->transform();
  const int count = static_cast<int>(std::size(kPieces));
  for (int i = 0; i < count; ++i) {
    const PieceOdds& odds = kPieces[i];
    // The same i gives the piece its index, its place in the list and its angle on the disc. Keep
    // the three together, or the amount drawn would no longer be the amount picked.
    picker->wheelPieces.push_back({std::to_string(odds.amount), odds.amount, odds.chance, i});
    // Clockwise from the top, as the wheel counts its pieces.
    const float rad = pickerwheel::PickerWheel::PieceAngle(i, count) * 3.14159265f / 180.0f;
    // Sine for x and cosine for y suit an angle counted clockwise from the top: 0 degrees gives
    // (0, 220) and 90 degrees gives (220, 0). At 90 degrees the piece ends at 220 + 75 = 295,
    // inside the disc's radius of 310.
    engine::Image* piece = ui::MakeImage("Piece" + std::to_string(i), disc->gameObject(),
                                         {.pos = {220 * std::sin(rad), 220 * std::cos(rad)}, .size = {150, 70}},
                                         {.color = kPiece, .raycastTarget = false});
    ui::MakeLabel("Text", piece->gameObject(), {.stretch = true}, {.text = std::to_string(odds.amount), .fontSize = 34});
  }
  wheel->spinWheel = picker;
  // The pointer's centre is 350 above the wheel's and it is 80 high, so its lower end is at 310,
  // just at the disc's edge.
  ui::MakeImage("Pointer", root, {.pos = {centre.x, centre.y + 350}, .size = {60, 80}}, {.color = kRibbon, .raycastTarget = false});

  engine::Button* spin = ui::MakeButton("SpinButton", root, {.pos = {450, -120}, .size = {420, 130}},
                                        {.caption = "SPIN", .color = kPrimary, .fontSize = 52});
  wheel->spin = spin;
  // The badge is a child of the spin button, so it moves and hides with it. The label below is
  // parented through wheel->adIcon, which must therefore be set first.
  wheel->adIcon = ui::MakeImage("AdIcon", spin->gameObject(), {.anchor = ui::kRight, .pos = {-45, 0}, .size = {70, 70}},
                                {.color = kAd, .raycastTarget = false})
                      ->gameObject();
  ui::MakeLabel("Text", wheel->adIcon.get(), {.stretch = true}, {.text = "AD", .fontSize = 28, .color = Color::black()});
  wheel->adIcon->SetActive(false);
  wheel->nextFreeSpinInfoTxt =
      ui::MakeLabel("NextFreeSpinInfo", root, {.pos = {450, 60}, .size = {760, 90}}, {.text = "", .fontSize = 36});
  // Like the AD badge, this line starts hidden, so the screen opens with a plain SPIN button.
  wheel->nextFreeSpinInfoTxt->gameObject()->SetActive(false);
}

}  // namespace

// The canvas is used unchecked and must not be null. The components are added first because the
// popup and card builders write into them.
void BuildRewardScreens(GameObject* canvas) {
  // Components only: the holder draws nothing and takes no presses.
  GameObject* holder = ui::MakeRect("Rewards", canvas, {.stretch = true});
  auto* daily = holder->AddComponent<DailyReward>();
  daily->maxGiftAmount = kMaxDailyGift;
  auto* reward = holder->AddComponent<Reward>();
  auto* cards = holder->AddComponent<LevelUp>();
  BuildRewardPopup(holder, reward);
  BuildRewardCard(holder, cards);

  if (engine::Transform* button = canvas->transform()->Find("Home/DailyRewardButton")) {
    if (auto* b = button->gameObject()->GetComponent<engine::Button>()) {
      b->onClick.RemoveAllListeners();  // the home menu's "Coming Soon.." toast
      b->onClick.AddPersistentListener(ui::Call(daily, &DailyReward::Init));
    }
  } else {
    engine::Debug::LogWarning("[RewardScreens] no Home/DailyRewardButton in the menu: the daily reward has no button");
  }
  if (engine::Transform* screen = canvas->transform()->Find("FortuneWheelScreen")) {
    BuildFortuneWheel(screen->gameObject());
  } else {
    engine::Debug::LogWarning("[RewardScreens] no FortuneWheelScreen in the menu: the fortune wheel is not built");
  }
}

}  // namespace game
