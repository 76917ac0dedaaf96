// The game's static state (hand-off record, static events, caches, singletons' settings) starts
// clean in every engine: a second engine sees nothing the first one left there.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "TestEngine.h"
#include "game/core/economy/CoinSystem.h"
#include "game/core/economy/PlayerStats.h"
#include "game/core/net/NetworkApi.h"
#include "game/core/ui/Message.h"
#include "game/core/ui/Popup.h"
#include "game/core/ui/UsefulApi.h"
#include "game/driving/controls/HUDUIManager.h"
#include "game/driving/custommode/customModeModules.h"
#include "game/driving/train/TrainManager.h"
#include "game/driving/train/TrainSelector.h"
#include "game/driving/world/LoadWeatherPreset.h"
#include "game/driving/world/Weather.h"
#include "game/flow/missions/MissionController.h"
#include "game/flow/settings/SettingsController.h"
#include "game/flow/store/RouteSelectionDilougeBox.h"
#include "game/flow/store/Storeitem.h"

using kestovar::CurrencyManager::CoinSystem;
using kestovarstudio::custommode::modules::customModeModules;
using kestovarstudio::Utils::UsefullAPI::UsefulApi;

namespace {

// The member is public because a TEST_F body belongs to a class derived from this one, and its
// lambdas reach listeners_ through a plain FreshEngine&; C++ refuses protected access through a
// reference to the base.
class FreshEngine : public testing_support::EngineTest {
 public:
  // Kept past the engine, as a forgotten listener would be.
  std::vector<engine::Subscription> listeners_;
};

// Works from a table: every row spoils one piece of static state, the engine restarts once, and
// every row must then read its start value again. To cover a new static, add a row whose dirty
// value differs from the start value.
TEST_F(FreshEngine, SecondEngineStartsWithTheGamesStaticsAtTheirStartValues) {
  struct Row {
    const char* name;
    // Takes the fixture so that the event rows can park their Subscription in listeners_, which is
    // still alive when the restarted engine is checked.
    std::function<void(FreshEngine&)> dirty;
    // Runs twice, expected false before the restart and true after it, so it must only read state
    // and never reset it.
    std::function<bool()> clean;
  };
  const Row rows[] = {
      {"hand-off record",
       [](FreshEngine&) {
         TrainSelector::coachLimit = 8;
         TrainSelector::Mission = true;
         // A null texture is enough, since the check only asks whether the map is empty.
         TrainSelector::LocomotiveTexture()->emplace("Livery", nullptr);
       },
       [] { return TrainSelector::coachLimit == 0 && !TrainSelector::Mission && TrainSelector::LocomotiveTexture()->empty(); }},
      {"spawn event",
       [](FreshEngine& t) { t.listeners_.push_back(TrainManager::OnCoachSpawn().Subscribe([](auto) {})); },
       [] { return !TrainManager::OnCoachSpawn().HasSubscribers(); }},
      {"coin event",
       [](FreshEngine& t) { t.listeners_.push_back(CoinSystem::OnCoinValueChange.Subscribe([](int, int, bool) {})); },
       [] { return !CoinSystem::OnCoinValueChange.HasSubscribers(); }},
      {"mission event (header-only owner)",
       [](FreshEngine& t) {
         t.listeners_.push_back(MissionController::OnDontShowDetails.Subscribe([](const std::string&, bool) {}));
       },
       [] { return !MissionController::OnDontShowDetails.HasSubscribers(); }},
      {"settings volume event",
       [](FreshEngine& t) { t.listeners_.push_back(SettingsController::OnSFXChange.Subscribe([](float) {})); },
       [] { return !SettingsController::OnSFXChange.HasSubscribers(); }},
      {"chosen weather", [](FreshEngine&) { UsefulApi::WeatherPreset = std::make_shared<WeatherPreset>(); },
       [] { return UsefulApi::WeatherPreset == nullptr; }},
      {"weather camera look-ups",
       [](FreshEngine&) { LoadWeatherPreset::cameraSource.orbitCamera = [] { return nullptr; }; },
       [] { return !LoadWeatherPreset::cameraSource.orbitCamera; }},
      // The probe address comes from the engine's server settings, so it must not outlive them.
      {"connectivity probe address", [](FreshEngine&) { NetworkApi::url = "http://127.0.0.1:9/old-engine"; },
       [] { return NetworkApi::url.empty(); }},
      {"popup cache", [](FreshEngine&) { Popup<Message>::isLoaded = true; }, [] { return !Popup<Message>::isLoaded; }},
      {"HUD target", [](FreshEngine&) { HUDUIManager::upcomingSpeedLimitDistance = {1, 2, 3}; },
       [] {
         // Compared with the class's own constant, not literal numbers, so the row follows a
         // changed start value as long as that differs from {1, 2, 3}.
         auto d = HUDUIManager::upcomingSpeedLimitDistance, k = HUDUIManager::kInitialTarget;
         return d.x == k.x && d.y == k.y && d.z == k.z;
       }},
      {"custom-mode assembly",
       [](FreshEngine&) {
         customModeModules::pantographState = PantographState::RearPanto;
         customModeModules::wagons.emplace_back();
         customModeModules::pantographAnimationKey = "Rear";
       },
       [] {
         // All three must be back at once: no pantograph connected, no wagons and an empty key.
         // One leftover, such as the single wagon added above, turns the row false.
         return customModeModules::pantographState == PantographState::NotConnected && customModeModules::wagons.empty() &&
                customModeModules::pantographAnimationKey.empty();
       }},
      {"player stats key names", [](FreshEngine&) { PlayerStats::sessionKey = "Other"; },
       [] { return PlayerStats::sessionKey == "Session"; }},
      {"store screen's shared records and route event",
       [](FreshEngine& t) {
         Storeitem::GetCurrentStoreItems.emplace_back();
         Storeitem::GetCurrentStore.title = "Old";
         Storeitem::currentSelectedIndex = 3;
         t.listeners_.push_back(RouteSelectionDilougeBox::OnRouteSelected.Subscribe([](auto&&...) {}));
       },
       [] {
         return Storeitem::GetCurrentStoreItems.empty() && Storeitem::GetCurrentStore.title.empty() &&
                Storeitem::currentSelectedIndex == 0 && !RouteSelectionDilougeBox::OnRouteSelected.HasSubscribers();
       }},
  };
  // Everything is dirtied before anything is checked, so a single restart has to clean all rows
  // together.
  for (const auto& r : rows) r.dirty(*this);
  // Guards against empty rows: one that already reads clean here would pass after the restart
  // without proving anything. EXPECT rather than ASSERT lets the loop name every such row.
  for (const auto& r : rows) EXPECT_FALSE(r.clean()) << r.name << ": the row does not dirty what it checks";

  RestartEngine();
  // For example, coachLimit went from 0 to 8 above and must read 0 again here, although nothing in
  // the test sets it back.
  for (const auto& r : rows) EXPECT_TRUE(r.clean()) << r.name;
}

}  // namespace
