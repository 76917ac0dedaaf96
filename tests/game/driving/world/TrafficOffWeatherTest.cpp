// A weather that keeps the AI train off the line must not leave the player facing a signal
// that only that train could clear, nor let a release point bring it back.
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "game/core/ui/UsefulApi.h"
#include "game/driving/world/AiTraffic.h"
#include "game/driving/world/LoadWeatherPreset.h"
#include "game/driving/world/Signals.h"
#include "kits/sky/Sky.h"

using namespace engine;
using kestovarstudio::Utils::UsefullAPI::UsefulApi;
using world_test::WorldTest;

namespace {

class TrafficOffWeather : public WorldTest {
 protected:
  ~TrafficOffWeather() override { UsefulApi::WeatherPreset.reset(); }

  // The AI train, the signal it clears (checker at 900 m), a release point at 1200 m and a
  // trigger at 1400 m that would both switch it on, and a trigger for another train.
  void LoadEpisode(bool disableTraffic) {
    auto preset = std::make_shared<WeatherPreset>();
    preset->weatherType = WeatherType::Fog;
    preset->disableTraffic = disableTraffic;
    UsefulApi::WeatherPreset = preset;
    Load([this] {
      aiTrain = Vehicle("AI train", "Traffic");
      other = GameObject::Create("Other train");
      other->SetActive(false);
      signal = Volume<signalcontrol>("Signal", 800);
      red = GameObject::Create("Red", signal->transform());
      green = GameObject::Create("Green", signal->transform());
      green->SetActive(false);
      signal->Red = red;
      signal->Green = green;
      enable = Volume<EnableSignal>("Enable", 1700);
      enable->signalcontrol = signal;
      Volume<SignalChecker>("Checker", 900)->enableSignal = enable;
      release = Volume<RailwayAiTrafficController>("Release", 1200);
      release->ActivateAiTrain = aiTrain;
      trigger = Volume<AITrafficManager>("Trigger", 1400);
      trigger->target = aiTrain;
      trigger->enableTarget = true;
      trigger->targetTag = "Loco";
      otherTrigger = Volume<AITrafficManager>("Other trigger", 1400);
      otherTrigger->target = other;
      otherTrigger->enableTarget = true;
      otherTrigger->targetTag = "Loco";

      GameObject::Create("Sky")->AddComponent<sky::Sky>();  // the weather's values need one
      auto* weather = GameObject::Create("Weather")->AddComponent<LoadWeatherPreset>();
      weather->trafficTrain = aiTrain;
      weather->trafficSignals = {enable};
      weather->trafficReleases = {release};
      weather->trafficTriggers = {trigger};
    });
  }

  Ref<GameObject> aiTrain, other, red, green;
  Ref<signalcontrol> signal;
  Ref<EnableSignal> enable;
  Ref<RailwayAiTrafficController> release;
  Ref<AITrafficManager> trigger, otherTrigger;
};

TEST_F(TrafficOffWeather, SignalIsClearAndTheTrainStaysOffForTheWholeDrive) {
  LoadEpisode(true);
  EXPECT_FALSE(aiTrain->activeSelf());
  EXPECT_TRUE(enable->canGo);
  EXPECT_TRUE(green->activeSelf());
  EXPECT_FALSE(red->activeSelf());
  // Cleared by the weather, not earned: no banner, no points.
  EXPECT_EQ(banner(), nullptr);
  EXPECT_EQ(XpManager::GetCurrentXP(), 0);

  loco()->speed = 40;
  MoveLocoTo(900);  // past the checker
  EXPECT_TRUE(TripEnds().empty());
  loco()->speed = 0;
  MoveLocoTo(1200);  // standing in the release point
  RunFor(1.0);
  MoveLocoTo(1400);  // through the trigger
  EXPECT_FALSE(aiTrain->activeSelf());
  EXPECT_TRUE(other->activeSelf()) << "a trigger for another train still works";
}

TEST_F(TrafficOffWeather, RunningTrafficLeavesTheEpisodeAsBuilt) {
  LoadEpisode(false);
  EXPECT_TRUE(aiTrain->activeSelf());
  EXPECT_FALSE(enable->canGo);
  EXPECT_TRUE(red->activeSelf());
  EXPECT_FALSE(release->activated);
  EXPECT_TRUE(trigger->enableTarget);
  loco()->speed = 40;
  MoveLocoTo(900);
  ASSERT_EQ(TripEnds().size(), 1u);
  EXPECT_EQ(TripEnds()[0].heading, "Trip Failed");
}

}  // namespace
