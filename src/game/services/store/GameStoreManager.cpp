/*
 * Holds the saved store items in five lists in memory and answers which of them applies to a
 * route, locomotive or coach. Awake claims the shared Instance and keeps its object across scenes;
 * Start then reads the lists through StoreAPI and starts one routine for each non-empty livery
 * list to load icons from the thumbnail folder. The lookups scan a list and hand out copies, so
 * callers do not hold pointers into it. A new livery is written to storage first and joins the
 * list in memory only after that succeeds.
 */
#include "game/services/store/GameStoreManager.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "engine/io/AudioClip.h"
#include "engine/io/Texture2D.h"
#include "game/core/files/StoreAPI.h"

using namespace engine;
namespace fs = std::filesystem;

Ref<GameStoreManager> GameStoreManager::Instance;
bool GameStoreManager::hasStationAnnouncementDlcAvailable = false;
std::int32_t GameStoreManager::currentLocomotiveIndex = 0;
std::int32_t GameStoreManager::currentCoachIndex = 0;
bool GameStoreManager::hasStoreLocomotiveSelected = false;
bool GameStoreManager::hasStoreWagonSelected = false;

namespace {

// Restores the same values the definitions above start with. A static added there needs a line
// here as well, or it keeps its value through a reset.
StaticReset staticReset("GameStoreManager", [] {
  GameStoreManager::Instance.reset();
  GameStoreManager::hasStationAnnouncementDlcAvailable = false;
  GameStoreManager::currentLocomotiveIndex = 0;
  GameStoreManager::currentCoachIndex = 0;
  GameStoreManager::hasStoreLocomotiveSelected = false;
  GameStoreManager::hasStoreWagonSelected = false;
});

// The first match in list order wins, so when two records fit, the one stored earlier is returned,
// as a copy.
template <class T, class Pred>
std::optional<T> FirstWhere(const std::vector<T>& list, Pred pred) {
  for (const T& record : list)
    if (pred(record)) return record;
  return std::nullopt;
}

template <class T, class Pred>
bool Answer(const std::vector<T>& list, Pred pred, const std::function<void(std::optional<T>)>& OnComplete) {
  std::optional<T> found = FirstWhere(list, pred);
  // Read before the move below, so the returned answer does not rest on a moved-from object. The
  // callback also runs when nothing matched, and then receives nullopt.
  const bool any = found.has_value();
  if (OnComplete) OnComplete(std::move(found));
  return any;
}

template <class T>
bool ByName(const std::vector<T>& list, const std::string& title, std::optional<T>& SfxModel) {
  // The output is assigned on a miss too, which clears whatever the caller had in it.
  SfxModel = FirstWhere(list, [&](const T& r) { return r.bundleName == title; });
  return SfxModel.has_value();
}

}  // namespace

void GameStoreManager::Awake() {
  // A second manager destroys its whole game object, not just this component, and returns before
  // it can take over Instance.
  if (Instance && Instance.get() != this) {
    Destroy(gameObject());
    return;
  }
  Instance = this;
  DontDestroyOnLoad(gameObject());
}

void GameStoreManager::OnDestroy() {
  // A duplicate rejected by Awake also ends up here; the comparison keeps it from clearing the
  // Instance of the manager that stays.
  if (Instance.get() == this) Instance.reset();
}

void GameStoreManager::Start() {
  // The lists must be read first, because LoadBundleImage returns at once for an empty one. The
  // routines receive pointers to the member vectors, which last as long as this component.
  InitializeStore();
  LoadBundleImage(&locomotiveModel, {});
  LoadBundleImage(&coachModel, {});
}

void GameStoreManager::InitializeStore() {
  // Each list is replaced only when its file exists; otherwise it keeps what it held.
  if (StoreAPI::isFileAvailable(kLocomotiveLiveryList)) locomotiveModel = StoreAPI::LoadData<LiveryModel>(kLocomotiveLiveryList);
  if (StoreAPI::isFileAvailable(kCoachLiveryList)) coachModel = StoreAPI::LoadData<LiveryModel>(kCoachLiveryList);
  if (StoreAPI::isFileAvailable(kStationAnnouncementList))
    stationAnnouncement = StoreAPI::LoadData<TrainSfxModel>(kStationAnnouncementList);
  if (StoreAPI::isFileAvailable(kHornList)) horns = StoreAPI::LoadData<HornSfxModel>(kHornList);
  // The member named coach holds track sounds, while the coach liveries are in coachModel.
  if (StoreAPI::isFileAvailable(kTrackSoundList)) coach = StoreAPI::LoadData<CoachSfxModel>(kTrackSoundList);
}

