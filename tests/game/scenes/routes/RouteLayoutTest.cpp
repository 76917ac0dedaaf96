// The route layout format: the shipped layouts, and the errors a bad file gives.
#include <gtest/gtest.h>

#include <algorithm>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/driving/controls/HUDTrainStatus.h"
#include "game/scenes/routes/RouteBuilder.h"
#include "game/scenes/routes/RouteLayout.h"
#include "game/scenes/routes/TrainTemplates.h"
#include "kits/railroad/Route.h"

namespace {

using game::routes::RouteLayout;

TEST(RouteLayout, BadFilesNameTheMemberAtFault) {
  const std::string track = R"("tracks":[{"splines":[{"points":[[0,0,0],[0,0,100]]}]}])";
  const std::string train = R"("train":{"track":0,"position":0.1})";
  struct Row {
    const char* name;
    std::string text;
    const char* error;
  };
  const Row rows[] = {
      {"not JSON", "{\"route\":", "parse error"},
      {"no tracks", R"({"route":"R",)" + train + "}", "tracks: missing"},
      {"a one-point spline", R"({"route":"R","tracks":[{"splines":[{"points":[[0,0,0]]}]}],)" + train + "}",
       "tracks[0].splines[0].points: a spline needs at least two points"},
      {"a repeated point", R"({"route":"R","tracks":[{"splines":[{"points":[[0,0,0],[0,0,0]]}]}],)" + train + "}",
       "tracks[0].splines[0].points[1]: repeats the point before it"},
      {"a point that is not x,y,z", R"({"route":"R","tracks":[{"splines":[{"points":[[0,0],[0,0,9]]}]}],)" + train + "}",
       "tracks[0].splines[0].points[0]: expected [x, y, z]"},
      {"train on a missing track", R"({"route":"R",)" + track + R"(,"train":{"track":2,"position":0.1}})", "train.track: no track 2"},
      {"train position past the end", R"({"route":"R",)" + track + R"(,"train":{"track":0,"position":1.5}})",
       "train.position: must lie between 0 and 1"},
      {"limit as text", R"({"route":"R",)" + track + "," + train + R"(,"markers":[{"at":10,"speedLimit":"60"}]})",
       "markers[0].speedLimit: expected an integer"},
      {"marker without a place", R"({"route":"R",)" + track + "," + train + R"(,"markers":[{"speedLimit":60}]})",
       "markers[0].at: missing"},
      {"upcoming marker unknown", R"({"route":"R",)" + track + "," + train + R"(,"markers":[{"at":5,"speedLimit":60,"upcoming":4}]})",
       "markers[0].upcoming: no other marker 4"},
      {"flat volume", R"({"route":"R",)" + track + "," + train + R"(,"tripEnd":{"at":50,"size":[10,0,10]}})",
       "tripEnd.size: every side must be above 0"},
      {"camera node field of view", R"({"route":"R",)" + track + "," + train + R"(,"cameraNodes":[{"at":5,"fov":200}]})",
       "cameraNodes[0].fov: must lie between 0 and 180"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    std::string error;
    EXPECT_FALSE(RouteLayout::Parse(r.text, &error));
    EXPECT_NE(error.find(r.error), std::string::npos) << error;
  }
}

class ShippedRoutes : public testing_support::EngineTest {
 protected:
  ShippedRoutes() {
    game::routes::RegisterTrainTemplates();
    engine::SceneManager::ClearBuildList();
  }
  ~ShippedRoutes() override { engine::SceneManager::ClearBuildList(); }
};

TEST_F(ShippedRoutes, LayoutsHoldWhatTheDriveNeeds) {
  struct Row {
    const char* name;
    float minLength, maxLength;
    size_t minStations;
    bool tripEnd;
  };
  const Row rows[] = {{"Ayodhya", 5000, 20000, 3, true}, {"Mumbai", 5000, 20000, 3, true}, {"AutoMaticWaterPlant", 500, 2000, 0, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    std::string error;
    auto layout = RouteLayout::Load(game::routes::RouteLayoutPath(testing_support::SourceAssetsDir(), r.name), &error);
    ASSERT_TRUE(layout) << error;
    EXPECT_EQ(layout->route, r.name);
    game::routes::RouteSceneObjects o;
    engine::SceneManager::AddToBuild(r.name, [&] { ASSERT_TRUE(game::routes::BuildRoute(*layout, &error, &o)) << error; });
    engine::SceneManager::LoadScene(r.name);
    ASSERT_FALSE(o.tracks.empty());
    float len = o.tracks[0]->length();
    EXPECT_GE(len, r.minLength);
    EXPECT_LE(len, r.maxLength);
    EXPECT_GE(layout->stations.size(), r.minStations);
    EXPECT_EQ(layout->tripEnd.has_value(), r.tripEnd);
    ASSERT_FALSE(layout->markers.empty());
    float lastAt = -1;
    for (size_t i = 0; i < layout->markers.size(); ++i) {
      const auto& m = layout->markers[i];
      EXPECT_GE(m.speedLimit, 30);
      EXPECT_LE(m.speedLimit, 130);
      EXPECT_GT(m.place.at, lastAt) << "markers follow the line";
      lastAt = m.place.at;
      auto* status = o.markers[i]->GetComponent<HUDTrainStatus>();
      ASSERT_NE(status, nullptr);
      EXPECT_EQ(status->SpeedLimit, std::to_string(m.speedLimit));
      EXPECT_EQ(status->upcomingHUDTrainStatus.get(),
                i + 1 < o.markers.size() ? o.markers[i + 1]->GetComponent<HUDTrainStatus>() : nullptr);
    }
    EXPECT_TRUE(layout->markers.back().stopCalculatingDistance) << "the last board ends the distance read-out";
    auto fixed = std::count_if(layout->cameraNodes.begin(), layout->cameraNodes.end(), [](auto& c) { return c.fixed; });
    EXPECT_GE(fixed, 2);
    for (auto* n : o.cameraNodes) EXPECT_EQ(n->layer, game::routes::kCameraNodeLayer);
    ASSERT_FALSE(o.scenery.empty());
    for (auto* s : o.scenery) EXPECT_EQ(s->layer, game::routes::kEnvironmentLayer);
    // The trip end lies at the last station, where the train can stop inside it.
    if (r.tripEnd) {
      EXPECT_FLOAT_EQ(layout->tripEnd->place.at, layout->stations.back().place.at);
    }
  }
}

TEST_F(ShippedRoutes, PlacementPastTheTrackEndIsRefused) {
  std::string error;
  auto layout = RouteLayout::Parse(
      R"({"route":"R","tracks":[{"splines":[{"points":[[0,0,0],[0,0,100]]}]}],"train":{"position":0},
          "markers":[{"at":50,"speedLimit":60},{"at":150,"speedLimit":60}]})",
      &error);
  ASSERT_TRUE(layout) << error;
  bool built = true;
  engine::SceneManager::AddToBuild("R", [&] { built = game::routes::BuildRoute(*layout, &error); });
  engine::SceneManager::LoadScene("R");
  EXPECT_FALSE(built);
  EXPECT_NE(error.find("markers[1].at: 150 m lies beyond the end of track 0"), std::string::npos) << error;
  EXPECT_TRUE(engine::SceneManager::activeScene()->GetRootGameObjects().empty()) << "nothing half-built";
}

}  // namespace
