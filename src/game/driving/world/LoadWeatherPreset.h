// Applies the weather chosen in the menu when the route scene starts: the sky's hour, light,
// contrast, ambient and clouds, the lamps of the scene and of the coaches, fog, rain and
// thunder, the station light, post-processing and whether the AI traffic train runs. Without
// a chosen preset the scene keeps its own look. The rain follows the camera the player picks.
// When destroyed it turns the coach lamps off again: their materials are shared assets that
// outlive the scene.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/ObjectFwd.h"
#include "engine/core/Ref.h"
#include "game/driving/world/Weather.h"

class AITrafficManager;
class EnableSignal;
class RailwayAiTrafficController;

namespace engine {
class Camera;
class PostProcessVolume;
class Transform;
}  // namespace engine
namespace sky {
class Sky;
class SkyClock;
}  // namespace sky
namespace rain {
class Rain;
}

class LoadWeatherPreset : public engine::Component {
 public:
  using Coach = kestovarstudio::custommode::SelectionApi::Coach;

  std::shared_ptr<WeatherPreset> currentWeatherPreset;
  std::map<WeatherType, std::function<void()>> weatherHandlers;
  std::map<Coach, std::vector<coachLightData>> coachLightsModels;

  // --- Scene data ---
  engine::Ref<sky::Sky> Tod_Sky;  // taken from the sky's instance when the scene starts
  engine::Ref<sky::SkyClock> skyClock;
  engine::Ref<rain::Rain> rainScript;
  engine::Ref<engine::GameObject> rain;           // inactive at start
  engine::Ref<engine::GameObject> thunderSounds;  // inactive at start
  engine::Ref<engine::GameObject> weatherButton;
  std::vector<NightLights> Lights;
  engine::Ref<engine::GameObject> stationLight;
  engine::Ref<engine::GameObject> trafficTrain;
  engine::Ref<engine::PostProcessVolume> postProcessVolume;
  std::vector<CoachLightsModel> _coachLightsModels;
  // What the traffic train's run stands for on the route, so that a preset keeping it off
  // still leaves the route finishable: the signals it clears are cleared at the start (no
  // banner, no points), and the release points and triggers that would switch it on leave it
  // off.
  std::vector<engine::Ref<EnableSignal>> trafficSignals;
  std::vector<engine::Ref<RailwayAiTrafficController>> trafficReleases;
  std::vector<engine::Ref<AITrafficManager>> trafficTriggers;

  std::vector<coachLightData> currentCoachLightDatas;  // lit for this drive

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;

  // The rain falls around the chosen view (see the source for the camera of each view).
  // `type` is the camera rig's view kind as a number: 0 none, 1 orbit, 2 master, 3 dynamic.
  void OnCameraSelected(int type, engine::Transform* view);
  // Where OnCameraSelected finds the cameras; the route scene wires it to the camera rig.
  struct CameraSource {
    std::function<engine::Camera*()> dynamicCamera, masterCamera, orbitCamera;
  };
  static CameraSource cameraSource;
  // Raised by the camera rig's selection; OnEnable subscribes to it.
  static engine::Event<int, engine::Transform*>& CameraSelected();

 private:
  void LoadWeather();
  void ApplyCoachLights();
  void SetLights(bool on);
  void SetCommonValues();
  void KeepTrafficOff();
  void Fog();
  void RainSetup();
  void Thunder();
  engine::Subscription cameraSelected_;
};
