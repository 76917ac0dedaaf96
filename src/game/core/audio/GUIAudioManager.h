// An older sound table that nothing calls: it only reports which clip a type would play.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

enum class GuiAudioType { CoinCollect = 0, Background_Music = 1 };

struct GuiAudio {
  GuiAudioType guiAudioType = GuiAudioType::CoinCollect;
  std::shared_ptr<engine::AudioClip> guiAudioClip;
};

class GUIAudioManager : public engine::Component {
 public:
  std::vector<GuiAudio> guiAudios;
  engine::Ref<engine::AudioSource> backgroundMusic;
  engine::Ref<engine::AudioSource> sfx;

  // Logs "gui audio type is <type> and clip is <clip name>" for the first entry of that type;
  // plays nothing.
  void PlaySoundEffect(GuiAudioType type);
};
