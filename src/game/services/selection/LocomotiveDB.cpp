/*
 * Indexes the locomotive entries by name for look-up. Awake settles which component is the shared
 * instance and then rebuilds the map, which is the only thing Get reads.
 */
#include "game/services/selection/LocomotiveDB.h"

#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"

engine::Ref<LocomotiveDB> LocomotiveDB::instance;

namespace {
engine::StaticReset staticReset("LocomotiveDB", [] { LocomotiveDB::instance.reset(); });
}  // namespace

void LocomotiveDB::Awake() {
  if (!instance) {
    instance = this;
    engine::DontDestroyOnLoad(gameObject());
  } else if (instance.get() != this) {
    engine::Destroy(gameObject());
  }
  locomotiveModel.clear();
  // Null entries are left out; for a repeated name the last entry would stay.
  for (const auto& entry : locomotiveUiModel)
    if (entry) locomotiveModel[entry->locomotiveName] = entry;
}

void LocomotiveDB::OnDestroy() {
  // Only the kept instance clears the reference, so a duplicate's end leaves it alone.
  if (instance.get() == this) instance.reset();
}

LocomotiveUiModelPtr LocomotiveDB::Get(LocomotiveNames name) const {
  auto it = locomotiveModel.find(name);
  return it == locomotiveModel.end() ? nullptr : it->second;
}
