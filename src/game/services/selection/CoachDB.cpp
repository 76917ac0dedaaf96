/*
 * Turns the scene's coach list into a map by name and answers look-ups from it. Awake makes the
 * first component the shared instance, keeps its object across scene loads and fills the map. Get
 * reads only that map, so entries set after Awake are not found through it.
 */
#include "game/services/selection/CoachDB.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"

using engine::Str;

engine::Ref<CoachDB> CoachDB::instance;

namespace {
engine::StaticReset staticReset("CoachDB", [] { CoachDB::instance.reset(); });
}  // namespace

void CoachDB::Log(const std::string& text) const {
  if (enableLogs) engine::Debug::Log(text);
}

void CoachDB::Awake() {
  Log("[CoachDB] Awake called.");
  if (!instance) {
    instance = this;
    engine::DontDestroyOnLoad(gameObject());
    Log("[CoachDB] Instance Created");
  } else if (instance.get() != this) {
    Log("[CoachDB] Duplicate Instance Found. Destroying.");
    // Destroy does not end this method: the duplicate still fills its own map below.
    engine::Destroy(gameObject());
  }
  Log(Str("[CoachDB] Initializing ", coachUiModel.size(), " Coach Models"));
  coachModel.clear();
  for (const auto& entry : coachUiModel) {
    if (!entry) continue;
    // Assignment lets the last entry of a repeated name win, where EOGDB keeps the first.
    coachModel[entry->coachName] = entry;
    Log(Str("[CoachDB] Added Coach: ", ToString(entry->coachName)));
  }
}

void CoachDB::OnDestroy() {
  // A duplicate being destroyed must not clear the kept instance.
  if (instance.get() == this) instance.reset();
}

CoachUiModelPtr CoachDB::Get(CoachNames name) const {
  Log(Str("[CoachDB] Get Coach Requested: ", ToString(name)));
  auto it = coachModel.find(name);
  if (it == coachModel.end()) {
    if (enableLogs) engine::Debug::LogWarning(Str("[CoachDB] Coach Not Found: ", ToString(name)));
    return nullptr;
  }
  Log(Str("[CoachDB] Coach Found: ", ToString(name)));
  return it->second;
}
