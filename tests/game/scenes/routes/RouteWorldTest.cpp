// Signals and AI traffic of the route layouts: the format's traffic members, and the shipped
// episodes wired end to end in the built scenes.
#include <gtest/gtest.h>

#include "RouteSceneFixture.h"
#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/driving/train/TrainManager.h"
#include "game/driving/train/TrainSelector.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/core/economy/XpManager.h"
#include "game/core/ui/UsefulApi.h"
#include "game/driving/world/AiTraffic.h"
#include "game/driving/world/AiTrainDress.h"
#include "game/driving/world/LoadWeatherPreset.h"
#include "game/driving/world/Signals.h"
#include "game/flow/gameover/GameOverManager.h"
#include "game/scenes/routes/RouteLayout.h"
#include "game/scenes/routes/RouteScenes.h"
#include "game/scenes/routes/TrainTemplates.h"
#include "kits/sky/Sky.h"
#include "kits/railroad/Locomotive.h"
#include "engine/render/Material.h"
#include "kits/railroad/SplineFollower.h"
#include "kits/railroad/Wagon.h"

using namespace engine;
using game::routes::RouteLayout;

namespace {

// Checks the traffic and signal members of the route format, then the signals, AI trains and
// weather of the built scenes. The parser test needs no engine and works on strings alone. The
// scene tests load a route, place trains by setting their distance along the line, and run the
// engine until signals, release points or the game-over screen respond. Weather is handed over in
// the static UsefulApi::WeatherPreset, which must be set before the load and is reset straight
// after it.
TEST(RouteLayoutTraffic, BadTrafficMembersNameTheMemberAtFault) {
  // Left without its closing brace: each case adds a comma, its own members and the brace, so the
  // rest of the layout stays valid and only the added member can be at fault.
  const std::string head =
      R"({"route":"R","tracks":[{"splines":[{"points":[[0,0,0],[0,0,100]]}]}],"train":{"track":0,"position":0.1})";
  // One valid train, at index 0. The point cases build on it, so that train 1 is the first index
  // that does not exist.
  const std::string train = R"("traffic":[{"at":10}])";
  struct Row {
    const char* name;
    std::string members;
    const char* error;
  } rows[] = {
      {"train without a place", R"("traffic":[{"speed":50}])", "traffic[0].at: missing"},
      {"standing train", R"("traffic":[{"at":5,"speed":0}])", "traffic[0].speed: must lie above 0"},
      {"negative coaches", R"("traffic":[{"at":5,"coaches":-1}])", "traffic[0].coaches: must lie between 0 and 30"},
      {"signal without its clearing point", R"("signals":[{"at":50,"checker":{"at":60}}])", "signals[0].clearedBy: missing"},
      {"signal checker on a missing track", R"("signals":[{"at":50,"clearedBy":{"at":20},"checker":{"track":3,"at":60}}])",
       "signals[0].checker.track: no track 3"},
      {"unknown point kind", train + R"(,"trafficPoints":[{"kind":"teleport","at":5}])", "trafficPoints[0].kind: expected"},
      {"point naming a missing train", train + R"(,"trafficPoints":[{"kind":"trigger","at":5,"train":1}])",
       "trafficPoints[0].train: no traffic train 1"},
      {"release point without a train", R"("trafficPoints":[{"kind":"release","at":5}])",
       "trafficPoints[0].train: a release point needs a traffic train"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    std::string error;
    EXPECT_FALSE(RouteLayout::Parse(head + "," + r.members + "}", &error));
    // The expected text is only a part of the message, so the wording around it may change without
    // breaking the test.
    EXPECT_NE(error.find(r.error), std::string::npos) << error;
  }
  std::string error;
  auto ok = RouteLayout::Parse(head + "," + train + R"(,"trafficPoints":[{"kind":"trigger","at":5,"train":null}]})", &error);
  ASSERT_TRUE(ok) << error;
  // A null train is stored as -1, meaning that the point names no train. The target tag and the
  // train's active flag were left out of the text, so these checks pin their defaults.
  EXPECT_EQ(ok->trafficPoints[0].train, -1);
  EXPECT_EQ(ok->trafficPoints[0].targetTag, "Loco");
  EXPECT_TRUE(ok->traffic[0].active);
}

class RouteTraffic : public RouteSceneFixture {
 protected:
  // A failed ASSERT returns from this helper only, and the calling test carries on with its next
  // line.
  void LoadRoute(const char* name) {
    SceneManager::LoadScene(name);
    Step();
    ASSERT_EQ(SceneManager::GetActiveScene().name, name);
  }
  // Borrowed from the loaded scene, so call it again after another load.
  static railroad::Locomotive* Player() { return TrainManager::Instance->Locomotive()->CurrentLocomotive().get(); }
  // An AI locomotive is known by the name of its parent object, which carries the train's name.
  // Gives null when no train has that name.
  static railroad::Locomotive* AiLoco(const std::string& train) {
    // Found among inactive objects too: a waiting train is switched off.
    for (auto* l : FindObjectsOfType<railroad::Locomotive>(true))
      if (l->transform()->parent() && l->transform()->parent()->gameObject()->name == train) return l;
    return nullptr;
  }
  // Moves a locomotive (and its wagons) to `metres` along its route.
  static void Teleport(railroad::Locomotive* loco, float metres) {
    // Restart comes after the new distance is written, so that the follower takes up its place
    // from that value.
    auto* f = loco->splineFollower();
    f->distance = metres;
    f->Restart();
  }
  static GameObject* Signal(const std::string& name) { return GameObject::Find("Signals/" + name); }
};

TEST_F(RouteTraffic, AyodhyaExpressOvertakesAndClearsTheHomeSignal) {
  LoadRoute("Ayodhya");
  railroad::Locomotive* ai = AiLoco("Overtaking Express");
  ASSERT_NE(ai, nullptr);
  EXPECT_TRUE(ai->gameObject()->activeInHierarchy());
  EXPECT_EQ(ai->gameObject()->tag, "Traffic");
  ASSERT_EQ(ai->connectedWagonCount(), 5);
  for (auto& w : ai->connectedWagons) EXPECT_EQ(w->gameObject()->tag, "Traffic");
  ASSERT_TRUE(AiTrafficTrainManager::Instance);
  ASSERT_NE(AiTrafficTrainManager::Instance->currentAiTrafficTrain, nullptr);
  EXPECT_EQ(AiTrafficTrainManager::Instance->currentAiTrafficTrain->trainName, "Overtaking Express");
  // Dressed when it came on: the livery is one of the AI set, not the player's train's.
  auto* dress = ai->transform()->parent()->gameObject()->GetComponent<RandomAiTrainTextureGenerator>();
  ASSERT_NE(dress, nullptr);
  EXPECT_NE(dress->aiLocomotiveMat->mainTexture(), nullptr);

  auto* home = Signal("Darshan Nagar Home");
  ASSERT_NE(home, nullptr);
  // The signal starts at danger: red lit and green dark until the express has cleared it.
  auto* lamps = home->GetComponent<signalcontrol>();
  EXPECT_TRUE(lamps->Red->activeSelf());
  EXPECT_FALSE(lamps->Green->activeSelf());
  // The clearing point is an object of its own, named after the signal with "Clear" added; its
  // canGo tells whether the signal has been released.
  auto* clear = Signal("Darshan Nagar Home Clear")->GetComponent<EnableSignal>();
  EXPECT_FALSE(clear->canGo);

  float start = ai->splineFollower()->distance;
  RunFor(2.0);
  EXPECT_GT(ai->splineFollower()->distance, start);  // runs on its own

  Teleport(ai, 1600);  // just short of its clearing point on the loop
  // Given speed by hand, so that the train crosses the clearing point well within the limit of the
  // run below.
  ai->speed = 80;
  ASSERT_TRUE(RunUntil([clear] { return clear->canGo; }, 10.0));
  EXPECT_TRUE(lamps->Green->activeSelf());
  EXPECT_FALSE(lamps->Red->activeSelf());
  // The clearing pays the player 400 to 999 points, counted up on the drive's XP label.
  ASSERT_TRUE(XpManager::Instance);
  // The reward varies from run to run, so it is checked as a range and the value is kept to
  // compare with the label.
  const int xp = XpManager::GetCurrentXP();
  EXPECT_GE(xp, 400);
  EXPECT_LT(xp, 1000);
  // The label counts up over time and shows the full sum only once the count has finished.
  RunFor(1.1);
  ASSERT_TRUE(XpManager::Instance->xpText);
  EXPECT_EQ(XpManager::Instance->xpText->text, std::to_string(xp));

  // The player's train reaching the signal sets it back to danger; it may pass the checker.
  Teleport(Player(), 3350);
  RunFor(0.1);
  EXPECT_TRUE(lamps->Red->activeSelf());
  EXPECT_FALSE(lamps->Green->activeSelf());
  // The lamps are red again by now, yet no game-over heading appears: the earlier clearing is what
  // lets the player through. The Mumbai test covers the same move without a clearing.
  Teleport(Player(), 3370);
  RunFor(0.5);
  ASSERT_TRUE(GameOverManager::instance);
  EXPECT_TRUE(GameOverManager::instance->shown().empty());
}

TEST_F(RouteTraffic, MumbaiLocalWaitsForTheStopAtBycullaAndThePlayerMayNotRunTheOuter) {
  LoadRoute("Mumbai");
  railroad::Locomotive* ai = AiLoco("Slow Line Local");
  ASSERT_NE(ai, nullptr);
  // The local exists from the start but is switched off, which is why AiLoco has to search
  // inactive objects as well.
  EXPECT_FALSE(ai->gameObject()->activeInHierarchy());
  auto* wait = GameObject::Find("TrafficPoints/Byculla Wait");
  ASSERT_NE(wait, nullptr);
  auto* release = wait->GetComponent<RailwayAiTrafficController>();
  ASSERT_NE(release, nullptr);
  // Run for a while first, to show that the wait does not release the train merely because time
  // passes.
  RunFor(1.0);
  EXPECT_FALSE(release->activated);  // the player stands at the start, outside the volume

  Teleport(Player(), 4100);  // standing at Byculla
  RunFor(0.5);
  EXPECT_TRUE(release->activated);
  EXPECT_TRUE(ai->gameObject()->activeInHierarchy());

  // Running the outer signal before the local has cleared it ends the trip.
  Teleport(Player(), 6020);
  RunFor(0.5);
  ASSERT_TRUE(GameOverManager::instance);
  // Fatal, because the next line reads entry 0. Exactly one entry also shows that the trip is
  // failed once and not again on each frame spent past the signal.
  ASSERT_EQ(GameOverManager::instance->shown().size(), 1u);
  EXPECT_EQ(GameOverManager::instance->shown()[0].heading, "Trip Failed");
}

}  // namespace

namespace {

TEST_F(RouteTraffic, ChosenWeatherDressesTheRouteAndItsCoaches) {
  using kestovarstudio::Utils::UsefullAPI::UsefulApi;
  auto preset = std::make_shared<WeatherPreset>();
  // Each field set here has its own check below: rain objects, the sky's hour, a switched-off
  // express and lit station lamps.
  preset->weatherType = WeatherType::Rain;
  preset->Hour = 20;
  preset->disableTraffic = true;
  preset->isStationLightRequired = true;
  UsefulApi::WeatherPreset = preset;
  TrainSelector::coachType = kestovarstudio::Trains::Coach::CoachType::LHB;
  TrainSelector::coachLimit = 2;
  LoadRoute("Ayodhya");
  // The preset is static and would otherwise carry over into the next load; the scene has already
  // taken what it needs.
  UsefulApi::WeatherPreset.reset();

  EXPECT_TRUE(GameObject::Find("Weather/Rain"));
  EXPECT_TRUE(GameObject::Find("Weather/Thunder"));
  EXPECT_TRUE(GameObject::Find("StationLights"));
  // With traffic disabled the express is still built but stays inactive, while the same route
  // without a preset starts it running.
  EXPECT_FALSE(AiLoco("Overtaking Express")->gameObject()->activeInHierarchy());
  ASSERT_TRUE(sky::Sky::Instance);
  EXPECT_FLOAT_EQ(sky::Sky::Instance->Hour, 20.0f);
  auto* lamp = GameObject::Find("Stations/Darshan Nagar/Platform/Lamp 0");
  ASSERT_NE(lamp, nullptr);
  auto lampMat = lamp->GetComponent<MeshRenderer>()->sharedMaterial();
  EXPECT_TRUE(lampMat->IsKeywordEnabled("_EMISSION"));
  // The coaches' windows glow; leaving the drive turns them off again.
  auto windows = game::routes::TrainMaterial("LHB/Interior");
  // The glow is a keyword on the coaches' shared material, which can still be reached after the
  // route is gone, so it has to be undone when the drive ends.
  EXPECT_TRUE(windows->IsKeywordEnabled("_EMISSION"));
  // Boot is registered with an empty builder, so loading it does nothing but leave the route.
  SceneManager::LoadScene("Boot");
  Step(2);
  EXPECT_FALSE(windows->IsKeywordEnabled("_EMISSION"));
}

}  // namespace

namespace {

TEST_F(RouteTraffic, WeatherPanelScrubsTheHourFromTheDrivingControls) {
  using kestovarstudio::Utils::UsefullAPI::UsefulApi;
  auto preset = std::make_shared<WeatherPreset>();
  preset->Hour = 9;
  // Without this flag the preset does not ask for the button that the test presses.
  preset->canShowWeatherButton = true;
  UsefulApi::WeatherPreset = preset;
  LoadRoute("Mumbai");
  UsefulApi::WeatherPreset.reset();

  auto* canvas = GameObject::Find("Canvas");
  ASSERT_NE(canvas, nullptr);
  Transform* buttonT = canvas->transform()->Find("Controls/WeatherButton");
  // The panel starts switched off, so it is looked up through the canvas transform, which finds
  // inactive children too.
  Transform* panelT = canvas->transform()->Find("WeatherPanel");
  ASSERT_TRUE(buttonT && panelT);
  EXPECT_TRUE(buttonT->gameObject()->activeSelf());
  EXPECT_FALSE(panelT->gameObject()->activeSelf());

  // Invokes the click handlers directly, without going through the event system.
  buttonT->gameObject()->GetComponent<Button>()->onClick.Invoke();
  EXPECT_TRUE(panelT->gameObject()->activeSelf());
  // Opening the panel hides the whole Controls group, the weather button included, so Close is
  // what brings the driving controls back.
  EXPECT_FALSE(canvas->transform()->Find("Controls")->gameObject()->activeSelf());
  auto* slider = panelT->Find("Hour")->gameObject()->GetComponent<Slider>();
  // The slider opens at the preset's hour, 9, so opening the panel does not shift the time of day.
  EXPECT_FLOAT_EQ(slider->value(), 9.0f);
  // Setting the value also notifies the slider's listeners, and through them the sky moves to 22.
  slider->SetValue(22);
  EXPECT_FLOAT_EQ(sky::Sky::Instance->Hour, 22.0f);
  auto* rays = GameObject::Find("Directional Light")->GetComponent<sky::LightRays>();
  ASSERT_NE(rays, nullptr);
  panelT->Find("LightRays")->gameObject()->GetComponent<Toggle>()->SetIsOn(true);
  EXPECT_TRUE(rays->enabled());

  panelT->Find("Close")->gameObject()->GetComponent<Button>()->onClick.Invoke();
  EXPECT_FALSE(panelT->gameObject()->activeSelf());
  EXPECT_TRUE(canvas->transform()->Find("Controls")->gameObject()->activeSelf());
}

}  // namespace
