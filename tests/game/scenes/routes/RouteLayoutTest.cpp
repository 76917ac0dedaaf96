// The route layout format: the shipped layouts, and the errors a bad file gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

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
  // Well-formed members that the rows splice in around the one they break, so the error can only
  // come from the member under test. The track is a single straight spline 100 long.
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
       "tripEnd.size[1]: must lie above 0"},
      {"camera node field of view", R"({"route":"R",)" + track + "," + train + R"(,"cameraNodes":[{"at":5,"fov":200}]})",
       "cameraNodes[0].fov: must lie between 0 and 180"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    std::string error;
    EXPECT_FALSE(RouteLayout::Parse(r.text, &error));
    // The text may stand anywhere in the message, because a row such as "parse error" gives only a
    // part of it.
    EXPECT_NE(error.find(r.error), std::string::npos) << error;
  }
}

// Each row breaks one limit of assets/routes/README.md; before the limits, several of these
// passed (a count taken modulo 2^32, a number beyond a float) or named the wrong member.
TEST(RouteLayout, ValuesOutsideTheirLimitsAreRefusedNamingTheMember) {
  // The object is left open: each row adds its members and the closing brace. Rows that give
  // "tracks" or "train" repeat a key already present here, and their expected errors rely on the
  // later value being the one read.
  const std::string head =
      R"({"route":"R","tracks":[{"splines":[{"points":[[0,0,0],[0,0,100]]}]}],"train":{"track":0,"position":0.1})";
  // Joins n copies with commas between them, so repeat("x", 3) gives "x,x,x". The rows ask for one
  // entry more than the limit: 65 stations, 1025 markers, 17 AI trains.
  auto repeat = [](const std::string& item, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += (i ? "," : "") + item;
    return out;
  };
  struct Row {
    const char* name;
    std::string members;
    const char* error;
  };
  // Many values are picked to look valid once narrowed. Cut to 32 bits, 4294967298 speakers become
  // 2, a speed limit of 4294967356 becomes 60 and track 4294967296 becomes 0, all acceptable. As a
  // float, 1e39 overflows and 1e-50 turns into 0. The range check therefore has to see the number
  // before it is converted.
  const Row rows[] = {
      {"speakers beyond the limit", R"("stations":[{"name":"S","at":5,"speakers":2147483647}])",
       "stations[0].speakers: must lie between 0 and 16"},
      {"speakers beyond 32 bits", R"("stations":[{"name":"S","at":5,"speakers":4294967298}])",
       "stations[0].speakers: must lie between 0 and 16"},
      {"speakers beyond 64 bits", R"("stations":[{"name":"S","at":5,"speakers":18446744073709551615}])",
       "stations[0].speakers: must lie between 0 and 16"},
      {"platform length of 0", R"("stations":[{"name":"S","at":5,"length":0}])", "stations[0].length: must lie above 0"},
      {"platform width beyond a float", R"("stations":[{"name":"S","at":5,"width":1e39}])",
       "stations[0].width: must lie above 0 and up to 50"},
      {"a place beyond a float", R"("markers":[{"at":1e39,"speedLimit":60}])", "markers[0].at: must lie between 0 and 100000"},
      {"an offset beyond a float", R"("scenery":[{"at":5,"offset":-1e39}])", "scenery[0].offset: must lie between -1000 and 1000"},
      {"a side too small for a float", R"("volumes":[{"kind":"k","at":5,"size":[10,1e-50,10]}])",
       "volumes[0].size[1]: must lie above 0"},
      {"a side beyond the limit", R"("scenery":[{"at":5,"size":[10,10,1e6]}])", "scenery[0].size[2]: must lie above 0 and up to 5000"},
      {"a speed limit beyond 32 bits", R"("markers":[{"at":5,"speedLimit":4294967356}])",
       "markers[0].speedLimit: must lie between 1 and 300"},
      {"a track index beyond 32 bits", R"("markers":[{"track":4294967296,"at":5,"speedLimit":60}])",
       "markers[0].track: no track 4294967296"},
      {"the train's track beyond 32 bits", R"("train":{"track":4294967296,"position":0.1})", "train.track: no track 4294967296"},
      {"an upcoming marker beyond 32 bits", R"("markers":[{"at":5,"speedLimit":60,"upcoming":4294967297},{"at":9,"speedLimit":60}])",
       "markers[0].upcoming: no other marker 4294967297"},
      {"coaches beyond 32 bits", R"("traffic":[{"at":5,"coaches":4294967300}])", "traffic[0].coaches: must lie between 0 and 30"},
      {"a traffic index beyond 32 bits", R"("traffic":[{"at":5}],"trafficPoints":[{"kind":"trigger","at":5,"train":4294967296}])",
       "trafficPoints[0].train: no traffic train 4294967296"},
      {"an AI train beyond the speed limit", R"("traffic":[{"at":5,"speed":1e39}])", "traffic[0].speed: must lie above 0 and up to 300"},
      {"a signal post far off the line", R"("signals":[{"at":50,"postOffset":1e39,"clearedBy":{"at":20},"checker":{"at":60}}])",
       "signals[0].postOffset: must lie between -100 and 100"},
      {"a point beyond the limit", R"("tracks":[{"splines":[{"points":[[0,0,0],[0,0,1e39]]}]}])",
       "tracks[0].splines[0].points[1][2]: must lie between -100000 and 100000"},
      {"too many stations", "\"stations\":[" + repeat(R"({"name":"S","at":5})", 65) + "]", "stations: more than 64 entries"},
      {"too many speed boards", "\"markers\":[" + repeat(R"({"at":5,"speedLimit":60})", 1025) + "]",
       "markers: more than 1024 entries"},
      {"too many AI trains", "\"traffic\":[" + repeat(R"({"at":5})", 17) + "]", "traffic: more than 16 entries"},
      {"too many points in one spline",
       "\"tracks\":[{\"splines\":[{\"points\":[" + [] {
         std::string pts;
         // Writes [0,0,0] to [0,0,4096], which is 4097 points, one over the limit. Each differs
         // from the one before it, so the rule against repeated points cannot be what refuses the
         // spline.
         for (int i = 0; i < 4097; ++i) pts += (i ? ",[0,0," : "[0,0,") + std::to_string(i) + "]";
         return pts;
       }() + "]}]}]",
       "tracks[0].splines[0].points: more than 4096 entries"},
      {"a name beyond the limit", R"("stations":[{"name":")" + std::string(257, 'x') + R"(","at":5}])",
       "stations[0].name: longer than 256 bytes"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    std::string error;
    EXPECT_FALSE(RouteLayout::Parse(head + "," + r.members + "}", &error));
    // rfind from position 0 matches only at the start, so the message must open with the path of
    // the right member. Text may still follow: "must lie above 0" also accepts a message that goes
    // on to give the upper bound.
    EXPECT_EQ(error.rfind(r.error, 0), 0u) << error;
  }
  // The limits themselves are allowed.
  std::string error;
  // The marker at 100000 is read although the track is only 100 long: Parse checks a place against
  // the general limit, and the track's real length comes into play in BuildRoute.
  auto edge = RouteLayout::Parse(head + R"(,"stations":[{"name":"S","at":5,"speakers":16,"length":2000,"width":50}],
      "traffic":[{"at":5,"coaches":30,"speed":300}],"markers":[{"at":100000,"speedLimit":300,"yaw":-360,"size":[5000,5000,5000]}]})",
                                   &error);
  ASSERT_TRUE(edge) << error;
  // The values must come back as written, which shows that the bounds are inclusive and that
  // nothing was clamped on the way.
  EXPECT_EQ(edge->stations[0].speakers, 16);
  EXPECT_EQ(edge->traffic[0].coaches, 30);
  EXPECT_EQ(edge->markers[0].speedLimit, 300);
}

