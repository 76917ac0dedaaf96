// The custom-mode rolling sound: audioController plays one of the six clips of the
// audioStorage beside it by the speed of its train (index 0 at rest, then up to 20, 40, 60, 80
// and above); a standing coach is silent. Unlike CoachAudioController, a clip that has ended is
// not started again while the speed stays in its range.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine
namespace railroad {
class Locomotive;
}

class audioStorage : public engine::Component {
 public:
  std::vector<std::shared_ptr<engine::AudioClip>> clips;
};

class audioController : public engine::Component {
 public:
  // --- Scene data ---
  engine::Ref<railroad::Locomotive> trainScript;
  engine::Ref<engine::AudioSource> source;
  std::vector<std::shared_ptr<engine::AudioClip>> clips;
  bool isCoach = false;

  // The clip index for speed `v` (0..5).
  static int ClipIndex(float v);

  void Start() override;
  void Update() override;
};
