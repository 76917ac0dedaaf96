// The station loudspeakers of a route scene: the applied announcement pack of the route played
// clip after clip on every speaker, or the scene's default clip looped. The store manager lives
// in a boot scene, as in the game; packs are real bundles in the store's bundle folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <chrono>
#include <functional>
#include <thread>

#include "TestEngine.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/AudioClip.h"
#include "engine/io/BundleWriter.h"
#include "game/driving/audio/SoundPacks.h"
#include "game/driving/audio/StationAnnouncements.h"
#include "game/services/store/GameStoreManager.h"

namespace {

using namespace engine;

constexpr const char* kLoadFailed = "Failed to load station announcement bundle.";

std::shared_ptr<AudioClip> ClipOf(const std::string& name, float seconds) {
  constexpr int kRate = 1000;
  auto clip = AudioClip::Create(name, static_cast<int>(seconds * kRate), 1, kRate);
  std::vector<float> tone(static_cast<size_t>(clip->samples()), 0.1f);
  clip->SetData(tone);
  return clip;
}

void WriteBundle(const std::string& name, const std::vector<std::shared_ptr<AudioClip>>& clips) {
  std::vector<BundleItem> items;
  for (const auto& c : clips) items.push_back({c->name, AssetKind::Audio, c->name + ".wav", game::driving::EncodeWav(*c)});
  std::string error;
  Bytes bytes = BuildBundle(items, &error);
  ASSERT_FALSE(bytes.empty()) << error;
  ASSERT_TRUE(game::driving::WritePack(GameStore::GameBundleFolderPath(), name, bytes, &error)) << error;
}

void WriteFile(const std::string& name, const std::string& text) {
  Bytes bytes(text.begin(), text.end());
  ASSERT_TRUE(game::driving::WritePack(GameStore::GameBundleFolderPath(), name, bytes));
}

struct RouteOptions {
  int speakers = 3;
  float secondSpeakerPitch = 1.0f;
};

class StationAnnouncementsTest : public testing_support::EngineTest {
 protected:
  StationAnnouncementsTest() {
    defaultClip = ClipOf("Default", 1.0f);
    SceneManager::AddToBuild("Boot", [this] {
      if (withManager) GameObject::Create("GameStoreManager")->AddComponent<GameStoreManager>();
    });
  }

  // Boots (the manager starts and reads its empty list files), then applies `records`.
  void Boot(std::vector<TrainSfxModel> records = {}) {
    SceneManager::LoadScene("Boot");
    Step(2);
    if (GameStoreManager::Instance) GameStoreManager::Instance->stationAnnouncement = std::move(records);
  }

  void Drive(const std::string& route, RouteOptions o = {}) {
    SceneManager::AddToBuild(route, [this, o] {
      announcements = GameObject::Create("StationAnnouncements")->AddComponent<StationAnnouncements>();
      announcements->defaultStationAnnouncement = defaultClip;
      speakers.clear();
      for (int i = 0; i < o.speakers; ++i) {
        auto* s = GameObject::Create("Speaker " + std::to_string(i))->AddComponent<AudioSource>();
        s->playOnAwake = false;
        if (i == 1) s->pitch = o.secondSpeakerPitch;
        speakers.push_back(s);
        announcements->StationAnnouncementSpeaker.emplace_back(s);
      }
    });
    SceneManager::LoadScene(route);
    Step();
  }

  // Steps until `done` holds; a pack opens on a worker thread, so the bound is wall time.
  bool StepUntil(const std::function<bool()>& done, double wallSeconds = 30) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      Step();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }
  bool Failed() const { return log_->Contains(LogLevel::Error, kLoadFailed); }

  // Every speaker loops the default clip.
  void ExpectDefaultLoop() const {
    for (AudioSource* s : speakers) {
      EXPECT_EQ(s->clip, defaultClip);
      EXPECT_TRUE(s->loop);
      EXPECT_TRUE(s->isPlaying());
    }
  }

