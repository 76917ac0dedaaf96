/*
 * Awake builds the whole train in one pass from TrainSelector's static choices, which must
 * therefore be set beforehand; Start only places and announces the result. The services are the
 * state passed between the two.
 */
#include "game/driving/train/TrainManager.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "game/driving/train/TrainSelector.h"
#include "kits/railroad/Locomotive.h"

using namespace engine;
using kestovarstudio::Trains::Coach::CoachService;
using kestovarstudio::Trains::Locomotive::LocomotiveService;

Ref<TrainManager> TrainManager::Instance;

namespace {
// The instance and both events are static and outlive any one manager, so the reset drops them
// together.
engine::StaticReset staticReset("TrainManager", [] {
  TrainManager::Instance.reset();
  TrainManager::OnLocomotiveSpawn().Clear();
  TrainManager::OnCoachSpawn().Clear();
});
}  // namespace

Event<std::shared_ptr<TrainManager::ILocomotive>>& TrainManager::OnLocomotiveSpawn() {
  // A function-local static is built on first use, so subscribing does not depend on the
  // initialisation order of source files.
  static Event<std::shared_ptr<ILocomotive>> e;
  return e;
}

Event<std::shared_ptr<TrainManager::ICoach>>& TrainManager::OnCoachSpawn() {
  static Event<std::shared_ptr<ICoach>> e;
  return e;
}

void TrainManager::Awake() {
  if (Instance) {
    duplicate_ = true;
    Destroy(gameObject());
    return;
  }
  Instance = this;

  _dlcLoader = std::make_shared<DLCLoaderService>();
  // Both services share one texture loader.
  _locomotive = std::make_shared<LocomotiveService>(Locomotives, _dlcLoader);
  _coach = std::make_shared<CoachService>(Coaches, _dlcLoader);

  _locomotive->Spawn(TrainSelector::locomotiveType);
  if (!_locomotive->CurrentLocomotive()) {
    // Without a locomotive a rake would stand uncoupled at the origin for the whole drive.
    Debug::LogWarning(Str("[TrainManager] No locomotive model for ", ToString(TrainSelector::locomotiveType),
                          " in this scene; no train is built"));
    return;
  }
  _locomotive->ApplyTexture(*TrainSelector::LocomotiveTexture());
  _coach->Spawn(TrainSelector::coachLimit, TrainSelector::coachType, TrainSelector::eogType);
  _coach->ApplyTexture(*TrainSelector::CoachTexture());
  // Coupling needs both the locomotive and the spawned rake, and the wagon offset is worked out
  // last, on the coupled train.
  _coach->Connect(_locomotive->CurrentLocomotive());
  _coach->RecalculateWagonOffset();
}

void TrainManager::Start() {
  if (duplicate_ || !_locomotive) return;
  // AssignTrack checks for a missing locomotive itself, so the test after it only holds back the
  // events.
  _locomotive->AssignTrack(trainTrackIndex, trainPosition, true);
  if (!_locomotive->CurrentLocomotive()) return;
  if (OnLocomotiveSpawn().HasSubscribers()) OnLocomotiveSpawn().Invoke(_locomotive);
  if (OnCoachSpawn().HasSubscribers()) OnCoachSpawn().Invoke(_coach);
}
