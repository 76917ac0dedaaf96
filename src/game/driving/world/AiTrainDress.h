// The look and horn of an AI train, drawn at random when the train is switched on.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
class AudioSource;
class Material;
class Texture2D;
}  // namespace engine

// Data assets: the liveries and horns an AI train may take.
struct RandomAILocomotiveTexturesDB {
  std::vector<std::shared_ptr<engine::Texture2D>> aiLocomotiveTextures;
};
struct RandomAICoachTexturesDB {
  std::vector<std::shared_ptr<engine::Texture2D>> aiCoachTextures;
};
struct RandomAIHornDB {
  std::vector<std::shared_ptr<engine::AudioClip>> hornAudio;
};

class RandomAiTrainTextureGenerator : public engine::Component {
 public:
  std::shared_ptr<RandomAILocomotiveTexturesDB> randomAILocomotiveTexturesDB;
  std::shared_ptr<RandomAICoachTexturesDB> randomAICoachTexturesDB;
  std::shared_ptr<engine::Material> aiLocomotiveMat;
  std::shared_ptr<engine::Material> aiCoachMat;
  std::vector<engine::Ref<engine::AudioSource>> coachAudio;

  // Fades every coach sound to silence over 24 s (an animation event of the scene).
  void StopTrainAudio();

  // Dresses both materials with a random texture each (an empty list leaves its material).
  void OnEnable() override;
};

class RandomAiTrainHornGenerator : public engine::Component {
 public:
  std::shared_ptr<RandomAIHornDB> aIHornDB;
  engine::Ref<engine::AudioSource> hornSource;

  // Puts a random horn clip on the source (not played).
  void OnEnable() override;
};