TEST(RouteLayout, FileLargerThanTheLimitIsRefusedUnread) {
  testing_support::TempDir dir;
  auto file = dir.path() / "Big.json";
  {
    // The inner block ends the stream's life, which flushes and closes the file before Load looks
    // at it.
    std::ofstream out(file, std::ios::binary);
    // The padding alone fills the limit and the 24 characters around it push the file over. The
    // text is well-formed JSON, so its syntax gives no reason to refuse it.
    out << R"({"route":"Big","pad":")" << std::string(game::routes::layout_limits::kFileBytes, ' ') << "\"}";
  }
  std::string error;
  EXPECT_FALSE(RouteLayout::Load(file, &error));
  // Compared whole: a reader that parsed the document first would complain about its content, such
  // as the absent tracks, instead of its size.
  EXPECT_EQ(error, "larger than 4194304 bytes");
}

class ShippedRoutes : public testing_support::EngineTest {
 protected:
  // BuildRoute needs the train templates, so they are registered before a test body runs. The base
  // class constructor has finished by then.
  ShippedRoutes() { game::routes::RegisterTrainTemplates(); }
};

// Checks each shipped layout twice over: the values read from its file, and the objects BuildRoute
// makes from them, matched to each other by index.
TEST_F(ShippedRoutes, LayoutsHoldWhatTheDriveNeeds) {
  struct Row {
    const char* name;
    float minLength, maxLength;
    size_t minStations;
    bool tripEnd;
  };
  // The length bounds apply to the first track as built, in metres. The two station routes must
  // have a trip end, and the other two must have none.
  const Row rows[] = {{"Ayodhya", 5000, 20000, 3, true}, {"Mumbai", 5000, 20000, 3, true}, {"AutoMaticWaterPlant", 500, 2000, 0, false},
                      {"ShuntingYard", 500, 2000, 0, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    std::string error;
    auto layout = RouteLayout::Load(game::routes::RouteLayoutPath(testing_support::SourceAssetsDir(), r.name), &error);
    ASSERT_TRUE(layout) << error;
    EXPECT_EQ(layout->route, r.name);
    // Filled by BuildRoute through the pointer passed below. It is declared inside the loop so
    // that each route starts with empty lists, and it must outlive the LoadScene call that runs
    // the builder.
    game::routes::RouteSceneObjects o;
    // A failed ASSERT inside this lambda leaves only the lambda, not the test, so the check for
    // tracks after the load is what stops the test before o.tracks[0] is read.
    engine::SceneManager::AddToBuild(r.name, [&] { ASSERT_TRUE(game::routes::BuildRoute(*layout, &error, &o)) << error; });
    engine::SceneManager::LoadScene(r.name);
    ASSERT_FALSE(o.tracks.empty());
    float len = o.tracks[0]->length();
    EXPECT_GE(len, r.minLength);
    EXPECT_LE(len, r.maxLength);
    EXPECT_GE(layout->stations.size(), r.minStations);
    EXPECT_EQ(layout->tripEnd.has_value(), r.tripEnd);
    ASSERT_FALSE(layout->markers.empty());
    // Starts below zero so that a first board at 0 still passes; from there on each board must lie
    // strictly further along, and two at the same place fail.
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
      // The boards form a chain in layout order that ends in null: with three of them, 0 points to
      // 1, 1 to 2, and 2 to nothing.
      EXPECT_EQ(status->upcomingHUDTrainStatus.get(),
                i + 1 < o.markers.size() ? o.markers[i + 1]->GetComponent<HUDTrainStatus>() : nullptr);
    }
    EXPECT_TRUE(layout->markers.back().stopCalculatingDistance) << "the last board ends the distance read-out";
    auto fixed = std::count_if(layout->cameraNodes.begin(), layout->cameraNodes.end(), [](auto& c) { return c.fixed; });
    EXPECT_GE(fixed, 2);
    for (auto* n : o.cameraNodes) EXPECT_EQ(n->layer, game::routes::kCameraNodeLayer);
    // Guards the loop below, which would pass on an empty list without checking a layer.
    ASSERT_FALSE(o.scenery.empty());
    for (auto* s : o.scenery) EXPECT_EQ(s->layer, game::routes::kEnvironmentLayer);
    // The trip end lies at the last station, where the train can stop inside it.
    if (r.tripEnd) {
      EXPECT_FLOAT_EQ(layout->tripEnd->place.at, layout->stations.back().place.at);
    }
  }
}