  // The clips the first speaker starts over `seconds`, with the time each starts (the one
  // playing now first, at 0).
  struct Start {
    std::string clip;
    double at;
  };
  std::vector<Start> FirstSpeakerStarts(double seconds) {
    std::vector<Start> out;
    double t = 0;
    std::shared_ptr<AudioClip> last;
    float lastTime = 0;
    for (; t <= seconds; t += eng().steppedDt) {
      AudioSource* first = speakers.front();
      // A new clip, or the same clip started again from the top.
      if (first->clip && (first->clip != last || (first->isPlaying() && first->time() < lastTime)))
        out.push_back({first->clip->name, t});
      last = first->clip;
      lastTime = first->time();
      Step();
    }
    return out;
  }

  static std::vector<std::string> Names(const std::vector<Start>& starts) {
    std::vector<std::string> out;
    for (const auto& s : starts) out.push_back(s.clip);
    return out;
  }

  bool withManager = true;
  std::shared_ptr<AudioClip> defaultClip;
  StationAnnouncements* announcements = nullptr;
  std::vector<AudioSource*> speakers;
};

// --- Without an applied pack for this route: the default loop ---

struct NoPackCase {
  const char* name;
  bool manager;
  std::vector<TrainSfxModel> records;
  const char* route;
};

class NoAppliedPack : public StationAnnouncementsTest, public ::testing::WithParamInterface<NoPackCase> {};

TEST_P(NoAppliedPack, EverySpeakerLoopsTheDefaultClip) {
  const NoPackCase& c = GetParam();
  withManager = c.manager;
  WriteBundle("MumbaiPack", {ClipOf("m1", 0.5f)});
  Boot(c.records);
  Drive(c.route);
  ExpectDefaultLoop();
  RunFor(3.0);
  ExpectDefaultLoop();
  EXPECT_FALSE(GameStoreManager::hasStationAnnouncementDlcAvailable);
}

