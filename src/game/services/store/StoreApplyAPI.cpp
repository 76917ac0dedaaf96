/*
 * Moves the applied flag among the stored records of one route, locomotive type or coach type, and
 * answers yes-or-no tests on lists the caller passes in. An apply starts from the list file rather
 * than from the manager's copy, writes the changed list back, and replaces the manager's copy only
 * once that write is reported good. Horns and track sounds share one template that adds a missing
 * record, while announcements go through UpdateData and refuse a pack without one. The tests touch
 * neither the files nor the manager.
 */
#include "game/services/store/StoreApplyAPI.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "game/services/store/GameStoreManager.h"

using namespace engine;

namespace {

// Calling an empty std::function throws std::bad_function_call, so absent callbacks are skipped
// here.
void Call(const StoreApplyAPI::Callback& cb) {
  if (cb) cb();
}

// The horn and track-sound applies: one type's applied flag moves to the pack (its record made
// when it has none), then the whole list goes back over its file.
template <class T, class TypeOf, class Make>
bool ApplyPerType(const char* listName, const std::string& bundleName, TypeOf sameType, Make make,
                  std::vector<T> GameStoreManager::*managerList, const StoreApplyAPI::Callback& OnComplete,
                  const StoreApplyAPI::Callback& OnFailed) {
  // With records a (applied) and b of one type, applying b leaves a false and b true; applying an
  // unlisted c leaves both false and appends c as applied. Records of other types keep their
  // flags.
  std::vector<T> list = StoreAPI::LoadData<T>(listName);
  T* chosen = nullptr;
  for (T& record : list) {
    if (!sameType(record)) continue;
    record.isApply = false;
    // The flag is cleared before the name is compared, so the previously applied record loses it
    // wherever it stands. Among duplicates of the name the first is chosen and the later ones stay
    // cleared.
    if (!chosen && record.bundleName == bundleName) chosen = &record;
  }
  // `chosen` points into `list`, and push_back could move the elements; it runs only when `chosen`
  // is null, so the pointer is never used after a reallocation.
  if (chosen) chosen->isApply = true;
  else list.push_back(make());
  bool written = false;
  std::string path;
  // A failure to form the path is logged and leaves `path` empty, which skips the write and ends
  // in OnFailed instead of an exception reaching the caller.
  try {
    path = StoreAPI::ListPath(listName);
  } catch (const std::exception& e) {
    Debug::LogError(std::string("Failed To Save The file ") + e.what());
  }
  if (!path.empty()) StoreAPI::OverrideSaveData<std::vector<T>>(path, list, [&] { written = true; }, {});
  // `written` is read straight after the call, so this relies on the success callback having run
  // before OverrideSaveData returns.
  if (!written) {
    Call(OnFailed);
    return false;
  }
  // The move comes after the write because the write still needs `list`, and before OnComplete so
  // that the callback already sees the new flags in the manager. Without a manager the apply still
  // succeeds, in the file alone.
  if (GameStoreManager* manager = GameStoreManager::Instance.get()) manager->*managerList = std::move(list);
  Call(OnComplete);
  return true;
}

// Name and condition must hold in the same record: a horn applied for one locomotive type and
// merely owned for another is not reported as applied for the second. An empty list gives false.
template <class T, class Pred>
bool AnyRecord(const std::vector<T>& list, const StoreApplyAPI::Store& store, Pred pred) {
  return std::any_of(list.begin(), list.end(), [&](const T& r) { return r.bundleName == store.title && pred(r); });
}

}  // namespace

