// A drive started with --route gets what the boot scene and a ride's preparation give a drive
// from the menus: the wallet that credits a mission's reward, the store's applied sounds, and
// a connectivity watcher that lets a drive without network go on.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackServer.h"
#include "TestEngine.h"
#include "app/cli/CommandLine.h"
#include "app/cli/RouteLaunch.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/AudioClip.h"
#include "engine/io/BundleWriter.h"
#include "engine/io/JsonRecord.h"
#include "engine/ui/EventSystem.h"
#include "game/core/audio/AudioManager.h"
#include "game/core/economy/CoinSystem.h"
#include "game/core/files/StoreAPI.h"
#include "game/driving/audio/HornController.h"
#include "game/driving/audio/SoundPacks.h"
#include "game/driving/train/LocomotiveController.h"
#include "game/driving/train/TrainManager.h"
#include "game/scenes/boot/GameScenes.h"
#include "game/services/store/GameStoreManager.h"
#include "kits/railroad/Locomotive.h"

namespace {

namespace fs = std::filesystem;
using kestovarstudio::Trains::Locomotive::LocomotiveController;

std::shared_ptr<engine::AudioClip> Tone(const std::string& name, float seconds) {
  constexpr int kRate = 8000;
  auto clip = engine::AudioClip::Create(name, static_cast<int>(seconds * kRate), 1, kRate);
  clip->SetData(std::vector<float>(static_cast<size_t>(clip->samples()), 0.2f));
  return clip;
}

void WriteToBundleFolder(const std::string& name, const engine::Bytes& bytes) {
  std::string error;
  ASSERT_FALSE(bytes.empty());
  ASSERT_TRUE(game::driving::WritePack(GameStore::GameBundleFolderPath(), name, bytes, &error)) << error;
}

// A horn pack as the store downloads one: "LocoHorn" naming its own clips.
void WriteHornPack(const std::string& name) {
  std::vector<std::shared_ptr<engine::AudioClip>> clips;
  std::string config = "{";
  for (const char* horn : {"A", "B"}) {
    const std::string prefix = std::string("Store") + horn + "_";
    config += std::string(horn[0] == 'A' ? "" : ",") + "\"horn" + horn + "\":{\"start\":\"" + prefix +
              "start\",\"loop\":\"" + prefix + "loop\",\"end\":\"" + prefix + "end\"}";
    for (const char* part : {"start", "loop", "end"}) clips.push_back(Tone(prefix + part, 0.5f));
  }
  config += "}";
  WriteToBundleFolder(name, game::driving::BuildSoundPack("LocoHorn", config, clips));
}

void WriteAnnouncementPack(const std::string& name) {
  auto call = Tone("call", 0.5f);
  std::string error;
  WriteToBundleFolder(name, engine::BuildBundle({{call->name, engine::AssetKind::Audio, "call.wav",
                                                  game::driving::EncodeWav(*call)}},
                                                &error));
}

class DirectDrive : public testing_support::EngineTest {
 protected:
  DirectDrive() { game::RegisterGameScenes(); }

  // Bundle opens finish on a worker thread, so the bound is wall time.
  bool StepUntil(const std::function<bool()>& done) { return testing_support::StepUntil(eng(), done); }
  static std::string Playing(const engine::Ref<engine::AudioSource>& s) {
    return s && s->isPlaying() && s->clip ? s->clip->name : "-";
  }
};

}  // namespace

// The store applied a horn for the Wap7 and an announcement pack for Ayodhya in an earlier
// run; a --route ride on a Wap7 through Ayodhya sounds them both, with the menu music off.
TEST_F(DirectDrive, TheStoresAppliedHornAndAnnouncementsPlayOnTheRide) {
  WriteHornPack("Store Horn");
  WriteAnnouncementPack("Ayodhya Calls");
  ASSERT_TRUE(StoreAPI::SaveData<HornSfxModel>(GameStoreManager::kHornList,
                                               HornSfxModel("Store Horn", LocomotiveType::Wap7, true),
                                               [](const HornSfxModel& r) { return r.bundleName; }));
  ASSERT_TRUE(StoreAPI::SaveData<TrainSfxModel>(GameStoreManager::kStationAnnouncementList,
                                                TrainSfxModel("Ayodhya Calls", "Ayodhya", true),
                                                [](const TrainSfxModel& r) { return r.bundleName; }));

  auto load = app::LaunchRoute(eng(), "Ayodhya");
  ASSERT_TRUE(load->isDone && !load->failed);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Ayodhya");
  ASSERT_TRUE(GameStoreManager::Instance && kestovar::CurrencyManager::CoinSystem::Instance && AudioManager::instance);
  Step();
  EXPECT_FALSE(AudioManager::instance->background->isPlaying()) << "the menu music plays on into the ride";

  ASSERT_TRUE(engine::EventSystem::Press("Canvas/StartUp/PantographButton"));
  RunFor(2.5);
  auto* hornA = engine::GameObject::Find("Canvas/Controls/HornA")->GetComponent<HornController>();
  ASSERT_TRUE(StepUntil([&] { return hornA->CanSound(); }));
  auto* parts =
      TrainManager::Instance->Locomotive()->CurrentLocomotive()->GetComponent<LocomotiveController>()->controller();
  ASSERT_TRUE(engine::EventSystem::PressDown("Canvas/Controls/HornA"));
  Step();
  EXPECT_EQ(Playing(parts->hornStartA), "StoreA_start");
  engine::EventSystem::PointerUp(100);

  EXPECT_TRUE(StepUntil([&] { return log_->Contains("[StationAnnouncements] Ayodhya: playing \"Ayodhya Calls\""); }))
      << log_->Dump();
}

