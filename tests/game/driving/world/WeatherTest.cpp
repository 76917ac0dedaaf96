/*
 * Checks how a chosen weather preset changes a route scene as it loads, and how the smaller
 * weather components behave over time. A test first puts a preset into UsefulApi's static slot,
 * then loads the scene; LoadWeatherPreset applies it during the load and first frame, so the order
 * matters. The outcome is read back from the sky, the scene objects, the lamp materials and the
 * global RenderSettings. Materials belong to the fixture and the render settings are static, so
 * both carry over when one test loads several scenes. The later tests build their own scenes for
 * the time panel, thunder timer, night lamps and texture scrollers.
 */
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/AudioClip.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/core/ui/UsefulApi.h"
#include "game/driving/world/LoadWeatherPreset.h"
#include "game/driving/world/WeatherScene.h"
#include "kits/rain/Rain.h"
#include "kits/sky/Sky.h"

using namespace engine;
using kestovarstudio::Utils::UsefullAPI::UsefulApi;

namespace {

// Lit needs both the keyword and the exact emission colour; exact comparison works because the
// colour is expected to be copied, not computed.
bool Lit(const std::shared_ptr<Material>& m, Color c) {
  Color e = m->GetColor("_EmissionColor");
  return m->IsKeywordEnabled("_EMISSION") && e.r == c.r && e.g == c.g && e.b == c.b && e.a == c.a;
}
// A lamp that a weather has switched off: the keyword is off and opaque black has been written.
// This differs from Untouched, where no emission colour was ever set.
bool Unlit(const std::shared_ptr<Material>& m) {
  Color e = m->GetColor("_EmissionColor");
  return !m->IsKeywordEnabled("_EMISSION") && e.r == 0 && e.g == 0 && e.b == 0 && e.a == 1;
}
bool Untouched(const std::shared_ptr<Material>& m) { return !m->IsKeywordEnabled("_EMISSION") && !m->HasColor("_EmissionColor"); }

// The same colour at both ends, so the gradient gives it at any time between them.
sky::ColorGradient Flat(Color c) { return {{{0, c}, {1, c}}}; }

class Weather : public testing_support::EngineTest {
 protected:
  // A route scene's weather objects; the lamps start dark and untouched.
  // `withBloom`: the post-processing profile has a bloom setting.
  void Load(bool withSky = true, bool withBloom = true) {
    SceneManager::AddToBuild("Boot", [] {});
    SceneManager::AddToBuild("Route", [this, withSky, withBloom] {
      if (withSky) {
        skyObj = GameObject::Create("Sky")->AddComponent<sky::Sky>();
        clock = skyObj->gameObject()->AddComponent<sky::SkyClock>();
        // Starts running, so a preset with ProgressiveTime false has something to stop.
        clock->ProgressTime = true;
      }
      auto* go = GameObject::Create("Weather");
      weather = go->AddComponent<LoadWeatherPreset>();
      weather->skyClock = clock;
      rainObj = GameObject::Create("Rain");
      // Rain, thunder, button and station light start inactive and the traffic starts active, so a
      // changed state can only come from the weather.
      rainObj->SetActive(false);
      weather->rainScript = rainObj->AddComponent<rain::Rain>();
      weather->rain = rainObj;
      thunder = GameObject::Create("Thunder");
      thunder->SetActive(false);
      weather->thunderSounds = thunder;
      button = GameObject::Create("WeatherButton");
      button->SetActive(false);
      weather->weatherButton = button;
      weather->Lights = {{sceneLamp, sceneColour}};
      station = GameObject::Create("StationLight");
      station->SetActive(false);
      weather->stationLight = station;
      traffic = GameObject::Create("Traffic");
      weather->trafficTrain = traffic;
      volume = GameObject::Create("PostFx")->AddComponent<PostProcessVolume>();
      volume->profile = std::make_shared<PostProcessProfile>();
      if (withBloom) volume->profile->bloom = std::make_shared<Bloom>();
      weather->postProcessVolume = volume;
      // One coach entry with two lamps, the second without a material. The null must be stepped
      // over when lighting, yet it still counts among the current coach lights.
      weather->_coachLightsModels = {{{}, {{coachLamp, coachColour}, {nullptr, coachColour}}}};
    });
    SceneManager::LoadScene("Route");
    Step();
  }

