/*
 * Enabling these components gives AI trains a random look and horn: textures go on shared_ptr-held
 * materials and a clip on an audio source, each drawn from its own list. An absent reference or
 * empty list leaves the present texture or clip in place. StopTrainAudio works separately, fading
 * the coach sources.
 */
#include "game/driving/world/AiTrainDress.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/io/Texture2D.h"
#include "engine/render/Material.h"
#include "kits/tween/Tween.h"

using namespace engine;

namespace {

// A uniform pick; null for an empty list (the scene should give at least one).
template <class T>
std::shared_ptr<T> Pick(const std::vector<std::shared_ptr<T>>& list) {
  if (list.empty()) return nullptr;
  return list[static_cast<size_t>(Random::Range(0, static_cast<int>(list.size())))];
}

}  // namespace

void RandomAiTrainTextureGenerator::OnEnable() {
  if (aiLocomotiveMat && randomAILocomotiveTexturesDB)
    if (auto t = Pick(randomAILocomotiveTexturesDB->aiLocomotiveTextures)) aiLocomotiveMat->SetMainTexture(t);
  if (aiCoachMat && randomAICoachTexturesDB)
    if (auto t = Pick(randomAICoachTexturesDB->aiCoachTextures)) aiCoachMat->SetMainTexture(t);
}

void RandomAiTrainTextureGenerator::StopTrainAudio() {
  for (const auto& ref : coachAudio) {
    AudioSource* source = ref.get();
    if (!source) continue;
    // The tween callbacks run after this loop has moved on, so they hold a weak reference and
    // check it before touching the source.
    Ref<AudioSource> weak = source;
    tween::To<float>([weak] { return weak ? weak->volume : 0.0f; },
                     [weak](float v) {
                       if (weak) weak->volume = v;
                     },
                     0.0f, 24.0f)
        .SetTarget(source)
        .SetLink(source);
  }
}

void RandomAiTrainHornGenerator::OnEnable() {
  if (!hornSource || !aIHornDB) return;
  // Only the clip is assigned; playback is not started here.
  if (auto clip = Pick(aIHornDB->hornAudio)) hornSource->clip = clip;
}
