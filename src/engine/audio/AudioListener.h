// AudioListener: the ears of the scene (usually on the camera). Its volume and pause apply to
// everything the engine plays; they belong to the running engine.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
 public:
  // Master volume of all sound, 0..1 (default 1).
  static float volume();
  static void SetVolume(float v);
  // While paused no source advances and the mixer outputs silence.
  static bool pause();
  static void SetPause(bool paused);
};

}  // namespace engine
