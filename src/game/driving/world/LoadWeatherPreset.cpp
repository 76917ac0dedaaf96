/*
 * Turns the chosen weather preset into scene state in one pass at Start. A table keyed by weather
 * type picks a handler; each handler sets the scene lamps first, then the values common to all
 * weathers, then extras of its own such as fog or rain, and the coach lamps follow last. Camera
 * selections arrive separately through a static event and may come before that pass. The event and
 * the camera functions are static, so every instance shares them and they outlive each one.
 */
#include "game/driving/world/LoadWeatherPreset.h"

#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderSettings.h"
#include "game/core/ui/UsefulApi.h"
#include "game/driving/world/AiTraffic.h"
#include "game/driving/world/Signals.h"
#include "kits/rain/Rain.h"
#include "kits/sky/Sky.h"

using namespace engine;
using kestovarstudio::Utils::UsefullAPI::UsefulApi;

namespace {

const Color kUnlit{0, 0, 0, 1};

// Sets keyword and colour together, as Unlight does, so the two undo each other whatever state a
// shared material was left in. A null material is skipped.
void LightUp(const std::shared_ptr<Material>& m, Color c) {
  if (!m) return;
  m->EnableKeyword("_EMISSION");
  m->SetColor("_EmissionColor", c);
}

void Unlight(const std::shared_ptr<Material>& m) {
  if (!m) return;
  m->DisableKeyword("_EMISSION");
  m->SetColor("_EmissionColor", kUnlit);
}

void SetActive(const Ref<GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

}  // namespace

LoadWeatherPreset::CameraSource LoadWeatherPreset::cameraSource;

namespace {
// Both are static and would otherwise carry old camera functions and subscribers across a reset.
engine::StaticReset staticReset("LoadWeatherPreset", [] {
  LoadWeatherPreset::cameraSource = {};
  LoadWeatherPreset::CameraSelected().Clear();
});
}  // namespace

// The event is built on the first call, so code in another source can use it even during static
// initialisation.
Event<int, Transform*>& LoadWeatherPreset::CameraSelected() {
  static Event<int, Transform*> e;
  return e;
}

void LoadWeatherPreset::OnEnable() {
  // The callback captures this, so the subscription must end in OnDisable, before the component
  // goes away.
  cameraSelected_ = CameraSelected().Subscribe([this](int type, Transform* view) { OnCameraSelected(type, view); });
}

void LoadWeatherPreset::OnDisable() { cameraSelected_.Reset(); }

void LoadWeatherPreset::Start() {
  // A coach listed twice keeps the lamps of its last entry.
  for (const auto& model : _coachLightsModels) coachLightsModels[model.coach] = model.coachLight;
  weatherHandlers = {
      {WeatherType::Clear, [this] { SetLights(false); SetCommonValues(); }},
      {WeatherType::Cloudy, [this] { SetLights(false); SetCommonValues(); }},
      {WeatherType::Fog, [this] { SetLights(false); SetCommonValues(); Fog(); }},
      {WeatherType::Rain, [this] { SetLights(true); SetCommonValues(); RainSetup(); }},
      {WeatherType::ThunderStrom, [this] { SetLights(true); SetCommonValues(); Thunder(); }},
      {WeatherType::Night, [this] { SetLights(true); SetCommonValues(); }},
  };
  // LoadWeather searches both the handler table and the coach map, so they must be filled first.
  LoadWeather();
}

// With no preset chosen, only the sky reference is taken. A weather type that has no handler still
// reaches the coach lamps.
void LoadWeatherPreset::LoadWeather() {
  Tod_Sky = sky::Sky::Instance;
  if (!UsefulApi::WeatherPreset) return;
  currentWeatherPreset = UsefulApi::WeatherPreset;
  if (currentWeatherPreset->canShowWeatherButton) SetActive(weatherButton, true);
  auto handler = weatherHandlers.find(currentWeatherPreset->weatherType);
  if (handler != weatherHandlers.end() && handler->second) handler->second();
  ApplyCoachLights();
}

void LoadWeatherPreset::ApplyCoachLights() {
  auto it = coachLightsModels.find(UsefulApi::coach);
  if (it == coachLightsModels.end() || it->second.empty()) return;
  // Kept so that OnDestroy puts out exactly these lamps; it stays empty when the chosen coach has
  // none listed.
  currentCoachLightDatas = it->second;
  WeatherType w = currentWeatherPreset->weatherType;
  bool lit = w == WeatherType::Night || w == WeatherType::Rain;
  for (const auto& lamp : currentCoachLightDatas) {
    if (lit)
      LightUp(lamp.coachLight, lamp.lightColor);
    else
      Unlight(lamp.coachLight);
  }
}

void LoadWeatherPreset::SetLights(bool on) {
  for (const auto& lamp : Lights) {
    if (on)
      LightUp(lamp.light, lamp.lightColor);
    else
      Unlight(lamp.light);
  }
}

// Needs both the sky and a preset: if either is missing, the traffic, station light and
// post-processing steps are skipped too.
void LoadWeatherPreset::SetCommonValues() {
  const WeatherPreset* p = currentWeatherPreset.get();
  if (!Tod_Sky || !p) return;
  Tod_Sky->Contrast = p->Contrast;
  Tod_Sky->LightIntensity = p->LightIntensity;
  Tod_Sky->SetHour(p->Hour);
  if (skyClock) skyClock->ProgressTime = p->ProgressiveTime;
  Tod_Sky->CloudColor = p->darkClouds ? p->cloudyDarkColor : p->defaultCloudColor;
  Tod_Sky->AmbientMultiplier = p->ambientMultiplier;

  if (p->disableTraffic && trafficTrain) KeepTrafficOff();
  if (p->isStationLightRequired && stationLight) stationLight->SetActive(true);
  if (!postProcessVolume) return;
  if (p->requirePostEffect) {
    postProcessVolume->SetEnabled(true);
    // The preset's bloom value sets the bloom threshold, as the presets were tuned for.
    if (p->requireBloom && postProcessVolume->profile && postProcessVolume->profile->bloom)
      postProcessVolume->profile->bloom->threshold = p->bloomIntensity;
  } else {
    postProcessVolume->SetEnabled(false);
  }
}

// Uses trafficTrain without a test, so the caller must have checked it.
void LoadWeatherPreset::KeepTrafficOff() {
  trafficTrain->SetActive(false);
  // Without this the route could not be finished: its signal would wait at red for a train
  // that never comes, and running it fails the trip.
  for (const auto& s : trafficSignals)
    if (s) s->ClearWithoutTraffic();
  for (const auto& r : trafficReleases)
    if (r) r->activated = true;
  for (const auto& t : trafficTriggers)
    if (t) t->enableTarget = false;
}

// Linear fog thickens evenly between the two distances: none up to 53.24, half at 176.62, full
// from 300 on.
void LoadWeatherPreset::Fog() {
  RenderSettings::SetFog(true);
  RenderSettings::SetFogMode(FogMode::Linear);
  RenderSettings::SetFogStartDistance(53.24f);
  RenderSettings::SetFogEndDistance(300.0f);
}

void LoadWeatherPreset::RainSetup() {
  SetActive(rain, true);
  SetActive(thunderSounds, true);
}

void LoadWeatherPreset::Thunder() { SetActive(thunderSounds, true); }

void LoadWeatherPreset::OnCameraSelected(int type, Transform*) {
  // Only a chosen weather other than rain leaves the rain where it is.
  // (A selection may come before this scene's Start: the menu's choice counts then.)
  const auto& preset = currentWeatherPreset ? currentWeatherPreset : UsefulApi::WeatherPreset;
  if (preset && preset->weatherType != WeatherType::Rain) return;
  if (!rainScript) return;
  const std::function<Camera*()>* source = nullptr;
  switch (type) {
    case 3: source = &cameraSource.dynamicCamera; break;  // the trackside camera's
    case 2: source = &cameraSource.masterCamera; break;
    case 1: source = &cameraSource.orbitCamera; break;    // the first camera below the orbit camera
    default: return;
  }
  // Calling an empty function would throw, hence the test. The camera it returns is passed on as
  // it is, null included.
  if (*source) rainScript->SetCamera((*source)());
}

void LoadWeatherPreset::OnDestroy() {
  for (const auto& lamp : currentCoachLightDatas) Unlight(lamp.coachLight);
}
