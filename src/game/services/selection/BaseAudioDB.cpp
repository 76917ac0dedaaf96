/*
 * Indexes the base sound packs by type and keeps one instance reachable across scene loads. Awake
 * claims Instance and fills the maps from the scene lists, so a lookup before it returns null.
 */
#include "game/services/selection/BaseAudioDB.h"

#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"

engine::Ref<BaseAudioDB> BaseAudioDB::Instance;

namespace {
engine::StaticReset staticReset("BaseAudioDB", [] { BaseAudioDB::Instance.reset(); });
}  // namespace

void BaseAudioDB::Awake() {
  if (!Instance) {
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
  } else if (Instance.get() != this) {
    engine::Destroy(gameObject());
  }
  // Null entries are dropped here, which lets readers of the maps use the values without a check.
  for (const auto& horn : locomotiveBaseHorns)
    if (horn) loco.try_emplace(horn->locomotiveType, horn);
  for (const auto& sound : coachBaseTrackSounds)
    if (sound) coach.try_emplace(sound->coachType, sound);
}

void BaseAudioDB::OnDestroy() {
  // A destroyed duplicate must not unregister the instance that was kept.
  if (Instance.get() == this) Instance.reset();
}

std::shared_ptr<LocomotiveBaseHorn> BaseAudioDB::GetLocomotiveBaseHornModel(LocomotiveType type) const {
  auto it = loco.find(type);
  return it == loco.end() ? nullptr : it->second;
}

std::shared_ptr<CoachBaseTrackSound> BaseAudioDB::GetTrackSoundBaseModel(CoachType type) const {
  auto it = coach.find(type);
  return it == coach.end() ? nullptr : it->second;
}