void GameStoreManager::LoadBundleImage(std::vector<LiveryModel>* liveries, Callback OnSuccess) {
  // For a null or empty list no routine starts and OnSuccess is not called.
  if (!liveries || liveries->empty()) return;
  StartRoutine(LoadThumbnailFromStorage(liveries, std::move(OnSuccess)));
}

Routine GameStoreManager::LoadThumbnailFromStorage(std::vector<LiveryModel>* liveries, Callback OnSuccess) {
  for (std::size_t i = 0; liveries && i < liveries->size(); ++i) {
    // Taken anew on each pass: AddLivery may append during the frame wait, and the vector can then
    // move its elements. A livery appended before the loop ends is visited as well.
    LiveryModel& livery = (*liveries)[i];
    const auto path = ThumbnailFilePath(livery.liveryName);
    std::error_code ec;
    if (!path) {
      // A missing file, unlike an unusable name, is passed over silently and leaves the icon as it
      // was.
      Debug::LogWarning("Saved livery name is not a plain file name, no icon: \"" + livery.liveryName + "\"");
    } else if (fs::is_regular_file(*path, ec)) {
      std::string error;
      auto bytes = ReadBinaryFile(*path, &error);
      auto texture = std::make_shared<Texture2D>(2, 2);
      if (bytes && texture->LoadImage(*bytes, &error)) {
        texture->name = livery.liveryName;
        livery.icon = std::move(texture);
      } else {
        // Used when the file is there but cannot be read or decoded, so the livery still gets the
        // default picture.
        livery.icon = defaultTexture;
        Debug::LogError("Failed to load the texture" + error);
      }
    }
    co_await NextFrame{};
  }
  if (OnSuccess) OnSuccess();
}

bool GameStoreManager::GetActiveStationAnnouncement(const std::string& routeName,
                                                    std::function<void(std::optional<TrainSfxModel>)> OnComplete) const {
  // The lambda may capture routeName by reference because Answer finishes the search before it
  // returns.
  return Answer(stationAnnouncement, [&](const TrainSfxModel& r) { return r.isApply && r.routeName == routeName; },
                OnComplete);
}

bool GameStoreManager::GetActiveHorn(LocomotiveType locoType,
                                     std::function<void(std::optional<HornSfxModel>)> OnComplete) const {
  return Answer(horns, [&](const HornSfxModel& r) { return r.isApply && r.locomotiveType == locoType; }, OnComplete);
}

bool GameStoreManager::GetActiveTrackSound(CoachType coachType,
                                           std::function<void(std::optional<CoachSfxModel>)> OnComplete) const {
  return Answer(coach, [&](const CoachSfxModel& r) { return r.isApply && r.CoachType == coachType; }, OnComplete);
}

// Matches the bundle name alone; isApply plays no part, so a record that is not applied is found
// too.
bool GameStoreManager::GetActiveStationAnnouncement(const std::string& title,
                                                    std::optional<TrainSfxModel>& SfxModel) const {
  return ByName(stationAnnouncement, title, SfxModel);
}

bool GameStoreManager::GetActiveHorn(const std::string& title, std::optional<HornSfxModel>& SfxModel) const {
  return ByName(horns, title, SfxModel);
}

bool GameStoreManager::GetActiveTrackSound(const std::string& title, std::optional<CoachSfxModel>& SfxModel) const {
  return ByName(coach, title, SfxModel);
}

bool GameStoreManager::AddLocomotiveLivery(LiveryModel livery) {
  return AddLivery(kLocomotiveLiveryList, locomotiveModel, std::move(livery));
}

bool GameStoreManager::AddCoachLivery(LiveryModel livery) {
  return AddLivery(kCoachLiveryList, coachModel, std::move(livery));
}

bool GameStoreManager::AddLivery(const char* listName, std::vector<LiveryModel>& list, LiveryModel livery) {
  // The livery name later becomes a file name in ThumbnailFilePath, so one that could not serve as
  // such is refused before anything is stored.
  if (!IsPlainFileName(livery.liveryName)) {
    Debug::LogError("Livery not saved: \"" + livery.liveryName + "\" is not a plain file name");
    return false;
  }
  // Tells SaveData what identifies a livery; the search below compares the same field, so storage
  // and memory agree on what counts as the same one.
  std::function<std::string(const LiveryModel&)> key = [](const LiveryModel& r) { return r.liveryName; };
  // Saving comes before the list changes, so a failed save leaves memory as it was. The livery is
  // not moved here because the lines below still need it.
  if (!StoreAPI::SaveData<LiveryModel>(listName, livery, key)) return false;
  auto it = std::find_if(list.begin(), list.end(), [&](const LiveryModel& r) { return r.liveryName == livery.liveryName; });
  if (it == list.end()) {
    list.push_back(std::move(livery));
  } else if (livery.icon) {
    it->icon = std::move(livery.icon);
  }
  return true;
}
