#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "TestEngine.h"
#include "app/cli/ScriptRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/net/ContentServer.h"
#include "engine/net/ServerSettings.h"
#include "engine/ui/EventSystem.h"
#include "game/core/files/StoreAPI.h"
#include "game/core/ui/UsefulApi.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/driving/train/TrainManager.h"
#include "game/driving/train/TrainSelector.h"
#include "game/driving/world/Weather.h"
#include "game/scenes/boot/GameScenes.h"
#include "game/services/promotion/PromotionModels.h"
#include "game/services/store/GameStoreManager.h"
#include "game/services/store/SavedContentModels.h"
#include "kits/railroad/Locomotive.h"

namespace {

namespace fs = std::filesystem;
using kestovarstudio::Utils::UsefullAPI::UsefulApi;

constexpr const char* kBannerPanel = "PromotionalBannerUI/Background";
constexpr const char* kBannerButton = "PromotionalBannerUI/Background/Panel/PrimaryButton";
// The sample promotion: the Wam4 livery 102 and the LHB livery 202 on Mumbai in the rain.
constexpr const char* kLocomotiveLivery = "Wam4 Heritage Blue";
constexpr const char* kCoachLivery = "LHB Tejas Gold";

class PromotionScenario : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(testing_support::StoreContentDir() / "index.json"))
        << "no generated content in " << testing_support::StoreContentDir() << " (build the store_content target)";
    std::string error;
    ASSERT_TRUE(server_.Start(0, &error)) << error;
    engine::ServerSettings::Current().baseUrl = server_.baseUrl();
    game::RegisterGameScenes();
  }

  bool Wait(const std::function<bool()>& done, double seconds) {
    return RunUntil(
        [&] {
          std::this_thread::sleep_for(std::chrono::microseconds(200));
          return done();
        },
        seconds);
  }
  static bool BannerShown() {
    engine::GameObject* panel = engine::GameObject::Find(kBannerPanel);
    return panel && panel->activeInHierarchy();
  }
  // Whether one of the locomotive's materials shows that texture.
  static bool Wears(railroad::Locomotive* loco, const engine::Texture2D* texture) {
    for (engine::Renderer* r : loco->gameObject()->GetComponentsInChildren<engine::Renderer>(true))
      for (const auto& m : r->sharedMaterials)
        if (m && m->mainTexture().get() == texture) return true;
    return false;
  }
  static std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path Bundle(const std::string& title) const { return dataDir() / "KestovarStore" / "KestovarBundle" / title; }
  fs::path Thumbnail(const std::string& title) const {
    return dataDir() / "KestovarStore" / "KestovarImage" / (title + ".png");
  }

  testing_support::TempDir scratch_;  // the server's POST log
  engine::ContentServer server_{std::vector<fs::path>{scratch_.path(), testing_support::SourceAssetsDir() / "server",
                                                      testing_support::StoreContentDir()}};
};

}  // namespace

