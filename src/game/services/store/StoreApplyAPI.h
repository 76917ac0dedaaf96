// Applying store packs, and the has-applied tests the store screen asks. Each apply keeps at
// most one applied record per route (announcements), locomotive type (horns) or coach type
// (track sounds), rewrites its list file, and then replaces GameStoreManager::Instance's list
// with the file's. Synchronous: callbacks run before the call returns; absent ones are skipped.
// Text comparisons are exact. The generic list operations are StoreAPI's.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/core/files/StoreAPI.h"
#include "game/services/store/SavedContentModels.h"
#include "game/services/store/StoreModel.h"

class StoreApplyAPI : public StoreAPI {
 public:
  using Store = kestovarstudio::GameStoreModel::Store;
  using CoachType = kestovarstudio::Trains::Coach::CoachType;
  using Callback = std::function<void()>;

  // Makes the pack the applied announcement of the route. The (route, pack) record must be in
  // "ST250829ANMODL" already (the store saves it when the player picks the route); without one
  // nothing changes - the route keeps its applied pack - and OnFailed runs. Returns whether the
  // pack is applied now.
  static bool ApplyTrainSfx(const std::string& routeName, const std::string& bundleName, Callback OnComplete,
                            Callback OnFailed = {});
  // Makes the horn the applied one of the locomotive type (adding its record when it has none)
  // and writes the whole list. A failed write changes nothing and runs OnFailed.
  static bool ApplyHornSfx(LocomotiveType locomotiveType, const std::string& bundleName, Callback OnComplete,
                           Callback OnFailed = {});
  // The same for a track sound and a coach type.
  static bool ApplyCoachSfx(CoachType coachType, const std::string& bundleName, Callback OnComplete,
                            Callback OnFailed = {});

  // A record of the item is one whose bundleName is the item's title.
  static bool HasStationAnnouncementAvailableAndApplyed(const std::vector<TrainSfxModel>& list, const Store& store,
                                                        const std::string& routeName);
  static bool HasStationAnnouncementAvailableButNotApplyed(const std::vector<TrainSfxModel>& list, const Store& store);
  static bool HasHornAvailableAndApplyed(const std::vector<HornSfxModel>& horns, const Store& store,
                                         LocomotiveType locomotiveType);
  static bool HasHornAvailableButNotApplyed(const std::vector<HornSfxModel>& horns, const Store& store,
                                            LocomotiveType locomotiveType);
  static bool HasCoachAvailableAndApplyed(const std::vector<CoachSfxModel>& coaches, const Store& store,
                                          CoachType coachType);
  static bool HasCoachAvailableButNotApplyed(const std::vector<CoachSfxModel>& coaches, const Store& store,
                                             CoachType coachType);
};
