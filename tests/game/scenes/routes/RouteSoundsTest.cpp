// The running sounds of a drive in a real route scene: the templates' engine and coach sounds
// and the track-sound pack named by the hand-off record.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "RouteSceneFixture.h"
#include "TestEngine.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/AudioClip.h"
#include "engine/ui/Slider.h"
#include "game/driving/audio/CoachAudioController.h"
#include "game/driving/audio/HonkXPSystem.h"
#include "game/driving/audio/HornController.h"
#include "game/driving/audio/HornsManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include <nlohmann/json.hpp>
#include "game/driving/audio/LocomotiveEngineAudio.h"
#include "game/driving/audio/SoundPacks.h"
#include "game/driving/audio/TrackSoundManager.h"
#include "game/driving/train/LocomotiveController.h"
#include "game/driving/train/TrainManager.h"
#include "game/driving/train/TrainSelector.h"
#include "game/scenes/routes/RouteScenes.h"
#include "kits/railroad/Locomotive.h"

namespace {

namespace TC = kestovarstudio::Trains::Coach;
using kestovarstudio::Trains::Locomotive::LocomotiveController;

// Loads a route with sound packs written to the data directory and listens to what the train's
// audio sources do. A test writes the pack, names it in TrainSelector, loads the scene, and then
// steps the engine until the pack's clips have reached the components, since they arrive some time
// after the load. Only then does it move the throttle or press a horn and check which sources
// play. The pack has to be on disk and its name chosen before LoadScene.
class RouteSounds : public RouteSceneFixture {
 protected:
  // Gives the coaches' audio controllers in the order of GetCoach(); the drive test relies on the
  // first and last entries being the end vehicles. The pointers are borrowed from the scene's
  // coaches, so fetch them again after another load.
  std::vector<CoachAudioController*> Rake() {
    std::vector<CoachAudioController*> out;
    for (const auto& [k, c] : TrainManager::Instance->Coach()->GetCoach())
      out.push_back(c->_coachController()->coachAudioController.get());
    return out;
  }
};

TEST_F(RouteSounds, DieselDriveRunsEngineAndRollingSoundsWithTheChosenPack) {
  ASSERT_TRUE(game::driving::WritePack(dataDir() / "KestovarStore" / "KestovarBundle", "Base Track",
                                       game::driving::BuildDefaultTrackSoundPack()));
  TrainSelector::locomotiveType = LocomotiveType::Wdg;  // no pantographs: the engine starts at spawn
  TrainSelector::coachType = TC::CoachType::ICF;
  TrainSelector::eogType = TC::EOGType::ICF_SLR;
  TrainSelector::coachLimit = 3;
  // The name must match the one given to WritePack above, as it is the link between the selection
  // and the pack on disk.
  TrainSelector::coachSfxModel = std::make_shared<CoachSfxModel>("Base Track", TC::CoachType::ICF, true);
  engine::SceneManager::LoadScene("Ayodhya");
  Step();
  ASSERT_NE(engine::GameObject::Find("TrackSoundManager"), nullptr);
  auto loco = TrainManager::Instance->Locomotive()->CurrentLocomotive();
  auto* engineSound = loco->GetComponent<LocomotiveController>()->_locomotiveEngineAudio.get();
  ASSERT_TRUE(engineSound);
  EXPECT_TRUE(engineSound->IsEngineRunning());
  EXPECT_TRUE(engineSound->startEngineSource->isPlaying());

  auto rake = Rake();
  // Three ICF coaches plus an end vehicle at the front and the back make 5.
  ASSERT_EQ(rake.size(), 5u);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Watches rake[1], the first ordinary coach, because rake[0] is an end vehicle and keeps its own
  // clip. The deadline runs on the real clock and the short sleep gives the loading real time to
  // progress; running out of time is reported by the checks that follow.
  while (!(rake[1]->zeroToTen && rake[1]->zeroToTen->name == "Track_0") && std::chrono::steady_clock::now() < until) {
    Step();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  for (std::size_t i = 0; i < rake.size(); ++i) {
    SCOPED_TRACE(i);
    // Of the 5 vehicles, 0 and 4 are ends and keep the template's Rolling0, while 1 to 3 take
    // Track_0 from the pack.
    bool end = i == 0 || i == rake.size() - 1;
    EXPECT_EQ(rake[i]->IsEog, end);
    ASSERT_TRUE(rake[i]->zeroToTen);
    EXPECT_EQ(rake[i]->zeroToTen->name, end ? "Rolling0" : "Track_0");
  }

  // Drive off: the loop takes over from the start clip and every vehicle rolls.
  auto* throttle = engine::GameObject::Find("Canvas/Controls/Throttle");
  ASSERT_NE(throttle, nullptr);
  throttle->GetComponent<engine::Slider>()->SetValue(40);
  RunFor(6);
  // Fatal on purpose: the sound checks after it mean nothing for a train that has not got moving.
  ASSERT_GT(loco->speed, 5.0f);
  EXPECT_TRUE(engineSound->engineLoopSource->isPlaying());
  EXPECT_GT(engineSound->engineLoopSource->pitch, 0.9f);
  for (auto* v : rake) EXPECT_TRUE(v->coachAudioSource->isPlaying());
}

// The horn buttons beside the throttle play the chosen pack through the locomotive's sources.
TEST_F(RouteSounds, HornButtonsPlayTheChosenPack) {
  // The names in the config refer to the clips created below. hornB differs from hornA only in its
  // start entry, "NA", and that alone is what locks its button.
  nlohmann::json config = {{"hornA", {{"start", "s"}, {"loop", "l"}, {"end", "e"}}},
                           {"hornB", {{"start", "NA"}, {"loop", "l"}, {"end", "e"}}}};
  std::vector<std::shared_ptr<engine::AudioClip>> clips;
  for (const char* n : {"s", "l", "e"}) clips.push_back(engine::AudioClip::Create(n, 300, 1, 1000));
  ASSERT_TRUE(game::driving::WritePack(dataDir() / "KestovarStore" / "KestovarBundle", "Horn Pack",
                                       game::driving::BuildSoundPack("LocoHorn", config.dump(), clips)));
  TrainSelector::locomotiveType = LocomotiveType::Wdg;
  TrainSelector::hornSfxModel = std::make_shared<HornSfxModel>("Horn Pack", LocomotiveType::Wdg, true);
  engine::SceneManager::LoadScene("Ayodhya");
  Step();
  ASSERT_TRUE(HonkXPSystem::Instance);
  auto* hornA = engine::GameObject::Find("Canvas/Controls/HornA");
  auto* hornB = engine::GameObject::Find("Canvas/Controls/HornB");
  ASSERT_TRUE(hornA && hornB);
  auto* a = hornA->GetComponent<HornController>();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Waits for hornA's start clip, the sign that the pack has been loaded and handed to the horns.
  while (!a->startClip && std::chrono::steady_clock::now() < until) {
    Step();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_TRUE(a->startClip);
  // One more step after the clip arrives, before the state of the other button is read.
  Step();
  EXPECT_FALSE(hornB->GetComponent<engine::Button>()->interactable);

  int presses = 0;
  auto sub = HornController::OnHornPress.Subscribe([&] { ++presses; });
  auto* parts = TrainManager::Instance->Locomotive()->CurrentLocomotive()->GetComponent<LocomotiveController>()->controller();
  EXPECT_TRUE(engine::EventSystem::Press("Canvas/Controls/HornA"));
  EXPECT_EQ(presses, 1);
  // Which of the two clips sounds just after a press is left open, so either one counts.
  EXPECT_TRUE(parts->hornStartA->isPlaying() || parts->hornEndA->isPlaying());
  EXPECT_FALSE(engine::EventSystem::Press("Canvas/Controls/HornB")) << "a locked horn takes no press";
  EXPECT_EQ(presses, 1);
  // Long enough for the short clips to end, which shows that a single press does not leave the
  // horn sounding.
  RunFor(1);
  EXPECT_FALSE(parts->hornStartA->isPlaying() || parts->hornEndA->isPlaying());
}

}  // namespace
