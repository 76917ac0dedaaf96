/*
 * Finds the texture set of an end-of-train type. Awake claims the shared instance or destroys the
 * duplicate's object, then indexes the non-null entries that Get searches.
 */
#include "game/services/selection/EOGDB.h"

#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"

engine::Ref<EOGDB> EOGDB::Instance;

namespace {
engine::StaticReset staticReset("EOGDB", [] { EOGDB::Instance.reset(); });
}  // namespace

void EOGDB::Awake() {
  if (!Instance) {
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
  } else if (Instance.get() != this) {
    engine::Destroy(gameObject());
  }
  // The map is not cleared first, so types already in it keep their entry.
  for (const auto& entry : _eogModel)
    if (entry) _eogDB.try_emplace(entry->type, entry);
}

void EOGDB::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

std::shared_ptr<EogDBModel> EOGDB::Get(EOGType type) const {
  auto it = _eogDB.find(type);
  return it == _eogDB.end() ? nullptr : it->second;
}
