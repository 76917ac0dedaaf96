// The shunting mission's zones and coupling on a small railway of their own: the custom-mode
// train, its rake, and a shunter without cab controls.
#include <gtest/gtest.h>

#include <vector>

#include "../../../kits/railroad/RailFixture.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiBuild.h"
#include "game/driving/custommode/customModeModules.h"
#include "game/flow/gameover/GameOverManager.h"
#include "game/flow/missions/Shunting.h"

namespace {

using engine::GameObject;
using kestovarstudio::custommode::modules::customModeModules;

// The fixture publishes the train through the static members of customModeModules, while each test
// creates its own zone, buffer stop or coupling point. The raw pointers below belong to scene
// objects and are filled anew by SetUp for each test.
class ShuntingMission : public railtest::RailTest {
 protected:
  void SetUp() override {
    std::vector<railroad::Route*> routes;
    for (int i = 0; i < 6; ++i) routes.push_back(StraightRoute(2000));  // routes 4 and 5 are the sidings
    manager_ = MakeManager(routes);
    panel_ = GameObject::Create("GameOver")->AddComponent<GameOverManager>();
    train_ = MakeLoco();
    train_->AddWagons(MakeWagons(3));
    locoCollider_ = train_->gameObject()->AddComponent<engine::BoxCollider>();
    customModeModules::locomotive = train_;
    // This list is a copy, separate from the train's own connectedWagons. It therefore still names
    // the three wagons after Decouple has emptied the train.
    customModeModules::wagons.assign(train_->connectedWagons.begin(), train_->connectedWagons.end());
    // ApplyRoute takes no position argument, so the manager's position is set before the call. The
    // shunter is placed the same way later, at 0.1 on route 4.
    manager_->positionAlongRails = 0.3f;
    manager_->ApplyRoute(train_, 0, true);
    Step();
    // A collider on the first wagon belongs to the train but not to the locomotive, which lets the
    // tests show that zones tell the two apart.
    coach_ = train_->connectedWagons[0]->gameObject()->AddComponent<engine::BoxCollider>();
  }
  // These members are static and outlive the test, so left alone they would carry one test's
  // locomotive and wagons into the next.
  void TearDown() override {
    customModeModules::locomotive.reset();
    customModeModules::clearWegons();
  }

  const std::vector<GameOverManager::Shown>& Results() { return panel_->shown(); }

