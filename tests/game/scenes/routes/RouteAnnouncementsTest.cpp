// The station announcements of the real route scenes: every station's speakers under one
// player, the default chime looped without a pack, the applied pack of the route played with one.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "RouteSceneFixture.h"
#include "TestEngine.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/io/AudioClip.h"
#include "engine/io/BundleWriter.h"
#include "game/driving/audio/SoundPacks.h"
#include "game/driving/audio/StationAnnouncements.h"
#include "game/scenes/routes/RouteScenes.h"
#include "game/services/store/GameStoreManager.h"

namespace {

using namespace engine;

class RouteAnnouncements : public RouteSceneFixture {
 protected:
  StationAnnouncements* Player() const { return FindObjectOfType<StationAnnouncements>(); }

  // Steps the engine until done() holds, and returns false once wallSeconds of real time have
  // passed. The condition is tested before the step, so one that already holds costs no frame, and
  // the short sleep gives work on other threads time to finish between frames.
  bool StepUntil(const std::function<bool()>& done, double wallSeconds = 30) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      Step();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }
};

TEST_F(RouteAnnouncements, EveryStationSpeakerLoopsTheDefaultChimeWithoutAPack) {
  SceneManager::LoadScene("Mumbai");
  Step(2);
  StationAnnouncements* player = Player();
  ASSERT_TRUE(player);
  ASSERT_TRUE(player->defaultStationAnnouncement);
  EXPECT_GT(player->defaultStationAnnouncement->length(), 1.0f);
  // Four stations of four speakers, in layout order.
  ASSERT_EQ(player->StationAnnouncementSpeaker.size(), 16u);
  // The lookup goes by hierarchy, first station, then speaker 0 of its platform, and so pins where
  // the player's list starts, which the size check alone cannot.
  GameObject* first = GameObject::Find("Stations")->transform()->GetChild(0)->Find("Platform/Speaker 0")->gameObject();
  EXPECT_EQ(player->StationAnnouncementSpeaker[0]->gameObject(), first);
  for (const auto& speaker : player->StationAnnouncementSpeaker) {
    EXPECT_EQ(speaker->clip, player->defaultStationAnnouncement);
    EXPECT_TRUE(speaker->loop);
    EXPECT_TRUE(speaker->isPlaying());
  }
}

TEST_F(RouteAnnouncements, TheRoutesAppliedPackPlaysOnItsSpeakers) {
  SceneManager::AddToBuild("Boot", [] { GameObject::Create("GameStoreManager")->AddComponent<GameStoreManager>(); });
  auto clip = AudioClip::Create("Ayodhya_Welcome", 1500, 1, 1000);
  std::vector<float> tone(1500, 0.1f);
  clip->SetData(tone);
  Bytes pack = BuildBundle({{clip->name, AssetKind::Audio, "Ayodhya_Welcome.wav", game::driving::EncodeWav(*clip)}});
  // The pack has to be on disk before the route loads, under the same name that the store record
  // below gives.
  ASSERT_TRUE(game::driving::WritePack(GameStore::GameBundleFolderPath(), "AyodhyaVoices", pack));

  // Boot creates the store manager, so its Instance exists by the time the record is written to
  // it; the route is loaded after that and finds the record in place.
  SceneManager::LoadScene("Boot");
  Step(2);
  GameStoreManager::Instance->stationAnnouncement = {{"AyodhyaVoices", "Ayodhya", true}};
  SceneManager::LoadScene("Ayodhya");
  Step();
  // The pack can take several frames to become available, so the speakers are looked at only once
  // the manager reports it.
  ASSERT_TRUE(StepUntil([] { return GameStoreManager::hasStationAnnouncementDlcAvailable; }));
  StationAnnouncements* player = Player();
  ASSERT_TRUE(player);
  // A loop over an empty list would pass without checking a single speaker.
  ASSERT_FALSE(player->StationAnnouncementSpeaker.empty());
  for (const auto& speaker : player->StationAnnouncementSpeaker) {
    ASSERT_TRUE(speaker->clip);
    // Compared by name, as the pack holds an encoded copy of the clip made above and not that
    // object.
    EXPECT_EQ(speaker->clip->name, "Ayodhya_Welcome");
    EXPECT_TRUE(speaker->isPlaying());
  }
}

}  // namespace
