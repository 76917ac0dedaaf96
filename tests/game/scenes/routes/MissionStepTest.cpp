// The washing plant of the route scene "AutoMaticWaterPlant", driven in stepped time through
// the scene's own controls and volumes.
#include <gtest/gtest.h>

#include <string>

#include "RouteSceneFixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/driving/train/LocomotiveService.h"
#include "game/flow/gameover/GameOverManager.h"
#include "game/flow/missions/Dilouge.h"
#include "game/flow/missions/MissionController.h"
#include "game/flow/missions/WashingPlantTrigger.h"
#include "kits/railroad/Locomotive.h"

namespace {

namespace TC = kestovarstudio::Trains::Coach;
using engine::GameObject;

class WashingPlantScene : public RouteSceneFixture {
 protected:
  void SetUp() override {
    TrainSelector::locomotiveType = LocomotiveType::Wap7;  // pantographs: the mission must make the first move
    TrainSelector::coachType = TC::CoachType::LHB;
    TrainSelector::eogType = TC::EOGType::LHB_EOG;
    TrainSelector::coachLimit = 8;
    engine::SceneManager::LoadScene("AutoMaticWaterPlant");
    Step();
    ASSERT_TRUE(TrainManager::Instance);
    loco_ = TrainManager::Instance->Locomotive()->CurrentLocomotive();
    ASSERT_TRUE(loco_);
    GameObject* stop = GameObject::Find("Volumes/WashingPlantTrigger");
    ASSERT_NE(stop, nullptr);
    stop_ = stop->GetComponent<WashingPlantTrigger>();
    ASSERT_TRUE(stop_);
  }

  GameObject* Find(const char* path) { return GameObject::Find(path); }
  std::string DialogueText() { return Find("Canvas/Dialogue/Box/Text")->GetComponent<engine::Text>()->text; }
  std::string ButtonLabel() { return Find("Canvas/Dialogue/Box/NextButton/Text")->GetComponent<engine::Text>()->text; }
  bool ButtonShown() { return Find("Canvas/Dialogue/Box/NextButton") != nullptr; }
  void Throttle(float kmh) { engine::GameObject::Find("Canvas/Controls/Throttle")->GetComponent<engine::Slider>()->SetValue(kmh); }
  float MetresToStopCentre() {
    return (loco_->transform()->position() - stop_->transform()->position()).magnitude();
  }
  const std::vector<GameOverManager::Shown>& Results() { return GameOverManager::instance->shown(); }

  // Line 0 read and its button pressed: the pantograph up, the controls shown.
  void StartTheDrive() {
    ASSERT_TRUE(RunUntil([&] { return ButtonShown(); }, 10));
    ASSERT_TRUE(engine::EventSystem::Press("Canvas/Dialogue/Box/NextButton"));
    ASSERT_TRUE(RunUntil([&] { return Find("Canvas/Controls") != nullptr && loco_->enginesOn; }, 10));
  }

