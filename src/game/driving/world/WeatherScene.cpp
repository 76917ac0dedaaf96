/*
 * Small independent components that act on the sky, sounds and materials of a running scene. The
 * weather panel responds to UI calls, thunder runs on a repeating timer, and the two texture
 * scrollers advance each frame by elapsed time, so their speed does not depend on the frame rate.
 */
#include "game/driving/world/WeatherScene.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "kits/sky/Sky.h"

using namespace engine;

void TODWeatherManager::onWeatherPannelEnable() {
  if (controls) controls->SetActive(false);
  gameObject()->SetActive(true);
  if (timer && sky::Sky::Instance) timer->SetValue(sky::Sky::Instance->Hour);
}

void TODWeatherManager::changeTime() {
  if (timer && sky::Sky::Instance) sky::Sky::Instance->SetHour(timer->value());
}

void TODWeatherManager::VolumetricLighting() {
  if (!volumetricLighting) {
    Debug::LogWarning("VolumetricLighting toggle reference missing.");
    return;
  }
  if (rays.empty()) {
    Debug::LogWarning(Str("No light rays assigned on ", gameObject()->name, "."));
    return;
  }
  bool on = volumetricLighting->isOn();
  for (size_t i = 0; i < rays.size(); ++i) {
    if (!rays[i]) {
      // A null entry is reported and skipped, so the remaining rays still follow the toggle.
      Debug::LogWarning(Str("rays[", i, "] is null on ", gameObject()->name));
      continue;
    }
    rays[i]->SetEnabled(on);
  }
}

void ThunderSFX::Start() {
  // With the default times, tries come at 5, 20 and 35 seconds; a try made while a clip is still
  // playing is dropped, not postponed.
  InvokeRepeating([this] { PlayThunderSound(); }, initialTime, repeatTime);
}

void ThunderSFX::PlayThunderSound() {
  if (!source || source->isPlaying()) return;
  // With no list, the source plays whatever clip it already holds.
  if (thunderSounds.empty()) {
    source->Play();
    return;
  }
  const int count = static_cast<int>(thunderSounds.size());
  int index = 0;
  // Redrawing until the index changes would never end with a single clip, so that case keeps index
  // 0. The initial lastIndex of -1 matches no clip, leaving the first draw free.
  if (count > 1) {
    index = Random::Range(0, count);
    while (index == lastIndex) index = Random::Range(0, count);
  }
  lastIndex = index;
  source->clip = thunderSounds[static_cast<size_t>(index)];
  source->Play();
}

void NightManager::Start() { ToggleLights(); }

void NightManager::ToggleLights() {
  for (const auto& m : Lights)
    if (m) m->EnableKeyword("_EMISSION");
}

void Animationtexture::LateUpdate() {
  // The offset advances even while the renderer is disabled. It is written to the shared material,
  // so other objects using that material scroll too.
  uvOffset = uvOffset + Animationspeed * Time::DeltaTime();
  auto* r = GetComponent<Renderer>();
  if (r && r->enabled())
    if (auto m = r->sharedMaterial()) m->SetTextureOffset("_MainTex", uvOffset);
}

void UVAnimator::Start() {
  auto* r = GetComponent<Renderer>();
  if (!r || !r->sharedMaterial()) return;
  // Its own copy, so scrolling one object leaves the others that share the material alone.
  _material = Material::CreateCopy(*r->sharedMaterial());
  r->SetSharedMaterial(_material);
}

void UVAnimator::Update() {
  if (!_material || _shaderParamName.empty() || !_material->HasProperty(_shaderParamName)) return;
  // Continues from the material's current offset. The length of _direction scales the speed: (0,
  // 2) at _speed 0.1 moves 0.2 per second.
  _material->SetTextureOffset(_shaderParamName,
                              _material->GetTextureOffset(_shaderParamName) + _direction * (_speed * Time::DeltaTime()));
}
