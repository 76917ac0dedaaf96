/*
 * Fills the mission screen with a centred row of cards, one per entry of a local table. The screen
 * is looked up by name, so the home menu must be built under the same canvas first. One component
 * on the row's root takes the presses of every card, each through the member function its entry
 * names.
 */
#include "game/scenes/menu/MissionMenu.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiBuild.h"
#include "game/flow/missions/MissionSelection.h"

namespace game {

namespace ui = engine::ui;
using engine::Color;
using engine::GameObject;

namespace {

const Color kCard{0.13f, 0.16f, 0.22f, 1};
const Color kLockedCard{0.1f, 0.11f, 0.14f, 1};
const Color kPlay{0.2f, 0.55f, 0.3f, 1};
const Color kLocked{0.35f, 0.35f, 0.4f, 1};

// `locked` picks only the card and button colours. The button calls `action` either way, so the
// answer of a locked card comes from MissionSelection.
struct CardEntry {
  const char* name;
  const char* title;
  const char* text;
  const char* caption;
  bool locked;
  void (MissionSelection::*action)();
};

void BuildCard(GameObject* parent, MissionSelection* missions, const CardEntry& entry, float x) {
  GameObject* card =
      ui::MakeImage(entry.name, parent, {.pos = {x, 0}, .size = {520, 640}}, {.color = entry.locked ? kLockedCard : kCard})
          ->gameObject();
  ui::MakeLabel("Title", card, {.anchor = ui::kTop, .pos = {0, -70}, .size = {480, 90}}, {.text = entry.title, .fontSize = 44});
  ui::MakeLabel("Text", card, {.pos = {0, 20}, .size = {460, 300}}, {.text = entry.text, .fontSize = 30});
  ui::MakeButton("PlayButton", card, {.anchor = ui::kBottom, .pos = {0, 90}, .size = {360, 110}},
                 {.caption = entry.caption, .color = entry.locked ? kLocked : kPlay, .fontSize = 40,
                  .onClick = ui::Call(missions, entry.action)});
}

}  // namespace

void BuildMissionMenu(GameObject* canvas) {
  // A null canvas ends like a missing screen: an error is logged and nothing is built.
  engine::Transform* screen = canvas ? canvas->transform()->Find("MissionScreen") : nullptr;
  if (!screen) {
    engine::Debug::LogError("[MissionMenu] The home menu has no MissionScreen: the missions are not built");
    return;
  }
  GameObject* root = ui::MakeRect("Missions", screen, {.stretch = true});
  auto* missions = root->AddComponent<MissionSelection>();
  missions->routeName = MissionSelection::kWashingPlantRoute;
  const CardEntry cards[] = {
      {"Decoupling", "DECOUPLING", "Uncouple the rake at the marked spot and leave it standing.", "LOCKED", true,
       &MissionSelection::Decoupling},
      {"Shunting", "SHUNTING", "Stop at the marker, uncouple, and bring the rake back with the shunter.", "LOCKED",
       true, &MissionSelection::Shunting},
      {"WashingPlant", "WASHING PLANT", "Drive slowly into the automatic washing plant, stop for the wash and roll out.",
       "PLAY", false, &MissionSelection::AutoMaticWashingPlant},
  };
  // Cards are 520 wide and step by 580, which leaves gaps of 60. The centres fall at -580, 0 and
  // 580; a fourth card would land at 1160, so another count needs a new start value.
  float x = -580;
  for (const CardEntry& entry : cards) {
    BuildCard(root, missions, entry, x);
    x += 580;
  }
}

}  // namespace game
