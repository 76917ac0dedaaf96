// The shipped weather presets on the shipped routes: every route stays finishable under every
// preset, including those that keep the AI traffic off the line.
#include <gtest/gtest.h>

#include "RouteSceneFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "game/core/economy/XpManager.h"
#include "game/core/ui/UsefulApi.h"
#include "game/driving/world/AiTraffic.h"
#include "game/driving/world/Signals.h"
#include "game/driving/world/WeatherPresets.h"
#include "game/flow/gameover/GameOverManager.h"
#include "kits/railroad/Locomotive.h"
#include "kits/railroad/SplineFollower.h"

using namespace engine;
using kestovarstudio::Utils::UsefullAPI::UsefulApi;

namespace {

class WeatherDrive : public RouteSceneFixture {
 protected:
  void Load(const char* route, const std::string& preset) {
    ASSERT_TRUE(SelectWeatherPreset(preset));
    SceneManager::LoadScene(route);
    Step();
    ASSERT_EQ(SceneManager::GetActiveScene().name, route);
  }
  static railroad::Locomotive* Player() { return TrainManager::Instance->Locomotive()->CurrentLocomotive().get(); }
  static GameObject* AiTrain(const std::string& name) {
    for (auto* l : FindObjectsOfType<railroad::Locomotive>(true))
      if (l->transform()->parent() && l->transform()->parent()->gameObject()->name == name)
        return l->transform()->parent()->gameObject();
    return nullptr;
  }
  static void Teleport(railroad::Locomotive* loco, float metres) {
    loco->splineFollower()->distance = metres;
    loco->splineFollower()->Restart();
  }
  static bool Failed() {
    if (!GameOverManager::instance) return false;
    for (const auto& s : GameOverManager::instance->shown())
      if (!s.status) return true;
    return false;
  }
  // The first shipped preset that keeps the traffic off.
  static std::string TrafficOffPreset() {
    for (const auto& name : WeatherPresetNames())
      if (auto p = LoadShippedWeatherPreset(name, nullptr); p && p->disableTraffic) return name;
    return {};
  }
};

TEST_F(WeatherDrive, TrafficOffPresetClearsTheSignalsItsTrainWouldHaveCleared) {
  const std::string preset = TrafficOffPreset();
  ASSERT_FALSE(preset.empty());

  // Ayodhya: the express never runs, so the home signal is clear from the start.
  Load("Ayodhya", preset);
  ASSERT_TRUE(AiTrain("Overtaking Express"));
  EXPECT_FALSE(AiTrain("Overtaking Express")->activeInHierarchy());
  auto* clear = GameObject::Find("Signals/Darshan Nagar Home Clear")->GetComponent<EnableSignal>();
  EXPECT_TRUE(clear->canGo);
  EXPECT_TRUE(GameObject::Find("Signals/Darshan Nagar Home")->GetComponent<signalcontrol>()->Green->activeSelf());
  EXPECT_EQ(XpManager::GetCurrentXP(), 0) << "nothing earned for a train that never came";
  Teleport(Player(), 3370);
  RunFor(0.5);
  EXPECT_FALSE(Failed());

  // Mumbai: the local stays off even after the player stands at Byculla; the outer is clear.
  Load("Mumbai", preset);
  ASSERT_TRUE(AiTrain("Slow Line Local"));
  Teleport(Player(), 4100);
  RunFor(1.0);
  EXPECT_FALSE(AiTrain("Slow Line Local")->activeInHierarchy());
  Teleport(Player(), 6020);
  RunFor(0.5);
  EXPECT_FALSE(Failed());
}

// One drive per preset, so that each is a test of its own that runs beside the others.
class WeatherDrivePreset : public WeatherDrive, public testing::WithParamInterface<std::string> {};

// The Ayodhya drive of assets/scripts/ayodhya-drive.txt (raise the pantograph, then throttle
// targets in km/h at the given seconds) under each shipped preset: it must end standing in the
// trip-end volume with no failed trip on the way.
TEST_P(WeatherDrivePreset, AyodhyaCanBeFinishedUnderEveryPreset) {
  struct Command {
    double at;
    float throttle;
  };
  const Command schedule[] = {{5, 28},   {97, 58},  {235, 43}, {323, 68}, {355, 97},
                              {385, 110}, {395, 78}, {443, 53}, {484, 28}, {576, 0}};
  TrainSelector::locomotiveType = LocomotiveType::Wap7;
  TrainSelector::coachType = kestovarstudio::Trains::Coach::CoachType::LHB;
  TrainSelector::eogType = kestovarstudio::Trains::Coach::EOGType::LHB_EOG;
  TrainSelector::coachLimit = 8;
  Load("Ayodhya", GetParam());
  ASSERT_FALSE(HasFatalFailure());
  eng().steppedDt = 0.04;  // two physics steps a frame: the same drive in half the frames
  Ref<railroad::Locomotive> loco = Player();
  ASSERT_TRUE(loco);
  double start = Time::UnscaledTime();
  RunFor(1.0);
  ASSERT_TRUE(EventSystem::Press("Canvas/StartUp/PantographButton"));
  bool failedOnTheWay = false;
  for (const auto& c : schedule) {
    RunUntil([&] { return (failedOnTheWay |= Failed()), Time::UnscaledTime() - start >= c.at - 1e-6; }, 700);
    auto* throttle = GameObject::Find("Canvas/Controls/Throttle");
    ASSERT_TRUE(throttle && throttle->activeInHierarchy()) << "at " << c.at << " s";
    throttle->GetComponent<Slider>()->SetValue(c.throttle);
  }
  RunUntil([&] { return (failedOnTheWay |= Failed()), Time::UnscaledTime() - start >= 610 - 1e-6; }, 700);

  EXPECT_FALSE(failedOnTheWay);
  ASSERT_TRUE(loco);
  EXPECT_EQ(loco->speed, 0.0f);
  auto* tripEnd = GameObject::Find("TripEnd");
  ASSERT_TRUE(tripEnd);
  EXPECT_TRUE(tripEnd->GetComponent<BoxCollider>()->bounds().Contains(loco->transform()->position()))
      << "stopped at " << loco->splineFollower()->distance << " m";
}
INSTANTIATE_TEST_SUITE_P(Presets, WeatherDrivePreset, testing::ValuesIn(WeatherPresetNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
