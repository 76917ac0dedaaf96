/*
 * Plays background music and sound effects through two sources, with one manager kept across scene
 * loads. Awake claims the shared instance and applies the saved volumes, OnEnable subscribes to
 * the settings events so later changes reach the same Adjust methods, and Start begins the music.
 */
#include "game/core/audio/AudioManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/StaticReset.h"
#include "game/flow/settings/SettingsController.h"

using namespace engine;

engine::Ref<AudioManager> AudioManager::instance;

namespace {
engine::StaticReset staticReset("AudioManager", [] { AudioManager::instance.reset(); });
}  // namespace

void AudioManager::Awake() {
  if (!instance) {
    instance = this;
    DontDestroyOnLoad(gameObject());
  } else if (instance.get() != this) {
    // The boot scene was loaded again: the running manager keeps playing.
    Destroy(gameObject());
  }
  Init();
}

void AudioManager::OnEnable() {
  // The callbacks capture this, so both subscriptions are reset on disable and again on destroy.
  onBackgroundSfxChange_ = SettingsController::OnBackgroundSfxChange.Subscribe([this](float v) { AdjustBackgroundMusic(v); });
  onSfxChange_ = SettingsController::OnSFXChange.Subscribe([this](float v) { AdjustSFX(v); });
}

void AudioManager::OnDisable() {
  onBackgroundSfxChange_.Reset();
  onSfxChange_.Reset();
}

void AudioManager::Start() { PlayBackgroundMusic(); }

void AudioManager::OnDestroy() {
  onBackgroundSfxChange_.Reset();
  onSfxChange_.Reset();
  // A duplicate being destroyed must not clear the reference to the running manager.
  if (instance.get() == this) instance.reset();
}

void AudioManager::Init() {
  // With nothing saved, music starts at 0.3 and effects at full volume.
  AdjustBackgroundMusic(PlayerPrefs::GetFloat("BackgroundSfx", 0.3f));
  AdjustSFX(PlayerPrefs::GetFloat("SFX", 1.0f));
}

void AudioManager::PlayBackgroundMusic() {
  if (!background || !backgroundMusic) return;
  background->clip = backgroundMusic;
  background->SetTime(0);
  background->Play();
}

void AudioManager::PlaySfx(std::shared_ptr<AudioClip> sourceClip) {
  if (!sourceClip || !sfx) return;
  // Effects share one source, so a new clip takes the place of the last.
  sfx->clip = std::move(sourceClip);
  sfx->Play();
}

void AudioManager::StopBackgroundMusic() {
  if (background && background->isPlaying()) background->Stop();
}

void AudioManager::StartPlayBackgroundMusic() {
  // Leaves music that is already playing alone, whereas PlayBackgroundMusic starts it over.
  if (!background || background->isPlaying()) return;
  if (!background->clip) background->clip = backgroundMusic;
  background->SetTime(0);
  background->Play();
}

void AudioManager::AdjustBackgroundMusic(float value) {
  if (background) background->volume = value;
}

void AudioManager::AdjustSFX(float value) {
  if (sfx) sfx->volume = value;
}
