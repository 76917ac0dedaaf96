// The small pieces that complete a route scene's look:
//   TODWeatherManager  the HUD's weather panel: scrubs the sky's hour, switches light rays
//   ThunderSFX         thunder at random on a repeating timer
//   NightManager       switches emission on for a list of lamp materials
//   Animationtexture   scrolls its renderer's main texture after every frame
//   UVAnimator         scrolls a named texture of its own material instance
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectFwd.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
class AudioSource;
class Material;
class Slider;
class Toggle;
}  // namespace engine
namespace sky {
class LightRays;
}

class TODWeatherManager : public engine::Component {
 public:
  engine::Ref<engine::Slider> timer;  // the hour, 0..24
  engine::Ref<engine::Toggle> volumetricLighting;
  engine::Ref<engine::GameObject> controls;  // the driving controls, hidden while the panel shows
  std::vector<engine::Ref<sky::LightRays>> rays;

  // The weather button: hides the controls, shows the panel, puts the slider at the hour.
  void onWeatherPannelEnable();
  // The slider: the sky's hour follows it.
  void changeTime();
  // The toggle: every ray component on or off.
  void VolumetricLighting();
};

class ThunderSFX : public engine::Component {
 public:
  std::vector<std::shared_ptr<engine::AudioClip>> thunderSounds;
  engine::Ref<engine::AudioSource> source;
  float initialTime = 5.0f;  // seconds to the first thunder
  float repeatTime = 15.0f;  // seconds between tries
  int lastIndex = -1;

  // Plays a thunder clip other than the last one, unless one is still playing.
  void PlayThunderSound();

  void Start() override;
};

class NightManager : public engine::Component {
 public:
  std::vector<std::shared_ptr<engine::Material>> Lights;

  // Enables "_EMISSION" on every material (nothing is switched off).
  void ToggleLights();

  void Start() override;
};

class Animationtexture : public engine::Component {
 public:
  engine::Vector2 Animationspeed{-0.5f, 0.0f};  // texture widths per second
  engine::Vector2 uvOffset{};

  void LateUpdate() override;
};

class UVAnimator : public engine::Component {
 public:
  float _speed = 0;
  engine::Vector2 _uvStart{};  // not read
  engine::Vector2 _direction{};
  std::string _shaderParamName;  // the texture property to scroll; empty: nothing scrolls
  std::shared_ptr<engine::Material> _material;  // this renderer's own copy, made at start

  void Start() override;
  void Update() override;
};
