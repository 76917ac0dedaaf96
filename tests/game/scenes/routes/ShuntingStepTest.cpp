// A layout that holds only part of what the shunting mission needs builds its route without
// the mission, and says what is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "RouteSceneFixture.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/flow/missions/Shunting.h"

namespace {

// Writes small Mumbai layouts to a temporary assets directory and loads them with one of the
// shunting mission's needs unmet. WriteLayout makes the file and restarts the engine on it; the
// test then loads the scene and reads the log. In both cases the route must still be built, with
// an error giving the reason and no mission objects in the scene.
class PartialShuntingLayout : public RouteSceneFixture {
 protected:
  engine::EngineOptions MakeOptions() override {
    auto o = EngineTest::MakeOptions();
    o.assetsDir = assets_.path();
    return o;
  }
  // Makes straight parallel tracks 1000 long and 20 apart, so track 2 runs at x = 40. The volumes
  // text is pasted in between the list's brackets and must be comma-separated already.
  void WriteLayout(int tracks, const std::string& volumes) {
    std::string t;
    for (int i = 0; i < tracks; ++i)
      t += std::string(i ? "," : "") + R"({"splines":[{"points":[[)" + std::to_string(20 * i) +
           R"(,0,0],[)" + std::to_string(20 * i) + R"(,0,1000]]}]})";
    std::filesystem::create_directories(assets_.path() / "routes");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the engine restarts.
    std::ofstream(assets_.path() / "routes" / "Mumbai.json")
        << R"({"route":"Mumbai","tracks":[)" << t << R"(],"train":{"position":0.3},"volumes":[)" << volumes << "]}";
    RestartEngine();
    RegisterScenes();
  }
  testing_support::TempDir assets_;
};

TEST_F(PartialShuntingLayout, BuildsTheRouteWithoutTheMissionAndSaysWhy) {
  const std::string stop = R"({"kind":"shuntingStop","name":"Stop","at":600})";
  const std::string all = stop + R"(,{"kind":"shuntingBufferStop","name":"Buffer","at":900},)" +
                          R"({"kind":"shuntingCoupling","name":"Coupling","at":700})";
  // Each case lacks one thing only: six tracks but just the stop volume, then all three volumes
  // but two tracks.
  const struct {
    int tracks;
    std::string volumes;
    const char* says;
  } cases[] = {
      {6, stop, "Mumbai: the shunting mission needs its stop, buffer-stop and coupling volumes"},
      {2, all, "Mumbai: the shunting mission needs tracks 4 and 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    WriteLayout(c.tracks, c.volumes);
    // A fresh capture per case, so messages from the case before cannot match.
    engine::LogCapture log;
    engine::SceneManager::LoadScene("Mumbai");
    Step();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.says)) << log.Dump();
    EXPECT_TRUE(log.Contains("Mumbai built from")) << "the route itself still builds";
    // The argument true includes inactive objects, so a mission that was built but switched off
    // would be found too.
    EXPECT_FALSE(engine::FindObjectOfType<ShuntingManager>(true));
    EXPECT_FALSE(engine::GameObject::Find("Shunter"));
  }
}

}  // namespace
