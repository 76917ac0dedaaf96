// A drive started straight into a route scene, as --route starts it (the hand-off record as the
// command line leaves it, no horn or track-sound pack chosen), sounds its base horns and
// rolling sounds.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "RouteSceneFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/AudioClip.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "game/driving/audio/CoachAudioController.h"
#include "game/driving/audio/HornController.h"
#include "game/driving/train/LocomotiveController.h"
#include "kits/railroad/Locomotive.h"

namespace {

namespace TC = kestovarstudio::Trains::Coach;
using kestovarstudio::Trains::Locomotive::LocomotiveController;

class RouteBaseSounds : public RouteSceneFixture {
 protected:
  // Bundle opens finish on a worker thread, so the bound is wall time.
  bool StepUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      Step();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }
  static std::string Playing(const engine::Ref<engine::AudioSource>& s) {
    return s && s->isPlaying() && s->clip ? s->clip->name : "-";
  }
  static auto* Parts() {
    return TrainManager::Instance->Locomotive()->CurrentLocomotive()->GetComponent<LocomotiveController>()->controller();
  }
};

}  // namespace

TEST_F(RouteBaseSounds, HornsSoundTheBaseHornWhenHeld) {
  engine::SceneManager::LoadScene("Ayodhya");  // no --train: the record's defaults, a Wap7
  Step();
  // An electric locomotive shows its driving controls once a pantograph is up.
  ASSERT_TRUE(engine::EventSystem::Press("Canvas/StartUp/PantographButton"));
  RunFor(2.5);
  ASSERT_NE(engine::GameObject::Find("Canvas/Controls/HornA"), nullptr);
  auto* hornA = engine::GameObject::Find("Canvas/Controls/HornA")->GetComponent<HornController>();
  auto* hornB = engine::GameObject::Find("Canvas/Controls/HornB")->GetComponent<HornController>();
  ASSERT_TRUE(StepUntil([&] { return hornA->CanSound() && hornB->CanSound(); }));
  int presses = 0;
  auto sub = HornController::OnHornPress.Subscribe([&] { ++presses; });
  auto* parts = Parts();

  struct Case {
    const char* path;
    engine::Ref<engine::AudioSource> start, loop, end;
    std::string prefix;
  } cases[] = {
      {"Canvas/Controls/HornA", parts->hornStartA, parts->hornLoopA, parts->hornEndA, "HornA_"},
      {"Canvas/Controls/HornB", parts->hornStartB, parts->hornLoopB, parts->hornEndB, "HornB_"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const int before = presses;
    ASSERT_TRUE(engine::EventSystem::PressDown(c.path));
    EXPECT_EQ(presses, before + 1);
    Step();
    EXPECT_EQ(Playing(c.start), c.prefix + "start");
    RunFor(1.5);  // past the start clip: the loop holds while the button does
    EXPECT_TRUE(Playing(c.start) == c.prefix + "loop" || Playing(c.loop) == c.prefix + "loop");
    engine::EventSystem::PointerUp(100);
    RunFor(0.1);
    EXPECT_EQ(Playing(c.end), c.prefix + "end");
    RunFor(1.5);
    EXPECT_EQ(Playing(c.start) + Playing(c.loop) + Playing(c.end), "---");
  }
}

TEST_F(RouteBaseSounds, CoachesRollWithTheBaseTrackSound) {
  // --train Wdg,ICF,ICF_SLR,3: a diesel, whose engine starts at spawn.
  TrainSelector::locomotiveType = LocomotiveType::Wdg;
  TrainSelector::coachType = TC::CoachType::ICF;
  TrainSelector::eogType = TC::EOGType::ICF_SLR;
  TrainSelector::coachLimit = 3;
  engine::SceneManager::LoadScene("Ayodhya");
  Step();
  std::vector<CoachAudioController*> rake;
  for (const auto& [key, c] : TrainManager::Instance->Coach()->GetCoach())
    rake.push_back(c->_coachController()->coachAudioController.get());
  ASSERT_EQ(rake.size(), 5u);
  ASSERT_TRUE(StepUntil([&] { return rake[1]->zeroToTen && rake[1]->zeroToTen->name == "Track_0"; }));

  engine::GameObject::Find("Canvas/Controls/Throttle")->GetComponent<engine::Slider>()->SetValue(40);
  RunFor(6);
  const float speed = TrainManager::Instance->Locomotive()->CurrentLocomotive()->speed;
  ASSERT_GT(speed, 5.0f);
  for (std::size_t i = 0; i < rake.size(); ++i) {
    SCOPED_TRACE(i);
    const bool end = i == 0 || i == rake.size() - 1;
    const std::string clip = Playing(rake[i]->coachAudioSource);
    // The end vehicles keep their template's rolling sound; the coaches play the pack's band.
    EXPECT_EQ(clip.rfind(end ? "Rolling" : "Track_", 0), 0u) << clip;
  }
}
