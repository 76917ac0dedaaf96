// Route scenes loaded by name, as the loading screen loads them.
#include <gtest/gtest.h>

#include <fstream>

#include "RouteSceneFixture.h"
#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/driving/controls/HUDTrainStatus.h"
#include "game/driving/train/TrainManager.h"
#include "game/driving/train/TrainSelector.h"
#include "game/scenes/routes/RouteScenes.h"
#include "kits/railroad/Locomotive.h"
#include "kits/railroad/Route.h"
#include "engine/ui/Slider.h"
#include "kits/railroad/SplineFollower.h"
#include "kits/railroad/TrainControlsPanel.h"
#include "kits/railroad/Wagon.h"

namespace {

namespace TC = kestovarstudio::Trains::Coach;

// Loads route scenes by name and checks what stands in them one Step later. Each test writes its
// train choice to TrainSelector's static fields or leaves them alone, calls LoadScene, steps the
// engine, then reads the result through TrainManager::Instance and the locomotive it holds. The
// broken-layout tests run the same path against a temporary assets directory, and there expect a
// logged error, an active scene of the right name and no TrainManager.
class RouteSceneTest : public RouteSceneFixture {
 protected:
};

TEST_F(RouteSceneTest, AyodhyaStandsTheHandedOffTrainOnItsTrack) {
  TrainSelector::locomotiveType = LocomotiveType::Wap7;
  TrainSelector::coachType = TC::CoachType::LHB;
  TrainSelector::eogType = TC::EOGType::LHB_EOG;
  TrainSelector::coachLimit = 8;
  int announced = 0;
  // Subscribed before the load, because the coaches are announced while the scene comes up. The
  // count starts at 0, so an announcement that never arrives fails the check below.
  auto sub = TrainManager::OnCoachSpawn().Subscribe([&](auto c) { announced = static_cast<int>(c->GetCoach().size()); });
  engine::SceneManager::LoadScene("Ayodhya");
  Step();
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Ayodhya");
  // The limit of 8 counts only the ordinary coaches: 8 plus one LHB_EOG at each end makes 10.
  EXPECT_EQ(announced, 10);
  ASSERT_TRUE(TrainManager::Instance);
  auto loco = TrainManager::Instance->Locomotive()->CurrentLocomotive();
  ASSERT_TRUE(loco);
  EXPECT_EQ(loco->gameObject()->tag, "Loco");
  auto* follower = loco->splineFollower();
  ASSERT_TRUE(follower->onRoute());
  const railroad::Route* route = follower->route.get();
  // trainPosition is a fraction of the route's length, while the follower's distance is measured
  // along it, hence the multiplication.
  EXPECT_NEAR(follower->distance, TrainManager::Instance->trainPosition * route->length(), 0.5f);
  ASSERT_EQ(loco->connectedWagonCount(), 10);
  for (auto& w : loco->connectedWagons) {
    // A wagon's offset is counted back from the locomotive: with the locomotive at 300 and an
    // offset of 120, the wagon belongs at 180. A result of 0 or less would put it off the start of
    // the route.
    float d = follower->distance - w->offset;
    EXPECT_GT(d, 0.0f) << "the whole rake stands on the line";
    EXPECT_LT(engine::Vector3::Distance(w->transform()->position(), route->GetPoint(d)), 0.5f) << w->gameObject()->name;
  }
  EXPECT_EQ(loco->connectedWagons.front()->gameObject()->name, "LHB_EOG");
  EXPECT_EQ(loco->connectedWagons.back()->gameObject()->name, "LHB_EOG");
}

TEST_F(RouteSceneTest, DrivingOffPassesTheFirstSpeedBoard) {
  std::vector<std::pair<std::string, std::string>> seen;
  auto sub = HUDTrainStatus::OnValueChange.Subscribe(
      [&](const std::string& station, const std::string&, HUDTrainStatus*, HUDTrainStatus* fired) {
        seen.emplace_back(station, fired->SpeedLimit);
      });
  engine::SceneManager::LoadScene("Ayodhya");
  Step();
  auto loco = TrainManager::Instance->Locomotive()->CurrentLocomotive();
  ASSERT_TRUE(loco);
  loco->enginesOn = true;
  // Through the throttle slider when the scene has the driving controls.
  auto* panel = engine::FindObjectOfType<railroad::TrainControlsPanel>();
  if (panel && panel->throttleSlider)
    panel->throttleSlider->SetValue(40);
  else
    loco->acceleration = 40 / loco->maxSpeed;
  ASSERT_TRUE(RunUntil([&] { return !seen.empty(); }, 120));
  EXPECT_EQ(seen.front(), (std::pair<std::string, std::string>{"Darshan Nagar", "30"}));
}

TEST_F(RouteSceneTest, EveryRouteSceneBuilds) {
  for (const char* name : {"Ayodhya", "Mumbai", "AutoMaticWaterPlant"}) {
    SCOPED_TRACE(name);
    engine::SceneManager::LoadScene(name);
    Step();
    // The log is not cleared between scenes, so an error from one scene also fails the rounds
    // after it; the first failing trace names the scene to look at.
    EXPECT_FALSE(log_->Contains(engine::LogLevel::Error, "[RouteScene]")) << log_->Dump();
    ASSERT_TRUE(TrainManager::Instance);
    EXPECT_TRUE(TrainManager::Instance->Locomotive()->CurrentLocomotive());
    EXPECT_EQ(TrainManager::Instance->Locomotives.size(), 6u);
    EXPECT_EQ(TrainManager::Instance->Coaches.size(), 13u);
  }
}

// A route whose layout file is broken loads as an empty scene with an error naming the file.
class BrokenRouteTest : public RouteSceneTest {
 protected:
  // The base fixture has already started an engine, before assets_ existed. Restarting from this
  // constructor's body comes late enough for this class's MakeOptions and the finished assets_ to
  // be used, and the files must be written by then.
  BrokenRouteTest() {
    std::filesystem::create_directories(assets_.path() / "routes");
    std::ofstream(assets_.path() / "routes" / "Mumbai.json") << R"({"route":"Mumbai","tracks":[]})";
    // This layout is well formed and fails only because it names another route.
    // AutoMaticWaterPlant gets no file at all, which is the missing case.
    std::ofstream(assets_.path() / "routes" / "Ayodhya.json")
        << R"({"route":"Mumbai","tracks":[{"splines":[{"points":[[0,0,0],[0,0,100]]}]}],"train":{"position":0}})";
    RestartEngine();
    RegisterScenes();
  }
  engine::EngineOptions MakeOptions() override {
    auto o = EngineTest::MakeOptions();
    o.assetsDir = assets_.path();
    return o;
  }
  testing_support::TempDir assets_;
};

TEST_F(BrokenRouteTest, BadOrMissingLayoutIsAClearError) {
  struct Row {
    const char* scene;
    const char* error;
  };
  const Row rows[] = {{"Mumbai", "Mumbai.json: tracks: a route needs at least one track"},
                      {"Ayodhya", "Ayodhya.json: route: names \"Mumbai\", not \"Ayodhya\""},
                      {"AutoMaticWaterPlant", "AutoMaticWaterPlant.json: "}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.scene);
    // Cleared for each row, so that a message from the row before cannot satisfy this one.
    log_->Clear();
    engine::SceneManager::LoadScene(r.scene);
    Step();
    EXPECT_TRUE(log_->Contains(engine::LogLevel::Error, std::string("[RouteScene] ") + r.scene + ": ")) << log_->Dump();
    EXPECT_TRUE(log_->Contains(r.error)) << log_->Dump();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, r.scene);
    EXPECT_FALSE(TrainManager::Instance);
  }
}

}  // namespace
