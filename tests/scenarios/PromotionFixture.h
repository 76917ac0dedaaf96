// The promotion against the local content server, from the boot scene of the game: the server
// serves a promotion record, its banner and the two liveries' catalogues, thumbnails and bundles
// from a folder the test fills (first, so it also holds the POST log), and the generated sample
// content behind it (the base sound packs the promoted train needs).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/BundleWriter.h"
#include "engine/io/Texture2D.h"
#include "engine/net/ContentServer.h"
#include "engine/net/ServerSettings.h"
#include "engine/ui/EventSystem.h"
#include "game/scenes/boot/GameScenes.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/ads/AdProfile.h"
#include "sdk/android/ToastSink.h"

namespace promotion_test {

namespace fs = std::filesystem;

constexpr const char* kBannerPanel = "PromotionalBannerUI/Background";
constexpr const char* kBannerButton = "PromotionalBannerUI/Background/Panel/PrimaryButton";
constexpr const char* kDownloadingPanel = "DownloadingScreen/Popup";
constexpr const char* kLocomotiveTitle = "Wam4 Promo Blue";
constexpr const char* kCoachTitle = "LHB Promo Gold";

// What the server's promotion says; the defaults make a promotion that drives.
struct Promotion {
  int id = 7;
  std::string name = "Spring Run";
  std::string bannerPath = "/KVR/Promotion/spring.jpg";
  std::string route = "Mumbai";
  int adType = 0;
  int weather = 3;  // Fog
  std::string locomotiveTitle = kLocomotiveTitle;
  std::string coachTitle = kCoachTitle;
  std::string locomotiveIndex = "\"1\"";  // JSON text of the catalogue's TrainIndex
  std::string coachIndex = "\"1\"";
};

inline void WriteFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}
inline std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
inline std::string Text(const engine::Bytes& b) { return std::string(b.begin(), b.end()); }
// A picture whose width tells it apart.
inline std::string Jpg(int width) { return Text(engine::Texture2D(width, 8, engine::Color32{30, 90, 200, 255}).EncodeToJPG()); }
inline std::string Png(int width) { return Text(engine::Texture2D(width, 4, engine::Color32{200, 90, 30, 255}).EncodeToPNG()); }

inline std::string RecordJson(const Promotion& p) {
  return "{\"id\":" + std::to_string(p.id) +
         ",\"LocomotiveId\":102,\"CoachId\":202,\"Heading\":\"Drive the spring run\",\"PromotionName\":\"" + p.name +
         "\",\"PromotionalBanner\":\"@BASE_URL@" + p.bannerPath +
         "\",\"PrimaryButtonColorCode\":\"#33CC66\",\"RouteName\":\"" + p.route +
         "\",\"PrimaryButtonText\":\"Go\",\"adType\":" + std::to_string(p.adType) +
         ",\"status\":0,\"weather\":" + std::to_string(p.weather) + ",\"promotionType\":0}";
}

class PromotionTest : public testing_support::EngineTest {
 protected:
  static constexpr int kServerBannerWidth = 16;

  void SetUp() override {
    ASSERT_TRUE(fs::exists(testing_support::StoreContentDir() / "index.json"))
        << "no generated content in " << testing_support::StoreContentDir() << " (build the store_content target)";
    android::ToastSink::Clear();
  }

