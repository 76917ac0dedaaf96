// Sound holders of the locomotive models that no code reads (model data kept for the models).
#pragma once

#include <memory>

#include "engine/core/Component.h"

namespace engine {
class AudioClip;
}

struct LocomotiveHornSoundModel {
  std::shared_ptr<engine::AudioClip> start;
  std::shared_ptr<engine::AudioClip> loop;
  std::shared_ptr<engine::AudioClip> end;
};

struct LocomotiveSoundModel {
  std::shared_ptr<engine::AudioClip> _engineStart;
  std::shared_ptr<engine::AudioClip> _engineIdle;
  std::shared_ptr<engine::AudioClip> _engineLoop;
  std::shared_ptr<engine::AudioClip> _airBreak;
  LocomotiveHornSoundModel _horn1;
  LocomotiveHornSoundModel _horn2;
  LocomotiveHornSoundModel _horn3;
};

class LocomotiveSoundController : public engine::Component {
 public:
  LocomotiveSoundModel _soundModel;
};