  engine::Ref<railroad::Locomotive> loco_;
  engine::Ref<WashingPlantTrigger> stop_;
};

// The whole washing: line 0 at the start without the start-up panel; its button raises the
// pantograph and hands the view to the plant's camera; the entrance starts brushes and water;
// a stop inside hides the controls, plays line 1 and caps the train at 4; line 1's button
// gives the controls back, and the train rolls out under the cap into the completion.
TEST_F(WashingPlantScene, StopInsideTheWashThenDriveOutCompletesOnce) {
  EXPECT_EQ(Find("Canvas/StartUp"), nullptr) << "no start-up panel in the washing plant";
  EXPECT_EQ(Find("Canvas/Controls"), nullptr) << "the controls wait for the first pantograph move";
  ASSERT_TRUE(RunUntil([&] { return !DialogueText().empty() && ButtonShown(); }, 10));
  EXPECT_NE(DialogueText().find("washing plant"), std::string::npos);
  EXPECT_EQ(ButtonLabel(), "Raise Pantograph");
  StartTheDrive();
  RunFor(1.5);
  ASSERT_NE(Find("WashingPlant/PlantCamera"), nullptr);
  EXPECT_EQ(engine::Camera::main(), Find("WashingPlant/PlantCamera")->GetComponent<engine::Camera>());
  EXPECT_FALSE(stop_->plantRunning());

  Throttle(20);
  ASSERT_TRUE(RunUntil([&] { return stop_->plantRunning(); }, 200)) << "the entrance sensor never saw the locomotive";
  EXPECT_TRUE(Find("WashingPlant/Brush 0")->GetComponent<engine::Animator>()->GetBool("ToggleBrushes"));
  EXPECT_NE(Find("WashingPlant/Water 0"), nullptr);
  EXPECT_NE(Find("Canvas/WashingPlantCameraButton"), nullptr);
  ASSERT_TRUE(RunUntil([&] { return MetresToStopCentre() < 40; }, 60));
  Throttle(0);
  ASSERT_TRUE(RunUntil([&] { return stop_->isStopped; }, 60)) << "the stop inside was not seen";
  EXPECT_EQ(Find("Canvas/Controls"), nullptr);
  EXPECT_EQ(loco_->maxSpeed, 4.0f);
  ASSERT_TRUE(RunUntil([&] { return ButtonShown() && ButtonLabel() == "Drive Out"; }, 10));
  EXPECT_NE(DialogueText().find("Hold still"), std::string::npos);
  ASSERT_TRUE(engine::EventSystem::Press("Canvas/Dialogue/Box/NextButton"));
  EXPECT_EQ(Find("Canvas/Dialogue/Box"), nullptr) << "the final line closes the box";
  ASSERT_NE(Find("Canvas/Controls"), nullptr);
  auto* throttle = Find("Canvas/Controls/Throttle")->GetComponent<engine::Slider>();
  EXPECT_EQ(throttle->maxValue(), 4.0f);
  Throttle(150);  // asks for the most the capped slider gives
  float fastest = 0;
  ASSERT_TRUE(RunUntil(
      [&] {
        fastest = std::max(fastest, loco_->speed);
        return !Results().empty();
      },
      400));
  EXPECT_LE(fastest, 4.0f);
  EXPECT_EQ(Results().back().heading, "MISSION COMPLETE");
  EXPECT_TRUE(Results().back().status);
  EXPECT_GE(Results().back().coin, 1500);
  EXPECT_LT(Results().back().coin, 2001);
  RunFor(30);
  EXPECT_EQ(Results().size(), 1u) << "the train passing through the completion reports once";
}

// Creeping through the bay without ever standing fails when the locomotive leaves it: the
// train is held (brakes set, also when already on), and driving on into the completion shows
// no second result.
TEST_F(WashingPlantScene, CreepingThroughFailsOnceAndTheCompletionThenShowsNothing) {
  StartTheDrive();
  Throttle(25);
  ASSERT_TRUE(RunUntil([&] { return !Results().empty(); }, 300));
  EXPECT_FALSE(stop_->isStopped);
  EXPECT_EQ(Results().back().heading, "Mission Failed");
  EXPECT_EQ(Results().back().description, "Automatic Washing Plant Mission Failed");
  EXPECT_FALSE(Results().back().status);
  EXPECT_GE(Results().back().coin, 800);
  EXPECT_LT(Results().back().coin, 1100);
  EXPECT_TRUE(loco_->emergencyBrakes);

  // A second report with the brakes on must not release them.
  auto* locoCollider = loco_->GetComponentInChildren<engine::BoxCollider>();
  ASSERT_NE(locoCollider, nullptr);
  stop_->OnTriggerExit(locoCollider);
  EXPECT_TRUE(loco_->emergencyBrakes);

  loco_->emergencyBrakes = false;
  ASSERT_TRUE(RunUntil([&] { return loco_->transform()->position().z > 900; }, 200));
  RunFor(20);
  EXPECT_EQ(Results().size(), 1u);
}

// Only the locomotive standing in the bay counts: a coach standing there while the locomotive
// waits outside does not, nor does the locomotive while it still rolls.
TEST_F(WashingPlantScene, OnlyTheLocomotiveStandingStillCountsAsStopped) {
  GameObject* coach = GameObject::Create("Coach Stand-in");
  auto* coachCollider = coach->AddComponent<engine::BoxCollider>();
  auto* locoCollider = loco_->GetComponentInChildren<engine::BoxCollider>();
  ASSERT_NE(locoCollider, nullptr);
  ASSERT_EQ(locoCollider->gameObject()->tag, "Loco");
  ASSERT_EQ(loco_->speed, 0.0f);

  stop_->OnTriggerStay(coachCollider);
  EXPECT_FALSE(stop_->isStopped);
  stop_->OnTriggerExit(coachCollider);
  EXPECT_TRUE(Results().empty());

  loco_->speed = 0.5f;
  stop_->OnTriggerStay(locoCollider);
  EXPECT_FALSE(stop_->isStopped);
  loco_->speed = 0;
  stop_->OnTriggerStay(locoCollider);
  EXPECT_TRUE(stop_->isStopped);
  stop_->OnTriggerExit(locoCollider);
  EXPECT_TRUE(Results().empty()) << "after the stop, leaving is no failure";
}

// The other route scenes carry the mission starter, which does nothing without a mission.
TEST_F(RouteSceneFixture, AyodhyaHasAMissionStarterThatLeavesAPlainDriveAlone) {
  TrainSelector::Mission = false;
  engine::SceneManager::LoadScene("Ayodhya");
  Step();
  ASSERT_NE(GameObject::Find("MissionController"), nullptr);
  EXPECT_EQ(GameObject::Find("WashingPlant"), nullptr);
  EXPECT_NE(GameObject::Find("Canvas/StartUp"), nullptr) << "a plain drive keeps its start-up panel";
}

}  // namespace
