// A small menu scene for the gifts: the wallet, a screen manager (its navigation block is what
// the wheel must put back), the reward popup with DailyReward, and a wheel panel with a picker
// wheel of three pieces. No ad overlay template is registered, so an interstitial after a claim
// ends at once and a rewarded ad fails. The fake clock starts on Sunday 2026-12-27, 09:00 local.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestEngine.h"
#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/core/economy/CoinSystem.h"
#include "game/flow/menu/BackButton.h"
#include "game/flow/rewards/DailyReward.h"
#include "game/flow/rewards/FortuneWheel.h"
#include "game/flow/rewards/LevelUp.h"
#include "game/flow/rewards/Reward.h"
#include "kits/pickerwheel/PickerWheel.h"

namespace rewards_test {

namespace ui = engine::ui;
using namespace std::chrono_literals;

// Sunday 2026-12-27 09:00:00.
inline std::chrono::sys_seconds SundayNine() {
  return std::chrono::sys_days{std::chrono::year{2026} / 12 / 27} + 9h;
}

class RewardsTest : public testing_support::EngineTest {
 protected:
  static constexpr const char* kClaim = "Canvas/Rewards/RewardPopup/Panel/ClaimButton";
  static constexpr const char* kSpin = "Canvas/WheelPanel/SpinButton";

  void SetUp() override {
    clock_->Set(SundayNine());
    engine::PlayerPrefs::SetInt("coins", 100);
  }

  // Builds and starts the scene; the wheel panel starts hidden unless asked.
  void Load(bool wheelShown = false, std::vector<float> chances = {1, 1, 1}) {
    engine::SceneManager::ClearBuildList();
    engine::SceneManager::AddToBuild("UI", [this, wheelShown, chances] { Build(wheelShown, chances); });
    engine::SceneManager::LoadScene("UI");
    Step(2);
  }

  void Build(bool wheelShown, const std::vector<float>& chances) {
    engine::GameObject::Create("CoinSystem")->AddComponent<kestovar::CurrencyManager::CoinSystem>();
    engine::GameObject* canvas = ui::MakeCanvas("Canvas");
    stack = ui::MakeRect("HomeMenu", canvas)->AddComponent<BackButton>();
    KVScreen home;
    home.screen = ui::MakeRect("Home", canvas, {.stretch = true});
    stack->screens.push_back(std::move(home));

    engine::GameObject* holder = ui::MakeRect("Rewards", canvas, {.stretch = true});
    daily = holder->AddComponent<DailyReward>();
    daily->maxGiftAmount = 5000;
    reward = holder->AddComponent<Reward>();
    engine::GameObject* popup = ui::MakeRect("RewardPopup", holder, {.stretch = true});
    engine::GameObject* panel = ui::MakeImage("Panel", popup, {.size = {900, 640}})->gameObject();
    reward->flagText = ui::MakeLabel("Flag", panel, {.pos = {0, 250}, .size = {500, 80}});
    reward->rewardHeading = ui::MakeLabel("Heading", panel, {.pos = {0, 160}, .size = {800, 80}});
    reward->rewardAmount = ui::MakeLabel("Amount", panel, {.pos = {0, 40}, .size = {300, 100}});
    reward->rewardIconObject = ui::MakeRect("CoinIcon", panel, {.pos = {-200, 40}});
    reward->claim = ui::MakeButton("ClaimButton", panel, {.pos = {0, -150}, .size = {380, 110}}, {.caption = "CLAIM"});
    engine::GameObject* claimed = ui::MakeRect("AlreadyClaimed", panel, {.size = {800, 300}});
    reward->headingAlreadyClaimed = ui::MakeLabel("Heading", claimed, {.pos = {0, 60}, .size = {800, 80}});
    reward->descriptionAlreadyClaimed = ui::MakeLabel("Description", claimed, {.pos = {0, -40}, .size = {800, 80}});
    claimed->SetActive(false);
    reward->alreadyClaimedObject = claimed;
    reward->close = ui::MakeButton("CloseButton", panel, {.pos = {0, -270}, .size = {260, 80}},
                                   {.onClick = ui::Call(reward, &Reward::ClosePopup)});
    reward->rewardPopupChild = ui::RectOf(panel);
    reward->rewardPopup = popup;
    popup->SetActive(false);

    wheelPanel = ui::MakeRect("WheelPanel", canvas, {.stretch = true});
    wheel = wheelPanel->AddComponent<FortuneWheel>();
    picker = ui::MakeRect("Wheel", wheelPanel, {.pos = {-300, 0}, .size = {600, 600}})->AddComponent<pickerwheel::PickerWheel>();
    for (size_t i = 0; i < chances.size(); ++i)
      picker->wheelPieces.push_back({"piece" + std::to_string(i), 100 * static_cast<int>(i + 1), chances[i]});
    picker->spinDuration = 3;
    wheel->spinWheel = picker;
    wheel->spin = ui::MakeButton("SpinButton", wheelPanel, {.pos = {400, -100}, .size = {400, 120}}, {.caption = "SPIN"});
    wheel->adIcon = ui::MakeRect("AdIcon", wheel->spin->gameObject());
    wheel->nextFreeSpinInfoTxt = ui::MakeLabel("NextFreeSpinInfo", wheelPanel, {.pos = {400, 60}, .size = {700, 80}});
    wheelPanel->SetActive(wheelShown);
  }

  // Hides and shows the wheel's panel, which sets the wheel up again.
  void ReopenWheel() {
    wheelPanel->SetActive(false);
    wheelPanel->SetActive(true);
  }

  static int Coins() { return engine::PlayerPrefs::GetInt("coins", 0); }
  // A value as the prefs file on disk holds it (null when the file or the key is missing).
  nlohmann::json OnDisk(const std::string& key) const {
    auto text = engine::ReadTextFile(dataDir() / "prefs.json");
    if (!text) return nullptr;
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    return j.is_object() && j.contains(key) ? j[key] : nlohmann::json();
  }
  bool PopupShown() const { return reward->rewardPopup && reward->rewardPopup->activeSelf(); }
  bool ClaimFormShown() const { return PopupShown() && reward->claim->gameObject()->activeSelf(); }
  bool ClaimedFormShown() const { return PopupShown() && reward->alreadyClaimedObject->activeSelf(); }

  BackButton* stack = nullptr;
  DailyReward* daily = nullptr;
  Reward* reward = nullptr;
  engine::GameObject* wheelPanel = nullptr;
  FortuneWheel* wheel = nullptr;
  pickerwheel::PickerWheel* picker = nullptr;
};

}  // namespace rewards_test