INSTANTIATE_TEST_SUITE_P(
    StationAnnouncements, NoAppliedPack,
    ::testing::Values(NoPackCase{"NoManager", false, {}, "Mumbai"},  // a drive started straight into a route
                      NoPackCase{"NoRecords", true, {}, "Mumbai"},
                      NoPackCase{"PackOfAnotherRoute", true, {{"MumbaiPack", "Ayodhya", true}}, "Mumbai"},
                      NoPackCase{"PackNotApplied", true, {{"MumbaiPack", "Mumbai", false}}, "Mumbai"},
                      NoPackCase{"RouteNameDiffersInCase", true, {{"MumbaiPack", "Mumbai", true}}, "mumbai"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- An applied pack ---

TEST_F(StationAnnouncementsTest, APackPlaysItsClipsInBundleOrderPacedByTheFirstSpeaker) {
  // Bundle order differs from the names' order; the second speaker runs slow and must not
  // hold the sequence up.
  WriteBundle("MumbaiPack", {ClipOf("c_first", 0.5f), ClipOf("a_second", 0.7f), ClipOf("b_third", 0.3f)});
  Boot({{"OtherPack", "Mumbai", false}, {"MumbaiPack", "Mumbai", true}});
  Drive("Mumbai", {.speakers = 3, .secondSpeakerPitch = 0.5f});
  ASSERT_TRUE(StepUntil([] { return GameStoreManager::hasStationAnnouncementDlcAvailable; }));
  ASSERT_EQ(GameStoreManager::Instance->stationAnnouncementClips.size(), 3u);
  for (AudioSource* s : speakers) {
    EXPECT_EQ(s->clip->name, "c_first");
    EXPECT_FALSE(s->loop);
  }

  auto starts = FirstSpeakerStarts(3.2);
  ASSERT_GE(starts.size(), 5u);
  const char* order[] = {"c_first", "a_second", "b_third"};
  std::vector<std::string> expected;
  for (size_t i = 0; i < starts.size(); ++i) expected.push_back(order[i % 3]);
  EXPECT_EQ(Names(starts), expected);
  // Each clip starts within two frames of the end of the one before, on the first speaker.
  const double lengths[] = {0.5, 0.7, 0.3};
  for (size_t i = 1; i < starts.size(); ++i) {
    double gap = starts[i].at - starts[i - 1].at;
    EXPECT_NEAR(gap, lengths[(i - 1) % 3], 2.5 * eng().steppedDt) << "start " << i;
  }
  // All speakers play the clip the first one plays.
  for (AudioSource* s : speakers) EXPECT_EQ(s->clip, speakers[0]->clip);
}

TEST_F(StationAnnouncementsTest, RestartingTheSequenceLeavesOneSequenceRunning) {
  WriteBundle("MumbaiPack", {ClipOf("one", 0.5f), ClipOf("two", 0.5f), ClipOf("three", 0.5f)});
  Boot({{"MumbaiPack", "Mumbai", true}});
  Drive("Mumbai");
  ASSERT_TRUE(StepUntil([this] { return speakers[0]->clip && speakers[0]->clip->name == "two"; }));
  announcements->PlayAnnouncements();
  announcements->PlayAnnouncements();
  auto starts = FirstSpeakerStarts(2.3);
  EXPECT_EQ(Names(starts), (std::vector<std::string>{"one", "two", "three", "one", "two"}));
}

TEST_F(StationAnnouncementsTest, APackWithoutSpeakersPlaysNothingAndBreaksNothing) {
  WriteBundle("MumbaiPack", {ClipOf("one", 0.2f)});
  Boot({{"MumbaiPack", "Mumbai", true}});
  Drive("Mumbai", {.speakers = 0});
  ASSERT_TRUE(StepUntil([] { return GameStoreManager::hasStationAnnouncementDlcAvailable; }));
  RunFor(1.0);
  EXPECT_FALSE(Failed());
}

// --- Packs that cannot be played: the default loop, never another route's clips ---

struct BadPackCase {
  const char* name;
  const char* bundleName;
  std::function<void()> write;  // what lies in the bundle folder
};

class UnplayablePack : public StationAnnouncementsTest, public ::testing::WithParamInterface<BadPackCase> {};

TEST_P(UnplayablePack, IsLoggedAndLoopsTheDefaultClipInsteadOfTheLastRoutesPack) {
  const BadPackCase& c = GetParam();
  WriteBundle("AyodhyaPack", {ClipOf("ayodhya1", 0.4f), ClipOf("ayodhya2", 0.4f)});
  if (c.write) c.write();
  Boot({{"AyodhyaPack", "Ayodhya", true}, {c.bundleName, "Mumbai", true}});

  // An earlier drive of this run played Ayodhya's pack.
  Drive("Ayodhya");
  ASSERT_TRUE(StepUntil([this] { return speakers[0]->isPlaying(); }));
  EXPECT_EQ(speakers[0]->clip->name, "ayodhya1");

  Drive("Mumbai");
  ASSERT_TRUE(StepUntil([this] { return Failed(); })) << log_->Dump();
  ExpectDefaultLoop();
  RunFor(2.0);
  ExpectDefaultLoop();
}

INSTANTIATE_TEST_SUITE_P(
    StationAnnouncements, UnplayablePack,
    ::testing::Values(BadPackCase{"MissingFile", "MumbaiPack", {}},
                      BadPackCase{"NotABundle", "MumbaiPack", [] { WriteFile("MumbaiPack", "not a zip archive"); }},
                      BadPackCase{"NameIsAPath", "../MumbaiPack", {}},
                      BadPackCase{"OnlyEmptyClips", "MumbaiPack",
                                  [] {
                                    WriteBundle("MumbaiPack",
                                                {AudioClip::Create("silent", 0, 1, 1000)});
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StationAnnouncementsTest, AMissingPackInTheFirstDriveLoopsTheDefaultClip) {
  Boot({{"MumbaiPack", "Mumbai", true}});
  Drive("Mumbai");
  ASSERT_TRUE(StepUntil([this] { return Failed(); }));
  ExpectDefaultLoop();
  EXPECT_TRUE(GameStoreManager::Instance->stationAnnouncementClips.empty());
}

}  // namespace
