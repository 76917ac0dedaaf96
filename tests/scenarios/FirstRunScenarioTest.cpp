#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/net/ContentServer.h"
#include "engine/net/ServerSettings.h"
#include "engine/ui/EventSystem.h"
#include "game/core/economy/CoinSystem.h"
#include "game/scenes/boot/GameScenes.h"
#include "game/services/engagement/GdprCompliance.h"
#include "game/services/engagement/Notification.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/consent/Consent.h"

using kestovar::CurrencyManager::CoinSystem;

namespace {

class FirstRun : public testing_support::EngineTest {
 protected:
  // The shipped content of the local server: the app's own start-up documents and the sample
  // in-app campaign.
  void SetUp() override {
    ASSERT_TRUE(server_.Start());
    engine::ServerSettings::Current().baseUrl = server_.baseUrl();
  }
  // Boots as the game does and waits for the menu scene to have started.
  bool BootToMenu() {
    consent::SetSettings({.consentRequired = true});
    engine::ServerSettings::Current().baseUrl = server_.baseUrl();
    game::RegisterGameScenes();
    engine::SceneManager::LoadScene(0);
    return RunUntil(
        [] {
          std::this_thread::sleep_for(std::chrono::microseconds(200));
          return engine::SceneManager::GetActiveScene().name == "UI" && consent::ConsentInformation::UpdateCount() > 0 &&
                 GdprCompliance::CheckConsent();
        },
        40);
  }
  static bool FormOnScreen() { return engine::GameObject::Find(consent::ConsentForm::kScreenName) != nullptr; }
  static bool CampaignOnScreen() {
    engine::GameObject* panel = engine::GameObject::Find("Canvas/InAppMessaging/Panel");
    return panel && panel->activeInHierarchy();
  }
  std::filesystem::path CampaignPicture() const { return dataDir() / "InAppMessaging" / "TrainsimWelcome.png"; }

  engine::ContentServer server_{testing_support::SourceAssetsDir() / "server"};
};

}  // namespace

// The first run shows the consent form over the menu, credits the 2000 starting coins and shows
// the campaign panel; the player consents and spends. A second run on the same data folder
// neither asks again nor credits again, and shows the campaign from its cached picture.
TEST_F(FirstRun, FirstRunAsksAndCreditsOnceAndTheSecondRunDoesNeither) {
  ASSERT_TRUE(BootToMenu());
  ASSERT_TRUE(RunUntil([] { return FormOnScreen(); }, 5));
  EXPECT_EQ(CoinSystem::Balance(), 2000);
  // The app-open ad of the start may be on screen above it; the player waits it out.
  ASSERT_TRUE(RunUntil([] { return engine::EventSystem::Press(consent::ConsentForm::kAcceptPath); }, 30));
  RunFor(0.2);
  EXPECT_FALSE(FormOnScreen());
  ASSERT_TRUE(RunUntil([] { return CampaignOnScreen(); }, 20)) << log_->Dump();
  ASSERT_TRUE(std::filesystem::is_regular_file(CampaignPicture()));
  const auto cachedAt = std::filesystem::last_write_time(CampaignPicture());
  ASSERT_TRUE(CoinSystem::Instance);
  ASSERT_TRUE(CoinSystem::Instance->DecreaseBalance(500));
  analytics::WaitForWorkers();
  EXPECT_TRUE(log_->Contains("[FirebaseInit] Firebase Analytics and Messaging initialized"));

  RestartEngine();
  ASSERT_TRUE(BootToMenu());
  RunFor(1);
  EXPECT_FALSE(FormOnScreen());
  EXPECT_EQ(consent::ConsentForm::ShowCount(), 0);
  EXPECT_EQ(CoinSystem::Balance(), 1500);
  ASSERT_TRUE(RunUntil([] { return CampaignOnScreen(); }, 20));
  EXPECT_EQ(std::filesystem::last_write_time(CampaignPicture()), cachedAt);  // not downloaded again
}

// The shipped opt-in panel over the menu: its buttons can be pressed (nothing covers them) and
// call what Show bound; ClosePopup takes it away again.
TEST_F(FirstRun, ShippedNotificationPanelTakesPressesAndCloses) {
  using kestovarstudio::Push_Notification::Ui::Notification;
  ASSERT_TRUE(BootToMenu());
  ASSERT_TRUE(RunUntil([] { return engine::EventSystem::Press(consent::ConsentForm::kAcceptPath); }, 30));
  RunFor(0.2);
  int enabled = 0, later = 0;
  Notification::Show([&] { ++enabled; }, [&] { ++later; });
  RunFor(0.1);
  ASSERT_TRUE(RunUntil([] { return engine::EventSystem::Press("[Notification Ui]/Popup/Box/EnableButton"); }, 30));
  ASSERT_TRUE(engine::EventSystem::Press("[Notification Ui]/Popup/Box/NotNowButton"));
  EXPECT_EQ(enabled, 1);
  EXPECT_EQ(later, 1);
  Notification::ClosePopup();
  RunFor(0.1);
  EXPECT_FALSE(engine::EventSystem::Press("[Notification Ui]/Popup/Box/EnableButton"));
  EXPECT_EQ(enabled, 1);
}