bool StoreApplyAPI::ApplyTrainSfx(const std::string& routeName, const std::string& bundleName, Callback OnComplete,
                                  Callback OnFailed) {
  const char* listName = GameStoreManager::kStationAnnouncementList;
  // Clearing the route's applied pack before knowing the new one can be set would leave the
  // route with none while the player is told it has the new one.
  const auto stored = LoadData<TrainSfxModel>(listName);
  // A record of the same pack for another route does not count; route and name must match
  // together.
  const bool known = std::any_of(stored.begin(), stored.end(), [&](const TrainSfxModel& r) {
    return r.routeName == routeName && r.bundleName == bundleName;
  });
  if (!known) {
    Debug::LogWarning("Announcement pack " + bundleName + " has no record for the route " + routeName +
                      ": nothing applied");
    Call(OnFailed);
    return false;
  }
  bool applied = false;
  // The comparison result is assigned to each record of the route, so one pass both clears the old
  // pack and sets the new one. If p was applied and q is requested, p becomes false and q true.
  UpdateData<TrainSfxModel>(
      listName, [&](const TrainSfxModel& r) { return r.routeName == routeName; },
      [&](TrainSfxModel& r) { r.isApply = r.bundleName == bundleName; },
      [&](std::vector<TrainSfxModel>& list) {
        // Success is judged from the list handed back, not from the earlier lookup, so the
        // manager's list is replaced only when the requested record really carries the flag.
        applied = std::any_of(list.begin(), list.end(), [&](const TrainSfxModel& r) {
          return r.isApply && r.routeName == routeName && r.bundleName == bundleName;
        });
        if (applied)
          if (GameStoreManager* manager = GameStoreManager::Instance.get()) manager->stationAnnouncement = list;
      });
  // A rewrite that fails never reaches the list callback, so `applied` is what the file holds.
  if (!applied) {
    Call(OnFailed);
    return false;
  }
  Call(OnComplete);
  return true;
}

// The lambdas capture the parameters by reference, which holds because ApplyPerType uses them
// before it returns. The member pointer tells it which manager list to replace.
bool StoreApplyAPI::ApplyHornSfx(LocomotiveType locomotiveType, const std::string& bundleName, Callback OnComplete,
                                 Callback OnFailed) {
  return ApplyPerType<HornSfxModel>(
      GameStoreManager::kHornList, bundleName, [&](const HornSfxModel& r) { return r.locomotiveType == locomotiveType; },
      [&] { return HornSfxModel(bundleName, locomotiveType, true); }, &GameStoreManager::horns, OnComplete, OnFailed);
}

bool StoreApplyAPI::ApplyCoachSfx(CoachType coachType, const std::string& bundleName, Callback OnComplete,
                                  Callback OnFailed) {
  return ApplyPerType<CoachSfxModel>(
      GameStoreManager::kTrackSoundList, bundleName, [&](const CoachSfxModel& r) { return r.CoachType == coachType; },
      [&] { return CoachSfxModel(bundleName, coachType, true); }, &GameStoreManager::coach, OnComplete, OnFailed);
}

bool StoreApplyAPI::HasStationAnnouncementAvailableAndApplyed(const std::vector<TrainSfxModel>& list, const Store& store,
                                                              const std::string& routeName) {
  return AnyRecord(list, store, [&](const TrainSfxModel& r) { return r.isApply && r.routeName == routeName; });
}

// No route is asked for, so a pack with an unapplied record for one route answers true even if
// another route has it applied.
bool StoreApplyAPI::HasStationAnnouncementAvailableButNotApplyed(const std::vector<TrainSfxModel>& list,
                                                                 const Store& store) {
  return AnyRecord(list, store, [](const TrainSfxModel& r) { return !r.isApply; });
}

bool StoreApplyAPI::HasHornAvailableAndApplyed(const std::vector<HornSfxModel>& horns, const Store& store,
                                               LocomotiveType locomotiveType) {
  return AnyRecord(horns, store, [&](const HornSfxModel& r) { return r.isApply && r.locomotiveType == locomotiveType; });
}

// A horn with no record for this type fails this test and the applied one alike, so both being
// false means it is not listed for the type.
bool StoreApplyAPI::HasHornAvailableButNotApplyed(const std::vector<HornSfxModel>& horns, const Store& store,
                                                  LocomotiveType locomotiveType) {
  return AnyRecord(horns, store,
                   [&](const HornSfxModel& r) { return !r.isApply && r.locomotiveType == locomotiveType; });
}

bool StoreApplyAPI::HasCoachAvailableAndApplyed(const std::vector<CoachSfxModel>& coaches, const Store& store,
                                                CoachType coachType) {
  return AnyRecord(coaches, store, [&](const CoachSfxModel& r) { return r.isApply && r.CoachType == coachType; });
}

bool StoreApplyAPI::HasCoachAvailableButNotApplyed(const std::vector<CoachSfxModel>& coaches, const Store& store,
                                                   CoachType coachType) {
  return AnyRecord(coaches, store, [&](const CoachSfxModel& r) { return !r.isApply && r.CoachType == coachType; });
}