namespace {

// The reward the trip-end panel drew, from its log line "... (success, N coins)"; -1 for none.
int ShownReward(const engine::LogCapture& log) {
  for (const auto& entry : log.Lines()) {
    const std::string& line = entry.text;
    if (line.find("[GameOverManager] MISSION COMPLETE:") == std::string::npos) continue;
    auto comma = line.find(", ", line.rfind('('));
    return comma == std::string::npos ? -1 : std::stoi(line.substr(comma + 2));
  }
  return -1;
}

int StoredCoins(const fs::path& dataDir) {
  auto prefs = engine::OrderedJson::parse(StoreAPI::ReadAll((dataDir / "prefs.json").string()));
  return prefs.value("coins", 0);
}

// A loopback port that nothing listens on: connections to it are refused at once.
int ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

// The highest speed of the drive lines printed, in km/h.
float TopSpeed(const std::string& driveLines) {
  std::istringstream in(driveLines);
  float top = 0;
  for (std::string line; std::getline(in, line);)
    if (auto at = line.find("speed "); at != std::string::npos) top = std::max(top, std::stof(line.substr(at + 6)));
  return top;
}

}  // namespace

// The washing-plant mission straight from the command line, for a player with 100 coins: the
// mission ends once, and the trip-end panel's way to the menus credits its reward to the
// saved wallet once. The plant stands nearer the start than on the shipped line, so the whole
// mission takes two minutes of game time.
TEST(RouteDrive, AMissionsRewardIsCreditedToTheSavedWalletOnce) {
  testing_support::TempDir dir;
  const fs::path assets = dir.path() / "assets", data = dir.path() / "data";
  fs::copy(testing_support::SourceAssetsDir(), assets, fs::copy_options::recursive);
  const fs::path layoutFile = assets / "routes" / "AutoMaticWaterPlant.json";
  auto layout = nlohmann::json::parse(StoreAPI::ReadAll(layoutFile.string()));
  for (auto& volume : layout["volumes"]) {
    const std::string kind = volume["kind"];
    if (kind == "washingPlantSensor") volume["at"] = 340;
    if (kind == "washingPlantStop") volume["at"] = 380, volume["size"][2] = 60;
    if (kind == "missionComplete") volume["at"] = 425, volume["size"][2] = 10;
  }
  std::ofstream(layoutFile, std::ios::trunc) << layout.dump();
  fs::create_directories(data);
  std::ofstream(data / "prefs.json") << R"({"Session": 1, "TutorialComplete": 2, "Consent": 1, "coins": 100})";
  std::ofstream(dir.path() / "wash.txt") << "3   press Canvas/Dialogue/Box/NextButton\n"
                                            "8   slider Canvas/Controls/Throttle 20\n"
                                            "24  slider Canvas/Controls/Throttle 0\n"
                                            "55  press Canvas/Dialogue/Box/NextButton\n"
                                            "60  slider Canvas/Controls/Throttle 4\n"
                                            "130 press GameOver/GameOverUi/RewardScreen/Panel/MainMenu/MainMenuButton\n"
                                            "135 quit\n";

  engine::LogCapture log;
  testing::internal::CaptureStdout();
  const int code = app::RunTrainsim({"--headless", "--data-dir", data.string(), "--assets", assets.string(), "--route",
                                     "AutoMaticWaterPlant", "--script", (dir.path() / "wash.txt").string()});
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(code, app::kExitOk) << log.Dump();
  EXPECT_EQ(log.Count("[GameOverManager] MISSION COMPLETE"), 1);
  EXPECT_TRUE(log.Contains("Scene 'UI' (1) loaded")) << "the trip-end panel led to the menus";
  const int reward = ShownReward(log);
  EXPECT_GE(reward, 1500);
  EXPECT_EQ(StoredCoins(data), 100 + reward);
}

// A drive with no network beyond the machine: the game's own content server answers the
// connectivity watcher's probe, so the controls are free and the train runs. With a server that
// cannot be reached the watcher covers the screen with its popup, as in every scene, and the
// drive still builds and runs to its end.
TEST(RouteDrive, DrivesWithoutANetwork) {
  const struct Case {
    const char* name;
    std::vector<std::string> extra;
    bool offline;
  } cases[] = {
      {"the game's own content server", {}, false},
      {"a server that cannot be reached", {"--server", "http://127.0.0.1:" + std::to_string(ClosedPort())}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    std::ofstream(dir.path() / "drive.txt") << "2 press Canvas/StartUp/PantographButton\n"
                                               "6 slider Canvas/Controls/Throttle 40\n"
                                               "21 quit\n";
    std::vector<std::string> args = {"--headless", "--data-dir", (dir.path() / "data").string(), "--assets",
                                     testing_support::SourceAssetsDir().string(), "--route", "Ayodhya", "--script",
                                     (dir.path() / "drive.txt").string()};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    engine::LogCapture log;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = app::RunTrainsim(args);
    const std::string lines = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(lines.find("   20.0s  speed"), std::string::npos) << "the drive ran to its end:\n" << lines;
    EXPECT_EQ(log.Contains("[InternetManager] Offline: the no-internet popup is shown"), c.offline);
    if (c.offline) {
      // Both presses met the popup, as a player's would.
      EXPECT_EQ(code, app::kExitIncomplete) << err;
      EXPECT_NE(err.find("covered by"), std::string::npos) << err;
    } else {
      EXPECT_EQ(code, app::kExitOk) << err;
      EXPECT_GT(TopSpeed(lines), 10.0f) << lines;
    }
  }
}
