// The running sounds the vehicle templates carry, synthesised on first use (no audio files
// ship with the game) and shared per engine: every caller gets the same clip for a name.
#pragma once

#include <memory>
#include <string>

#include "engine/io/AudioClip.h"

namespace game::driving {

class TrainSounds {
 public:
  // "EngineStart" (2.5 s), "EngineLoop" (a 2 s seamless loop), "BrakeSqueal" (1.5 s),
  // "Rolling0" ... "Rolling14", the rolling sound of each 10-unit speed band (2 s loops whose
  // rail-joint clatter quickens with the band), and two horns: "HornA_start" (0.3 s),
  // "HornA_loop" (1 s), "HornA_end" (0.5 s) and the same for "HornB_". nullptr for any other
  // name.
  static std::shared_ptr<engine::AudioClip> Get(const std::string& name);
  static std::shared_ptr<engine::AudioClip> Rolling(int band) { return Get("Rolling" + std::to_string(band)); }
};

}  // namespace game::driving
