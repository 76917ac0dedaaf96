// The app-wide keeper of what the player owns and has applied from the store. One lives in the
// boot scene for the whole run (a later copy destroys its own object at creation); when it
// starts it loads the five list files and then the owned liveries' thumbnails as icons, one
// livery per frame. It answers which horn, track sound or announcement pack is applied, and
// carries a few selection values between scenes. StoreApplyAPI changes the applied flags and
// replaces the lists here afterwards. See README.md.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/services/store/GameStore.h"
#include "game/services/store/SavedContentModels.h"

namespace engine {
class AudioClip;
class Texture2D;
}  // namespace engine

class GameStoreManager : public GameStore {
 public:
  using CoachType = kestovarstudio::Trains::Coach::CoachType;

  // The list files: "<name>.dat" in the data folder.
  static constexpr const char* kLocomotiveLiveryList = "L250826DMODL";
  static constexpr const char* kCoachLiveryList = "C250825LMODL";
  static constexpr const char* kStationAnnouncementList = "ST250829ANMODL";
  static constexpr const char* kHornList = "HF20260717QPLRXHF";
  static constexpr const char* kTrackSoundList = "CF20260717QPLRXCF";

  // --- The lists (in memory for the run; replaced, not merged, after each apply) ---
  std::vector<LiveryModel> locomotiveModel;       // owned locomotive liveries
  std::vector<LiveryModel> coachModel;            // owned coach liveries
  std::vector<TrainSfxModel> stationAnnouncement;  // announcement packs with their route
  std::vector<HornSfxModel> horns;                 // horns with their locomotive type
  std::vector<CoachSfxModel> coach;                // track sounds with their coach type
  // The clips of the announcement pack the route scene loaded last.
  std::vector<std::shared_ptr<engine::AudioClip>> stationAnnouncementClips;

  // --- Scene data ---
  kestovarstudio::GameStoreModel::CoachConfig coachConfig;  // read by the older custom-mode assembly
  std::shared_ptr<engine::Texture2D> defaultTexture;        // icon of a thumbnail that does not decode

  // --- Shared between scenes (reset only with the process) ---
  static engine::Ref<GameStoreManager> Instance;
  static bool hasStationAnnouncementDlcAvailable;  // set by the route scene's announcement player
  static std::int32_t currentLocomotiveIndex;      // the picked livery's trainIndex
  static std::int32_t currentCoachIndex;
  static bool hasStoreLocomotiveSelected;
  static bool hasStoreWagonSelected;

  // --- Applied records (the first applied record of that route or type) ---
  // Each calls OnComplete with the record, or with nothing, and returns whether one was found.
  // Route names are compared exactly (letter case counts).
  bool GetActiveStationAnnouncement(const std::string& routeName,
                                    std::function<void(std::optional<TrainSfxModel>)> OnComplete) const;
  bool GetActiveHorn(LocomotiveType locoType, std::function<void(std::optional<HornSfxModel>)> OnComplete) const;
  bool GetActiveTrackSound(CoachType coachType, std::function<void(std::optional<CoachSfxModel>)> OnComplete) const;

  // --- By bundle name (the first record of that pack, applied or not, any route or type) ---
  bool GetActiveStationAnnouncement(const std::string& title, std::optional<TrainSfxModel>& SfxModel) const;
  bool GetActiveHorn(const std::string& title, std::optional<HornSfxModel>& SfxModel) const;
  bool GetActiveTrackSound(const std::string& title, std::optional<CoachSfxModel>& SfxModel) const;

  // --- A finished livery download ---
  // Saves the livery in its list file (once per name) and lists it here once per name (a
  // repeat download only takes the new icon). False when the file could not be written or the
  // name is not a plain file name; the list here is then unchanged.
  bool AddLocomotiveLivery(LiveryModel livery);
  bool AddCoachLivery(LiveryModel livery);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 protected:
  // Routine: the icons of `*liveries` (one of this manager's lists), one livery per frame.
  engine::Routine LoadThumbnailFromStorage(std::vector<LiveryModel>* liveries, Callback OnSuccess);

 private:
  void InitializeStore();
  void LoadBundleImage(std::vector<LiveryModel>* liveries, Callback OnSuccess);
  bool AddLivery(const char* listName, std::vector<LiveryModel>& list, LiveryModel livery);
};