// These layouts are within the reader's limits, so Parse accepts them; only BuildRoute, which has
// the tracks' lengths, can refuse them, and it must do so without leaving objects behind.
TEST_F(ShippedRoutes, PlacementPastTheTrackEndIsRefused) {
  // Track 0 is 100 m long and track 1 only 50 m, so the same distance can be good on one and bad
  // on the other: in the clearing point row, 60 m passes for the checker on track 0 but fails for
  // clearedBy on track 1.
  const std::string head = R"({"route":"R","tracks":[{"splines":[{"points":[[0,0,0],[0,0,100]]}]},
      {"splines":[{"points":[[9,0,0],[9,0,50]]}]}],"train":{"position":0},)";
  struct Row {
    const char* name;
    std::string members;
    const char* error;
  };
  const Row rows[] = {
      {"a board", R"("markers":[{"at":50,"speedLimit":60},{"at":150,"speedLimit":60}])",
       "markers[1].at: 150 m lies beyond the end of track 0"},
      {"an AI train", R"("traffic":[{"track":1,"at":80}])", "traffic[0].at: 80 m lies beyond the end of track 1"},
      {"a signal's clearing point", R"("signals":[{"at":50,"clearedBy":{"track":1,"at":60},"checker":{"at":60}}])",
       "signals[0].clearedBy.at: 60 m lies beyond the end of track 1"},
      {"a signal's checker", R"("signals":[{"at":50,"clearedBy":{"track":1,"at":20},"checker":{"at":120}}])",
       "signals[0].checker.at: 120 m lies beyond the end of track 0"},
      {"a traffic point", R"("trafficPoints":[{"kind":"stopCheck","at":101}])",
       "trafficPoints[0].at: 101 m lies beyond the end of track 0"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    std::string error;
    auto layout = RouteLayout::Parse(head + r.members + "}", &error);
    ASSERT_TRUE(layout) << error;
    // Starts as true so that the check below also fails if the builder never runs.
    bool built = true;
    // The builder registered by the previous row captured that row's locals by reference, and they
    // are gone by now, so it must not stay in the list.
    engine::SceneManager::ClearBuildList();
    engine::SceneManager::AddToBuild("Empty", [] {});
    engine::SceneManager::AddToBuild("R", [&] { built = game::routes::BuildRoute(*layout, &error); });
    // Entering the route from a scene without objects keeps anything from the previous row out of
    // the final count.
    engine::SceneManager::LoadScene("Empty");
    Step();
    engine::SceneManager::LoadScene("R");
    Step();
    EXPECT_FALSE(built);
    EXPECT_EQ(error.rfind(r.error, 0), 0u) << error;
    EXPECT_TRUE(engine::SceneManager::activeScene()->GetRootGameObjects().empty()) << "nothing half-built";
  }
}

}  // namespace