  // Writes the server's side of `p`; call before Boot.
  void Serve(const Promotion& p) {
    const fs::path root = content_.path();
    WriteFile(root / "KVR" / "PromotionalBanner.php", RecordJson(p));
    WriteFile(root / p.bannerPath.substr(1), Jpg(kServerBannerWidth));
    auto record = [](int id, const std::string& title, const std::string& slug, const std::string& index, int type) {
      return "[{\"id\":" + std::to_string(id) + ",\"title\":\"" + title +
             "\",\"thumbnailUrl\":\"@BASE_URL@/promo/thumbs/" + slug + ".png\",\"bundleUrl\":\"@BASE_URL@/promo/bundles/" +
             slug + "\",\"TrainIndex\":" + index + ",\"storeType\":" + std::to_string(type) + "}]";
    };
    WriteFile(root / "KVR" / "LocomotiveApi.php", record(102, p.locomotiveTitle, "loco", p.locomotiveIndex, 1));
    WriteFile(root / "KVR" / "CoachApi.php", record(202, p.coachTitle, "coach", p.coachIndex, 2));
    WriteFile(root / "promo" / "thumbs" / "loco.png", Png(3));
    WriteFile(root / "promo" / "thumbs" / "coach.png", Png(5));
    WriteFile(root / "promo" / "bundles" / "loco", LocomotiveBundle());
    WriteFile(root / "promo" / "bundles" / "coach", CoachBundle());
  }
  static std::string LocomotiveBundle() {
    return Text(engine::BuildBundle(
        {{"Wam4_Body", engine::AssetKind::Texture, "body.png", engine::Texture2D(2, 2).EncodeToPNG()}}));
  }
  static std::string CoachBundle() {
    const std::string config = R"({"generatorCarIndex": 4, "hasGeneratorCar": true, "coachLimit": 16})";
    return Text(engine::BuildBundle(
        {{"LHB_Body", engine::AssetKind::Texture, "body.png", engine::Texture2D(2, 2).EncodeToPNG()},
         {"CoachConfig", engine::AssetKind::Text, "CoachConfig.json", engine::Bytes(config.begin(), config.end())}}));
  }
  // The ad network's profile for the run (the default lets every ad play and close by itself).
  void UseAdProfile(const std::string& json) {
    std::string error;
    auto profile = adnetwork::ParseAdProfile(json, "promotion-profile.json", &error);
    ASSERT_TRUE(profile) << error;
    adnetwork::AdNetwork::SetProfile(std::move(*profile));
  }

  // Starts the server and the game from its boot scene; true once the menu scene is up.
  bool Boot() {
    std::string error;
    if (!server_.running() && !server_.Start(0, &error)) {
      ADD_FAILURE() << error;
      return false;
    }
    engine::ServerSettings::Current().baseUrl = server_.baseUrl();
    game::RegisterGameScenes();
    engine::SceneManager::LoadScene(0);
    return Wait([] { return engine::SceneManager::GetActiveScene().name == "UI"; }, 40);
  }
  bool Wait(const std::function<bool()>& done, double seconds) {
    return RunUntil(
        [&] {
          std::this_thread::sleep_for(std::chrono::microseconds(200));
          return done();
        },
        seconds);
  }
  static bool Shown(const char* path) {
    engine::GameObject* panel = engine::GameObject::Find(path);
    return panel && panel->activeInHierarchy();
  }
  // Waits for the banner and taps its button once it takes taps.
  bool TapBanner() {
    return Wait([] { return Shown(kBannerPanel); }, 20) &&
           Wait([] { return engine::EventSystem::Press(kBannerButton); }, 30);
  }
  static bool ToastPosted(const std::string& text) {
    for (const auto& t : android::ToastSink::Posted())
      if (t.text == text) return true;
    return false;
  }

  fs::path PromotionFile(const std::string& file) const { return dataDir() / "PromotionalContent" / file; }
  fs::path Bundle(const std::string& title) const { return dataDir() / "KestovarStore" / "KestovarBundle" / title; }
  fs::path Thumbnail(const std::string& title) const {
    return dataDir() / "KestovarStore" / "KestovarImage" / (title + ".png");
  }
  std::string Posts() const { return ReadFile(content_.path() / engine::ContentServer::kPostLogName); }

  testing_support::TempDir content_;
  engine::ContentServer server_{
      std::vector<fs::path>{content_.path(), testing_support::SourceAssetsDir() / "server",
                            testing_support::StoreContentDir()}};
};

}  // namespace promotion_test
