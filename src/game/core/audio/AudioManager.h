// The app-wide player of the menu music and the short UI sounds. Lives in the boot scene,
// makes itself the single instance and survives scene loads, so the music runs on across the
// menu scenes. Its volumes come from the stored settings at creation and follow the settings
// screen's volume events while it is enabled.
#pragma once

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

class AudioManager : public engine::Component {
 public:
  // --- Scene data ---
  engine::Ref<engine::AudioSource> background;  // the music (the scene makes it loop)
  engine::Ref<engine::AudioSource> sfx;         // the UI sounds
  std::shared_ptr<engine::AudioClip> backgroundMusic;
  std::shared_ptr<engine::AudioClip> primaryButtonClickSfx;
  std::shared_ptr<engine::AudioClip> popupOpen;
  std::shared_ptr<engine::AudioClip> popupClose;
  std::shared_ptr<engine::AudioClip> backButtonSfx;
  std::shared_ptr<engine::AudioClip> coinDebit;
  std::shared_ptr<engine::AudioClip> coinCredit;

  // The one live manager.
  static engine::Ref<AudioManager> instance;

  // Puts backgroundMusic on `background` and plays it from the start.
  void PlayBackgroundMusic();
  // Plays `sourceClip` on `sfx`, cutting off the sound still playing there. An absent clip is
  // ignored.
  void PlaySfx(std::shared_ptr<engine::AudioClip> sourceClip);
  // Stops the music when it plays.
  void StopBackgroundMusic();
  // Plays the music from the start when it is not playing.
  void StartPlayBackgroundMusic();
  void AdjustBackgroundMusic(float value);
  void AdjustSFX(float value);
  // Applies the stored volumes: "BackgroundSfx" (0.3 when absent) and "SFX" (1 when absent).
  void Init();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Subscription onBackgroundSfxChange_;
  engine::Subscription onSfxChange_;
};
