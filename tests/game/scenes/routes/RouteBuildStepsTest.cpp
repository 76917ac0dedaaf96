// Route build steps run in the order they were registered (whatever their names), a step
// registered again keeps its place, and the steps belong to the engine that registered them.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "engine/core/Scene.h"
#include "game/scenes/routes/RouteBuilder.h"
#include "game/scenes/routes/RouteLayout.h"
#include "game/scenes/routes/TrainTemplates.h"

using game::routes::AddRouteBuildStep;
using game::routes::RemoveRouteBuildStep;
using game::routes::RouteSceneObjects;

namespace {

class RouteBuildSteps : public testing_support::EngineTest {
 protected:
  RouteBuildSteps() {
    std::string error;
    layout_ = game::routes::RouteLayout::Parse(
        R"({"route":"R","tracks":[{"splines":[{"points":[[0,0,0],[0,0,100]]}]}],"train":{"position":0}})", &error);
    EXPECT_TRUE(layout_) << error;
  }

  // Builds the layout as a scene of the running engine; false when the build refused it.
  bool Build() {
    game::routes::RegisterTrainTemplates();
    bool built = false;
    std::string error;
    engine::SceneManager::AddToBuild("R", [&] { built = game::routes::BuildRoute(*layout_, &error); });
    engine::SceneManager::LoadScene("R");
    EXPECT_TRUE(built) << error;
    return built;
  }
  // A step that appends `label` to ran_ each time it runs.
  game::routes::RouteBuildStep Record(std::string label) {
    return [this, label](RouteSceneObjects&) { ran_.push_back(label); };
  }

  std::optional<game::routes::RouteLayout> layout_;
  std::vector<std::string> ran_;
};

TEST_F(RouteBuildSteps, RunInRegistrationOrderAndKeepTheirPlaceWhenReplaced) {
  // Neither alphabetical ("CameraRig" < "Sounds" < "announcements" < "world") nor its reverse.
  for (const char* name : {"world", "Sounds", "CameraRig", "announcements"}) AddRouteBuildStep(name, Record(name));
  ASSERT_TRUE(Build());
  EXPECT_EQ(ran_, (std::vector<std::string>{"world", "Sounds", "CameraRig", "announcements"}));

  ran_.clear();
  AddRouteBuildStep("Sounds", Record("Sounds again"));
  RemoveRouteBuildStep("world");
  AddRouteBuildStep("world", Record("world last"));
  ASSERT_TRUE(Build());
  EXPECT_EQ(ran_, (std::vector<std::string>{"Sounds again", "CameraRig", "announcements", "world last"}));
}

TEST_F(RouteBuildSteps, StepRegisteredByARunningStepRunsFromTheNextBuild) {
  AddRouteBuildStep("first", [this](RouteSceneObjects&) {
    ran_.push_back("first");
    AddRouteBuildStep("late", Record("late"));
  });
  ASSERT_TRUE(Build());
  EXPECT_EQ(ran_, (std::vector<std::string>{"first"}));
  ran_.clear();
  ASSERT_TRUE(Build());
  EXPECT_EQ(ran_, (std::vector<std::string>{"first", "late"}));
}

TEST_F(RouteBuildSteps, NextEngineRunsNoneOfTheFirstOnesSteps) {
  AddRouteBuildStep("world", Record("world"));
  RestartEngine();
  ASSERT_TRUE(Build());
  EXPECT_TRUE(ran_.empty());
}

TEST_F(RouteBuildSteps, InnerEngineRunsNoneOfTheOuterOnesAndTheOuterKeepsThem) {
  AddRouteBuildStep("world", Record("outer"));
  {
    auto inner = std::make_unique<engine::Engine>(MakeOptions());
    ASSERT_TRUE(Build());
    EXPECT_TRUE(ran_.empty());
    AddRouteBuildStep("world", Record("inner"));
  }
  ASSERT_TRUE(Build());
  EXPECT_EQ(ran_, (std::vector<std::string>{"outer"}));
}

TEST(RouteBuildStepsWithoutEngine, AddingIsRefusedWithAnError) {
  engine::LogCapture log;
  AddRouteBuildStep("world", [](RouteSceneObjects&) {});
  RemoveRouteBuildStep("world");  // nothing to remove: no effect, no crash
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[RouteScene] Build step 'world' not added: no engine is running"))
      << log.Dump();
}

}  // namespace