  // Puts the preset into the slot and returns the same object, so a test can go on changing its
  // members until it calls Load. The hour, contrast and light values are unusual ones, so a copied
  // value can be told from a default.
  std::shared_ptr<WeatherPreset> Preset(WeatherType type) {
    auto p = std::make_shared<WeatherPreset>();
    p->weatherType = type;
    p->Hour = 19.5f;
    p->Contrast = 1.4f;
    p->LightIntensity = 0.6f;
    p->ambientMultiplier = 0.3f;
    p->defaultCloudColor = Flat(Color::white());
    p->cloudyDarkColor = Flat(Color{0.2f, 0.2f, 0.25f, 1});
    UsefulApi::WeatherPreset = p;
    return p;
  }

  // Held by the fixture and not by the scene, so their emission state survives a scene change and
  // a later load sees what the previous one left.
  std::shared_ptr<Material> sceneLamp = Material::Create("Station lamp");
  std::shared_ptr<Material> coachLamp = Material::Create("Coach lamp");
  Color sceneColour{1, 0.9f, 0.6f, 1}, coachColour{1, 1, 0.8f, 1};
  // Filled by Load and pointing into the latest scene; a second Load replaces them.
  Ref<sky::Sky> skyObj;
  Ref<sky::SkyClock> clock;
  Ref<LoadWeatherPreset> weather;
  Ref<GameObject> rainObj, thunder, button, station, traffic;
  Ref<PostProcessVolume> volume;
};

// Only the lamps at the station and in the coaches, the rain, thunder and fog depend on the type
// here. Rain also turns the thunder on, while ThunderStrom lights the station lamp without rain or
// coach lamps.
TEST_F(Weather, EachWeatherSetsLampsRainThunderAndFog) {
  struct Case {
    WeatherType type;
    bool lamps, coach, rain, thunder, fog;
  } cases[] = {
      {WeatherType::Clear, false, false, false, false, false},
      {WeatherType::Cloudy, false, false, false, false, false},
      {WeatherType::Fog, false, false, false, false, true},
      {WeatherType::Rain, true, true, true, true, false},
      {WeatherType::ThunderStrom, true, false, false, true, false},
      {WeatherType::Night, true, true, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // Render settings are global, so fog from the previous case would leak into this one. Starting
    // from Exponential makes the later check for Linear prove that the fog weather set the mode.
    RenderSettings::SetFog(false);
    RenderSettings::SetFogMode(FogMode::Exponential);
    Preset(c.type);
    Load();
    EXPECT_TRUE(c.lamps ? Lit(sceneLamp, sceneColour) : Unlit(sceneLamp));
    EXPECT_TRUE(c.coach ? Lit(coachLamp, coachColour) : Unlit(coachLamp));
    EXPECT_EQ(rainObj->activeSelf(), c.rain);
    EXPECT_EQ(thunder->activeSelf(), c.thunder);
    EXPECT_EQ(RenderSettings::fog(), c.fog);
    if (c.fog) {
      EXPECT_EQ(RenderSettings::fogMode(), FogMode::Linear);
      EXPECT_FLOAT_EQ(RenderSettings::fogStartDistance(), 53.24f);
      EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance(), 300.0f);
    }
    // Two, although one of the lamps has no material.
    EXPECT_EQ(weather->currentCoachLightDatas.size(), 2u);
  }
}

TEST_F(Weather, CommonValuesGoToTheSkyTrafficStationAndPostEffects) {
  auto p = Preset(WeatherType::Cloudy);
  p->ProgressiveTime = false;
  // Chooses cloudyDarkColor over defaultCloudColor for the sky; the two gradients differ, so the
  // check below can tell which was taken.
  p->darkClouds = true;
  p->disableTraffic = true;
  p->isStationLightRequired = true;
  p->canShowWeatherButton = true;
  p->requirePostEffect = true;
  p->requireBloom = true;
  p->bloomIntensity = 0.8f;
  Load();
  EXPECT_FLOAT_EQ(skyObj->Hour, 19.5f);
  EXPECT_FLOAT_EQ(skyObj->Contrast, 1.4f);
  EXPECT_FLOAT_EQ(skyObj->LightIntensity, 0.6f);
  EXPECT_FLOAT_EQ(skyObj->AmbientMultiplier, 0.3f);
  EXPECT_TRUE(skyObj->CloudColor == p->cloudyDarkColor);
  EXPECT_FALSE(clock->ProgressTime);
  EXPECT_FALSE(traffic->activeSelf());
  EXPECT_TRUE(station->activeSelf());
  EXPECT_TRUE(button->activeSelf());
  EXPECT_TRUE(volume->enabled());
  // The preset's bloomIntensity ends up in the bloom's threshold.
  EXPECT_FLOAT_EQ(volume->profile->bloom->threshold, 0.8f);
  RunFor(2.0);
  EXPECT_FLOAT_EQ(skyObj->Hour, 19.5f);  // the clock stands still
}

// requirePostEffect switches the whole volume, and bloom is written only when both flags are set
// and the profile has a bloom setting. Otherwise the threshold keeps its default of 1.0. In the
// last row there is no bloom to read, so its 0 is never compared.
TEST_F(Weather, PostEffectSwitchesTable) {
  struct Case {
    const char* name;
    bool post, bloom, profileBloom;
    bool enabled;
    float threshold;
  } cases[] = {
      {"off even with bloom asked", false, true, true, false, 1.0f},
      {"on with bloom", true, true, true, true, 2.5f},
      {"on without bloom", true, false, true, true, 1.0f},
      {"profile without bloom", true, true, false, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = Preset(WeatherType::Clear);
    p->requirePostEffect = c.post;
    p->requireBloom = c.bloom;
    p->bloomIntensity = 2.5f;
    Load(true, c.profileBloom);
    EXPECT_EQ(volume->enabled(), c.enabled);
    if (c.profileBloom) {
      EXPECT_FLOAT_EQ(volume->profile->bloom->threshold, c.threshold);
    }
  }
}

// Relies on the slot being empty. Unlike clear weather, which writes black to the lamps, having no
// preset must leave the materials without any emission colour.
TEST_F(Weather, WithoutPresetTheSceneKeepsItsLook) {
  RenderSettings::SetFog(false);
  Load();
  EXPECT_TRUE(Untouched(sceneLamp));
  EXPECT_TRUE(Untouched(coachLamp));
  EXPECT_FALSE(rainObj->activeSelf());
  EXPECT_FALSE(thunder->activeSelf());
  EXPECT_FALSE(button->activeSelf());
  EXPECT_TRUE(traffic->activeSelf());
  EXPECT_NEAR(skyObj->Hour, 12.0f, 0.01f);  // its own hour (its clock runs on)
  EXPECT_TRUE(weather->currentCoachLightDatas.empty());
  EXPECT_FALSE(RenderSettings::fog());
}

// The parts that depend on the weather type run without a sky, while the block of common values is
// skipped as a whole.
TEST_F(Weather, WithoutSkyTheCompletionStillRuns) {
  auto p = Preset(WeatherType::Rain);
  p->disableTraffic = true;
  Load(false, true);
  EXPECT_TRUE(rainObj->activeSelf());
  EXPECT_TRUE(thunder->activeSelf());
  EXPECT_TRUE(Lit(sceneLamp, sceneColour));
  EXPECT_TRUE(traffic->activeSelf());  // a common value: skipped with the sky
}

// The coach material outlives the scene, so the component has to darken it on the way out or the
// lamp would stay lit in the next scene. It is checked lit first, so the darkness can be put down
// to the scene change.
TEST_F(Weather, CoachLampsGoDarkWhenTheSceneEnds) {
  Preset(WeatherType::Night);
  Load();
  ASSERT_TRUE(Lit(coachLamp, coachColour));
  SceneManager::LoadScene("Boot");
  Step(2);
  EXPECT_TRUE(Unlit(coachLamp));
}

TEST_F(Weather, RainFallsAroundTheChosenCamera) {
  auto camObj = [](const char* n) { return GameObject::Create(n)->AddComponent<Camera>(); };
  Ref<Camera> dynamic, master, orbit;
  // Reloads the scene with or without a preset, then creates three fresh cameras in it. The
  // sources capture the camera variables by reference, so they return the cameras of the latest
  // run.
  auto run = [&](bool withPreset, WeatherType type) {
    if (withPreset)
      Preset(type);
    else
      UsefulApi::WeatherPreset.reset();
    Load();
    dynamic = camObj("Dynamic");
    master = camObj("Master");
    orbit = camObj("Orbit");
    // The order here is dynamic, master, orbit, the reverse of the event's numbers, where 1 is
    // orbit and 3 is dynamic.
    LoadWeatherPreset::cameraSource = {[&] { return dynamic.get(); }, [&] { return master.get(); },
                                       [&] { return orbit.get(); }};
  };
  struct Case {
    const char* name;
    bool preset;
    WeatherType type;
    int view;  // 0 none, 1 orbit, 2 master, 3 dynamic
    int expected;  // 0 unchanged (empty), 1 orbit, 2 master, 3 dynamic
  } cases[] = {
      {"rain, dynamic", true, WeatherType::Rain, 3, 3},
      {"rain, master", true, WeatherType::Rain, 2, 2},
      {"rain, orbit", true, WeatherType::Rain, 1, 1},
      {"rain, none", true, WeatherType::Rain, 0, 0},
      {"no preset follows too", false, WeatherType::Clear, 2, 2},
      {"clear weather keeps it", true, WeatherType::Clear, 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    run(c.preset, c.type);
    LoadWeatherPreset::CameraSelected().Invoke(c.view, nullptr);
    Camera* want = c.expected == 3 ? dynamic.get() : c.expected == 2 ? master.get() : c.expected == 1 ? orbit.get() : nullptr;
    EXPECT_EQ(weather->rainScript->camera.get(), want);
  }
  // Disabled, it no longer listens.
  weather->SetEnabled(false);
  LoadWeatherPreset::CameraSelected().Invoke(3, nullptr);
  EXPECT_NE(weather->rainScript->camera.get(), dynamic.get());
}

// --- The smaller pieces ---

class WeatherPieces : public Weather {};

TEST_F(WeatherPieces, PanelScrubsTheHourAndSwitchesRays) {
  Ref<TODWeatherManager> panel;
  Ref<Slider> slider;
  Ref<Toggle> toggle;
  Ref<GameObject> controls;
  Ref<sky::LightRays> a, b;
  SceneManager::AddToBuild("Boot", [] {});
  SceneManager::AddToBuild("Route", [&] {
    GameObject::Create("Sky")->AddComponent<sky::Sky>()->Hour = 7.5f;
    controls = GameObject::Create("Controls");
    auto* go = GameObject::Create("WeatherPanel");
    // Starts hidden, so opening the panel must show it, hide the driving controls and move the
    // slider to the sky's current hour.
    go->SetActive(false);
    panel = go->AddComponent<TODWeatherManager>();
    slider = GameObject::Create("Hour", go->transform())->AddComponent<Slider>();
    // The test uses hours such as 7.5 and 21, so the slider must span the whole day.
    slider->SetMaxValue(24);
    toggle = GameObject::Create("Rays", go->transform())->AddComponent<Toggle>();
    panel->timer = slider;
    panel->volumetricLighting = toggle;
    panel->controls = controls;
    a = GameObject::Create("RaysA")->AddComponent<sky::LightRays>();
    b = GameObject::Create("RaysB")->AddComponent<sky::LightRays>();
    // The null sits between two real entries: it must be warned about by index, and the one after
    // it must still be switched.
    panel->rays = {a, nullptr, b};
  });
  SceneManager::LoadScene("Route");
  Step();
  panel->onWeatherPannelEnable();
  EXPECT_FALSE(controls->activeSelf());
  EXPECT_TRUE(panel->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(slider->value(), 7.5f);
  slider->SetValue(21);
  panel->changeTime();
  EXPECT_FLOAT_EQ(sky::Sky::Instance->Hour, 21.0f);

  // Moves the toggle without its callback, so the direct call to VolumetricLighting is what
  // changes the rays.
  toggle->SetIsOnWithoutNotify(false);
  panel->VolumetricLighting();
  EXPECT_FALSE(a->enabled());
  EXPECT_FALSE(b->enabled());
  EXPECT_TRUE(log_->Contains(LogLevel::Warning, "rays[1] is null on WeatherPanel"));
  toggle->SetIsOnWithoutNotify(true);
  panel->VolumetricLighting();
  EXPECT_TRUE(a->enabled() && b->enabled());

  // The earlier warning also names WeatherPanel; without clearing the log, the next check would
  // pass on that old line.
  log_->Clear();
  panel->rays.clear();
  panel->VolumetricLighting();
  EXPECT_TRUE(log_->Contains(LogLevel::Warning, "WeatherPanel"));
  panel->volumetricLighting.reset();
  panel->VolumetricLighting();
  EXPECT_TRUE(log_->Contains(LogLevel::Warning, "VolumetricLighting toggle reference missing."));
}

// Each clip lasts 1 s, the first is due at 2 s and the rest every 3 s. Sampling at about 2.1, 5.1,
// 8.1 s and so on lands just after a start, while the clip is still sounding. With one clip it
// must repeat; with more, each must differ from the one before.
TEST_F(WeatherPieces, ThunderPlaysOnItsTimerAndNeverTheSameClipTwice) {
  auto clip = [](const char* n) { return AudioClip::Create(n, 8000, 1, 8000); };  // 1 s
  struct Case {
    int clips;
  } cases[] = {{1}, {2}, {3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clips);
    Ref<ThunderSFX> sfx;
    SceneManager::AddToBuild("Boot", [] {});
    SceneManager::AddToBuild("Route", [&] {
      auto* go = GameObject::Create("Thunder");
      sfx = go->AddComponent<ThunderSFX>();
      // The clips share a name but are separate objects, and the test compares pointers.
      for (int i = 0; i < c.clips; ++i) sfx->thunderSounds.push_back(clip("T"));
      sfx->source = go->AddComponent<AudioSource>();
      // Keeps the source silent until the timer starts it.
      sfx->source->playOnAwake = false;
      sfx->initialTime = 2;
      sfx->repeatTime = 3;
    });
    SceneManager::LoadScene("Route");
    Step();
    RunFor(1.9);
    EXPECT_FALSE(sfx->source->isPlaying());
    RunFor(0.2);
    ASSERT_TRUE(sfx->source->isPlaying());
    auto last = sfx->source->clip;
    for (int i = 0; i < 8; ++i) {
      RunFor(3.0);
      ASSERT_TRUE(sfx->source->isPlaying());
      if (c.clips > 1) {
        EXPECT_NE(sfx->source->clip, last);
      } else {
        EXPECT_EQ(sfx->source->clip, last);
      }
      last = sfx->source->clip;
    }
    // Still playing: the next try does nothing.
    auto longClip = AudioClip::Create("Long", 80000, 1, 8000);
    // 80000 samples at 8000 per second last 10 s, so this clip is still playing when the timer
    // fires within the next 3 s. That try must change neither the clip nor lastIndex.
    sfx->source->clip = longClip;
    sfx->source->Play();
    int before = sfx->lastIndex;
    RunFor(3.0);
    EXPECT_EQ(sfx->source->clip, longClip);
    EXPECT_EQ(sfx->lastIndex, before);
  }
}

TEST_F(WeatherPieces, NightManagerAndScrollers) {
  auto lampA = Material::Create("A"), lampB = Material::Create("B");
  auto water = Material::Create("Water");
  water->SetMainTexture(nullptr);
  auto belt = Material::Create("Belt");
  belt->SetColor("_FlowTex", Color::white());  // the property to scroll
  Ref<Renderer> waterR, beltR, otherR;
  SceneManager::AddToBuild("Boot", [] {});
  SceneManager::AddToBuild("Route", [&] {
    // The null in the middle must not stop the lamp after it from being lit.
    GameObject::Create("Night")->AddComponent<NightManager>()->Lights = {lampA, nullptr, lampB};
    auto* w = GameObject::Create("Water");
    waterR = w->AddComponent<MeshRenderer>();
    waterR->sharedMaterials = {water};
    w->AddComponent<Animationtexture>();
    auto* b = GameObject::Create("Belt");
    beltR = b->AddComponent<MeshRenderer>();
    beltR->sharedMaterials = {belt};
    auto* uv = b->AddComponent<UVAnimator>();
    uv->_speed = 2;
    uv->_direction = {0, 1};
    uv->_shaderParamName = "_FlowTex";
    auto* o = GameObject::Create("Other belt");
    otherR = o->AddComponent<MeshRenderer>();
    otherR->sharedMaterials = {belt};
    o->AddComponent<UVAnimator>();  // no property named: nothing scrolls
  });
  SceneManager::LoadScene("Route");
  Step();
  EXPECT_TRUE(lampA->IsKeywordEnabled("_EMISSION") && lampB->IsKeywordEnabled("_EMISSION"));
  // NightManager turns on the keyword alone and leaves the emission colour unset.
  EXPECT_FALSE(lampA->HasColor("_EmissionColor"));

  RunFor(1.0);
  Vector2 w = water->GetTextureOffset("_MainTex");
  // The water moves by -0.5 per second. One frame of 0.02 s from Step and then 1.0 s make 1.02 s,
  // so the offset is about -0.51.
  EXPECT_NEAR(w.x, -0.5f * 1.02f, 0.03f);  // every frame since the scene started
  EXPECT_FLOAT_EQ(w.y, 0.0f);
  waterR->SetEnabled(false);
  RunFor(1.0);
  EXPECT_FLOAT_EQ(water->GetTextureOffset("_MainTex").x, w.x);  // the offset waits while hidden
  waterR->SetEnabled(true);
  Step();
  // The hidden second and this frame add another 1.02 s, so the offset jumps by a further -0.51 at
  // once, as if it had never paused.
  EXPECT_NEAR(water->GetTextureOffset("_MainTex").x, w.x - 0.5f * 1.02f, 0.01f);  // but kept counting

  ASSERT_NE(beltR->sharedMaterial(), belt);  // its own copy
  // Speed 2 along (0, 1) over both 1 s runs and two single frames gives 2 * 2.04 = 4.08.
  EXPECT_NEAR(beltR->sharedMaterial()->GetTextureOffset("_FlowTex").y, 2.0f * 2.04f, 0.03f);  // 2.04 s of frames
  // The original belt material stays at 0; had the animator scrolled it in place, the other belt,
  // which was given the same material, would move too.
  EXPECT_FLOAT_EQ(belt->GetTextureOffset("_FlowTex").y, 0.0f);
  EXPECT_FLOAT_EQ(otherR->sharedMaterial()->GetTextureOffset("_FlowTex").y, 0.0f);
}

}  // namespace