  railroad::RouteManager* manager_ = nullptr;
  GameOverManager* panel_ = nullptr;
  railroad::Locomotive* train_ = nullptr;
  engine::BoxCollider* locoCollider_ = nullptr;
  engine::BoxCollider* coach_ = nullptr;
};

// The stop zone takes only a locomotive at exactly zero; leaving it fails until the scene
// allows the exit, and a coach leaving never does.
TEST_F(ShuntingMission, StopZoneWaitsForAStandstillAndFailsAnEarlyExitOnce) {
  auto* zone = GameObject::Create("StopZone")->AddComponent<ShuntingManager>();
  GameObject* controls = GameObject::Create("Controls");
  zone->control = controls;

  train_->speed = 0.3f;  // creeping
  zone->OnTriggerStay(locoCollider_);
  EXPECT_FALSE(zone->stoped);
  train_->speed = 0;
  // The speed is now zero, so the collider is the only reason left for the zone to refuse this
  // stop.
  zone->OnTriggerStay(coach_);
  EXPECT_FALSE(zone->stoped);
  zone->OnTriggerStay(locoCollider_);
  EXPECT_TRUE(zone->stoped);
  EXPECT_FALSE(controls->activeSelf());

  zone->OnTriggerExit(coach_);
  EXPECT_TRUE(Results().empty());
  // The permission is read at the moment of leaving: the same exit passes while it is true and
  // fails the mission once it is false again.
  zone->updateExitStatus(true);
  zone->OnTriggerExit(locoCollider_);
  EXPECT_TRUE(Results().empty());
  zone->updateExitStatus(false);
  zone->OnTriggerExit(locoCollider_);
  // The repeated exit must not add a second result, so the list still holds one entry.
  zone->OnTriggerExit(locoCollider_);
  ASSERT_EQ(Results().size(), 1u) << "one result per drive";
  EXPECT_EQ(Results()[0].heading, "OOPS!");
  EXPECT_EQ(Results()[0].description, "Mission Failed");
  EXPECT_FALSE(Results()[0].status);
}

// The whole hand-over: the rake uncoupled where it stands, the shunter taking the drive, and
// the coupling point joining the rake to the shunter once, however often it is entered.
TEST_F(ShuntingMission, RakeIsUncoupledThenCoupledToTheShunterOnce) {
  auto* zone = GameObject::Create("StopZone")->AddComponent<ShuntingManager>();
  auto* deCouple = engine::ui::MakeButton("DecoupleButton", nullptr, {}, {});
  zone->deCouple = deCouple;
  GameObject* controls = GameObject::Create("Controls");
  // The controls start hidden and the brakes start set, so that Decouple has to change both for
  // the checks below to pass.
  controls->SetActive(false);
  zone->control = controls;
  train_->emergencyBrakes = true;

  zone->Decouple();
  EXPECT_EQ(train_->connectedWagonCount(), 0);
  EXPECT_FALSE(deCouple->gameObject()->activeSelf());
  EXPECT_TRUE(controls->activeSelf());
  EXPECT_FALSE(train_->emergencyBrakes);
  // The train counts no wagons now, yet the static list keeps all three. The test never hands
  // wagons to the coupling point, which still has to end with three on the shunter.
  ASSERT_EQ(customModeModules::wagons.size(), 3u) << "the rake stays the mission's";

  // The 15 given here comes back twice after TurnonEngine: as a maxSpeed of 15 and as a reverser
  // range from -15 to 0, replacing the slider's original 0 to 150.
  railroad::Locomotive* shunter = MakeLoco(15);
  auto* shunterCollider = shunter->gameObject()->AddComponent<engine::BoxCollider>();
  manager_->positionAlongRails = 0.1f;
  manager_->ApplyRoute(shunter, 4, true);
  auto* buffer = GameObject::Create("BufferStop")->AddComponent<ShuntingTrigger>();
  buffer->Wds6 = shunter;
  auto* reverser = engine::ui::MakeSlider("Reverser", nullptr, {}, {.min = 0, .max = 150});
  buffer->revSlider = reverser;
  Step();
  // The scene has no cab controls, so the swap has to finish and make the shunter the mission's
  // locomotive even though it logs that message.
  buffer->SwapLocomotive();
  EXPECT_EQ(customModeModules::locomotive.get(), shunter);
  EXPECT_TRUE(log_->Contains("Can't find the locomotive control"));
  buffer->TurnonEngine();
  EXPECT_TRUE(shunter->enginesOn);
  EXPECT_EQ(shunter->maxSpeed, 15.0f);
  EXPECT_EQ(reverser->minValue(), -15.0f);
  EXPECT_EQ(reverser->maxValue(), 0.0f);

  auto* coupler = GameObject::Create("CouplingPoint")->AddComponent<ShuntCoupller>();
  GameObject* fade = GameObject::Create("Fade");
  auto* group = fade->AddComponent<engine::CanvasGroup>();
  group->alpha = 0;
  coupler->loading = group;
  coupler->controls = controls;
  // Throttle and speed both start at -8, a shunter backing towards the rake. Coupling must bring
  // both to zero and turn the range from -15 to 0 into 0 to 100.
  auto* throttle = engine::ui::MakeSlider("Throttle", nullptr, {}, {.min = -15, .max = 0, .value = -8});
  coupler->slider = throttle;
  shunter->speed = -8;

  coupler->OnTriggerEnter(coach_);
  EXPECT_FALSE(coupler->check) << "only the locomotive couples";
  coupler->OnTriggerEnter(shunterCollider);
  EXPECT_TRUE(coupler->check);
  // OnTriggerEnter sets check at once, but the coupling itself takes further frames, so the test
  // waits up to ten seconds for coupled().
  ASSERT_TRUE(RunUntil([&] { return coupler->coupled(); }, 10));
  EXPECT_EQ(shunter->connectedWagonCount(), 3);
  EXPECT_EQ(shunter->speed, 0.0f);
  EXPECT_FALSE(shunter->emergencyBrakes) << "released once coupled";
  EXPECT_FLOAT_EQ(group->alpha, 0.0f) << "the black screen lifts";
  EXPECT_EQ(throttle->minValue(), 0.0f);
  EXPECT_EQ(throttle->maxValue(), 100.0f);
  EXPECT_EQ(throttle->value(), 0.0f);

  coupler->OnTriggerEnter(shunterCollider);
  // A second coupling would also need time to run, so three seconds pass before the wagons are
  // counted again.
  RunFor(3);
  EXPECT_EQ(shunter->connectedWagonCount(), 3) << "a second entry couples nothing again";
}

// The buffer stop holds a train that stood in it (brakes set, even when already on) and fails
// when the locomotive leaves it.
TEST_F(ShuntingMission, BufferStopRaisesItsEventOnceAndFailsOnExit) {
  auto* buffer = GameObject::Create("BufferStop")->AddComponent<ShuntingTrigger>();
  int raised = 0;
  buffer->onTriggerStay.AddPersistentListener([&] { ++raised; });
  // The test does not assign Locomotive. The trigger picks it up during this frame, and it must be
  // there before the zone callbacks are called.
  Step();
  ASSERT_EQ(buffer->Locomotive.get(), train_);
  train_->emergencyBrakes = true;
  train_->speed = 0;
  buffer->OnTriggerStay(locoCollider_);
  // The zone is reported again while the train stands in it, and the counter must stay at one.
  buffer->OnTriggerStay(locoCollider_);
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(train_->emergencyBrakes);
  buffer->OnTriggerExit(coach_);
  EXPECT_TRUE(Results().empty());
  buffer->OnTriggerExit(locoCollider_);
  ASSERT_EQ(Results().size(), 1u);
  EXPECT_EQ(Results()[0].heading, "OOPS!");
}

}  // namespace
