/*
 * Each frame turns the train's speed into a clip index and restarts the source only when that
 * index points to a different clip.
 */
#include "game/driving/audio/audioController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "kits/railroad/Locomotive.h"

using namespace engine;

int audioController::ClipIndex(float v) {
  // Upper bounds are inclusive and a negative speed counts as rest: 20 gives 1, 20.5 gives 2.
  if (v <= 0) return 0;
  if (v <= 20) return 1;
  if (v <= 40) return 2;
  if (v <= 60) return 3;
  if (v <= 80) return 4;
  return 5;
}

void audioController::Start() {
  if (auto* s = GetComponent<AudioSource>()) source = s;
  if (auto* storage = GetComponent<audioStorage>()) clips = storage->clips;
}

void audioController::Update() {
  if (!trainScript || !source) return;
  float v = trainScript->speed;
  if (v <= 0 && isCoach) {
    source->Stop();
    // Clearing the clip makes the next movement look like a change, so Play runs again.
    source->clip = nullptr;
    return;
  }
  // A storage with fewer than six clips plays nothing in the ranges it lacks.
  auto index = static_cast<std::size_t>(ClipIndex(v));
  if (index >= clips.size()) return;
  if (source->clip != clips[index]) {
    source->Stop();
    source->clip = clips[index];
    source->Play();
  }
}
