// The store scene against a loopback server that serves the five catalogues, their thumbnails
// and bundles, and records the download-log posts. The boot scene holds the audio, ads and store
// managers; "UI" is an empty stand-in for the menu scene at index 1.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "LoopbackServer.h"
#include "TestEngine.h"
#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/BundleWriter.h"
#include "engine/io/Texture2D.h"
#include "engine/net/ServerSettings.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/core/ui/Popup.h"
#include "game/flow/store/GameStoreUi.h"
#include "game/scenes/store/StoreScene.h"
#include "game/scenes/store/StoreTemplates.h"
#include "game/scenes/templates/Templates.h"
#include "game/services/ads/AdsManager.h"
#include "game/services/store/GameStoreManager.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/ads/AdProfile.h"
#include "sdk/android/ToastSink.h"

class StoreSceneTest : public testing_support::EngineTest {
 protected:
  StoreSceneTest() {
    adnetwork::AdNetwork::SetLockstep(true);
    const auto png = engine::Texture2D(4, 4).EncodeToPNG();
    thumbnail_.assign(png.begin(), png.end());
    server_.server().Get(R"(/KVR/(.+)\.php)", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mu_);
      ++requests_[req.path];
      auto it = catalogues_.find(req.path);
      if (it == catalogues_.end()) {
        res.status = 404;
        return;
      }
      res.status = it->second.first;
      res.set_content(it->second.second, "application/json");
    });
    server_.server().Get(R"(/thumbs/(.+))", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(thumbnail_, "image/png");
    });
    server_.server().Get(R"(/bundles/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mu_);
      ++requests_[req.path];
      // A bundle that opens, as the store checks a pack opens before it applies it.
      const std::string text = "bundle of " + req.matches[1].str();
      const engine::Bytes bundle =
          engine::BuildBundle({{"about", engine::AssetKind::Text, "about.txt", engine::Bytes(text.begin(), text.end())}});
      res.set_content(std::string(bundle.begin(), bundle.end()), "application/octet-stream");
    });
    server_.server().Post("/KVR/TNVVORNEX-StoreDownloads.php", [this](const httplib::Request& req, httplib::Response&) {
      std::lock_guard<std::mutex> lock(mu_);
      logPosts_.push_back(req.body);
    });
    server_.Start();
  }
  ~StoreSceneTest() override { engine_.reset(); }

  void SetUp() override {
    engine::ServerSettings::Current().baseUrl = server_.Url("");
    android::ToastSink::Clear();
    // Full-screen ads stay until their close button is pressed, as a player closes them.
    std::string error;
    auto profile = adnetwork::ParseAdProfile(adProfile_, "store-profile.json", &error);
    ASSERT_TRUE(profile) << error;
    adnetwork::AdNetwork::SetProfile(std::move(*profile));

    game::RegisterBuiltInTemplates();
    game::RegisterStoreTemplates();
    engine::SceneManager::AddToBuild("Boot", [] {
      game::BuildAudioManager();
      auto* ads = engine::GameObject::Create("AdsManager")->AddComponent<KestovarStudio::Ads::AdsManager>();
      ads->rewardedAdId = "trainsim-rewarded";
      ads->interstitialAdId = "trainsim-interstitial";
      engine::GameObject::Create("GameStoreManager")->AddComponent<GameStoreManager>();
    });
    engine::SceneManager::AddToBuild("UI", [] {});
    engine::SceneManager::AddToBuild(game::kStoreSceneName, [] { game::BuildStoreScene(); });
  }

  // Boots and enters the store, its home screen settled.
  void EnterStore() {
    engine::SceneManager::LoadScene(0);
    Step();
    // The boot's consent step starts the ad network in the game.
    KestovarStudio::Ads::AdsManager::Instance->InitializeAdmobSkd();
    ASSERT_TRUE(RunUntil(
        [] {
          auto* ads = KestovarStudio::Ads::AdsManager::Instance.get();
          return GameStoreManager::Instance && ads && ads->IsInitialize();
        },
        30));
    engine::SceneManager::LoadScene(game::kStoreSceneName);
    Step(2);
    ASSERT_TRUE(GameStoreUi::Instance);
  }

  void Serve(const std::string& path, std::string body, int status = 200) {
    std::lock_guard<std::mutex> lock(mu_);
    catalogues_[path] = {status, std::move(body)};
  }
  int Requests(const std::string& path) {
    std::lock_guard<std::mutex> lock(mu_);
    return requests_[path];
  }
  std::vector<std::string> LogPosts() {
    std::lock_guard<std::mutex> lock(mu_);
    return logPosts_;
  }

  // A catalogue record; storeType and adType as numbers, the addresses on this server.
  std::string Record(int id, const std::string& title, int storeType, int adType, const std::string& extra = "") {
    return "{\"id\":" + std::to_string(id) + ",\"title\":\"" + title + "\",\"description\":\"about " + title +
           "\",\"thumbnailUrl\":\"" + server_.Url("/thumbs/" + title) + "\",\"bundleUrl\":\"" +
           server_.Url("/bundles/" + title) + "\",\"bundleSize\":\"1 MB\",\"publisherName\":\"Tester\",\"adType\":" +
           std::to_string(adType) + ",\"storeType\":" + std::to_string(storeType) + extra + "}";
  }

  // Runs the frames (paced a little, for the loopback answers) until the predicate holds.
  bool WaitFor(const std::function<bool()>& pred, double seconds = 15) {
    return RunUntil(
        [&] {
          std::this_thread::sleep_for(std::chrono::microseconds(200));
          return pred();
        },
        seconds);
  }

  static GameStoreUi& Ui() { return *GameStoreUi::Instance; }
  static bool Press(const std::string& path) { return engine::EventSystem::Press(path); }
  static std::string Label() { return Ui().downloadDlcScreenUi.downloadBtnText->text; }
  static bool ToastPosted(const std::string& text) {
    for (const auto& t : android::ToastSink::Posted())
      if (t.text == text) return true;
    return false;
  }
  static int ToastCount(const std::string& text) {
    int n = 0;
    for (const auto& t : android::ToastSink::Posted()) n += t.text == text;
    return n;
  }
  static bool Settled(GameStoreScreenState state) { return Ui().gameStoreScreenState == state; }
  // Opens a catalogue by its home button and waits for its cards (or its error panel).
  bool OpenCatalogue(const std::string& button) {
    if (!Press("Canvas/Home/" + button)) return false;
    return WaitFor([] { return Settled(GameStoreScreenState::Selection); });
  }
  // Presses a card and waits for its download screen.
  bool OpenCard(const std::string& title) {
    if (!Press("Canvas/Selection/DlcData/Cards/" + title)) return false;
    return WaitFor([] { return Settled(GameStoreScreenState::DownloadingScreen); });
  }
  std::filesystem::path BundleFile(const std::string& title) const {
    return dataDir() / "KestovarStore" / "KestovarBundle" / title;
  }

  std::string adProfile_ =
      R"({"defaults": {"loadDelaySeconds": 0.2, "countdownSeconds": 1, "closeAfterSeconds": null}})";
  testing_support::LoopbackServer server_;
  std::mutex mu_;
  std::map<std::string, std::pair<int, std::string>> catalogues_;
  std::map<std::string, int> requests_;
  std::vector<std::string> logPosts_;
  std::string thumbnail_;
};