// From boot, the sample promotion's banner comes up over the home menu; its button (behind the
// promotion's rewarded ad, which the player watches to its end) downloads both promoted
// liveries, records them as owned and starts the drive on Mumbai in the rain with the Wam4 and
// its LHB rake in the promoted liveries. Back on the menu the banner does not come again.
TEST_F(PromotionScenario, BannerOncePerRunLeadsToThePromotedDrive) {
  engine::SceneManager::LoadScene(0);
  ASSERT_TRUE(Wait([] { return engine::SceneManager::GetActiveScene().name == "UI"; }, 40));
  ASSERT_TRUE(Wait(BannerShown, 20)) << log_->Dump();
  // The start-up app-open ad may still be up; the player taps once the banner takes taps.
  ASSERT_TRUE(Wait([] { return engine::EventSystem::Press(kBannerButton); }, 30));
  ASSERT_TRUE(Wait([] { return engine::SceneManager::GetActiveScene().name == "Mumbai"; }, 60)) << log_->Dump();

  EXPECT_TRUE(log_->Contains("=== ShowRewardedAd Called === continueBgMusic: False"));
  for (const char* title : {kLocomotiveLivery, kCoachLivery}) {
    EXPECT_TRUE(fs::is_regular_file(Bundle(title))) << title;
    EXPECT_TRUE(fs::is_regular_file(Thumbnail(title))) << title;
  }
  EXPECT_EQ(StoreAPI::LoadData<LiveryModel>(GameStoreManager::kLocomotiveLiveryList).size(), 1u);
  EXPECT_EQ(StoreAPI::LoadData<LiveryModel>(GameStoreManager::kCoachLiveryList).size(), 1u);
  const std::string posts = ReadText(scratch_.path() / engine::ContentServer::kPostLogName);
  EXPECT_NE(posts.find("\"path\":\"/KVR/Promotional_Banner_Logger.php\""), std::string::npos) << posts;
  EXPECT_NE(posts.find("\"promotion_name\":\"Monsoon Express\""), std::string::npos) << posts;

  EXPECT_EQ(TrainSelector::locomotiveType, LocomotiveType::Wam4);
  EXPECT_EQ(TrainSelector::coachType, kestovarstudio::Trains::Coach::CoachType::LHB);
  EXPECT_EQ(TrainSelector::eogType, kestovarstudio::Trains::Coach::EOGType::LHB_EOG);
  EXPECT_EQ(TrainSelector::coachLimit, 10);
  ASSERT_TRUE(TrainSelector::LocomotiveTexture());
  EXPECT_TRUE(TrainSelector::LocomotiveTexture()->count("Wam4_Body"));
  ASSERT_TRUE(TrainSelector::CoachTexture());
  EXPECT_FALSE(TrainSelector::CoachTexture()->empty());
  ASSERT_TRUE(UsefulApi::WeatherPreset) << log_->Dump();
  EXPECT_EQ(UsefulApi::WeatherPreset->name, "Rain");
  // The train of the route scene wears the promoted livery and pulls the promoted rake.
  ASSERT_TRUE(TrainManager::Instance);
  engine::Ref<railroad::Locomotive> loco = TrainManager::Instance->Locomotive()->CurrentLocomotive();
  ASSERT_TRUE(loco);
  EXPECT_TRUE(Wears(loco.get(), TrainSelector::LocomotiveTexture()->at("Wam4_Body").get()));
  EXPECT_GE(TrainManager::Instance->Coach()->GetCoach().size(), 10u);

  // Back to the menu in the same run: no second banner.
  engine::SceneManager::LoadScene(0);
  ASSERT_TRUE(Wait([] { return engine::SceneManager::GetActiveScene().name == "UI"; }, 40));
  RunFor(8);
  EXPECT_FALSE(BannerShown());
  EXPECT_EQ(log_->Count("[PromotionalManager] Promotion \"Monsoon Express\" shown"), 1);
}

// The shipped script drives the promotion from boot as a player would: the banner's button, the
// rewarded ad to its end, then pantograph up and away on Mumbai. Every line must act.
TEST_F(PromotionScenario, ShippedScriptDrivesThePromotedTrainAway) {
  std::vector<std::string> errors;
  auto script = app::LoadScript(testing_support::SourceAssetsDir() / "scripts" / "promotion-drive.txt", &errors);
  ASSERT_TRUE(script) << (errors.empty() ? "" : errors[0]);
  engine::SceneManager::LoadScene(0);
  app::ScriptRunner runner(std::move(*script));
  ASSERT_TRUE(Wait([&] { return runner.quitReached(); }, 100));
  EXPECT_TRUE(runner.failures().empty()) << (runner.failures().empty() ? "" : runner.failures()[0]);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Mumbai");
  ASSERT_TRUE(TrainManager::Instance);
  engine::Ref<railroad::Locomotive> loco = TrainManager::Instance->Locomotive()->CurrentLocomotive();
  ASSERT_TRUE(loco);
  EXPECT_EQ(TrainSelector::locomotiveType, LocomotiveType::Wam4);
  EXPECT_GT(loco->speed, 5.0f);
}
