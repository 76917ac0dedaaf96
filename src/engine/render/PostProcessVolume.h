// Post-processing: a volume that applies its profile's effects to the cameras while enabled.
// Plain data for a front end; the profile is a shared asset, so a change shows everywhere it
// is used.
#pragma once

#include <memory>

#include "engine/core/Component.h"

namespace engine {

struct Bloom {
  bool enabled = true;
  float threshold = 1.0f;  // brightness above which pixels bloom
  float intensity = 1.0f;
};

struct PostProcessProfile {
  std::shared_ptr<Bloom> bloom;  // empty: the profile has no bloom
};

class PostProcessVolume : public Component {
 public:
  std::shared_ptr<PostProcessProfile> profile;
  float weight = 1.0f;
};

}  // namespace engine
