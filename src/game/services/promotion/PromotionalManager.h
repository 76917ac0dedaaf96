// The promotion flow of the menu scene, once per app run: fetch the promotion record, show the
// banner from the cache or a fresh download, and on the banner's tap fetch the two promoted
// liveries, pass the promotion's ad gate, download what is missing, record the liveries as
// owned, prepare the promoted train and load the promotion's route in its weather.
// See README.md for the states, the files and the failure paths.
//
// Server input is checked before it steers anything: the route must be a scene the menu's
// loader knows, the banner's name and both titles must be plain file names, and both train
// indexes must be numbers the livery picker's tables know; otherwise the promotion is refused
// with a toast, before any ad, download or write. The hand-off record TrainSelector is written
// only once the whole train is prepared.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/driving/train/SfxModels.h"
#include "game/driving/train/TrainSelector.h"
#include "game/services/promotion/DLCService.h"
#include "game/services/promotion/PromotionModels.h"
#include "game/services/promotion/PromotionalBannerService.h"
#include "game/services/selection/SelectionModels.h"
#include "game/services/store/GameStore.h"

namespace engine {
class Texture2D;
}
class IFileService;
class INetworkService;
class WeatherUi;

class PromotionalManager : public GameStore {
 public:
  using CoachType = kestovarstudio::Trains::Coach::CoachType;
  using EOGType = kestovarstudio::Trains::Coach::EOGType;
  using Status = std::function<void(bool)>;

  static constexpr const char* kRecordPath = "/KVR/PromotionalBanner.php";
  static constexpr float kConnectDelaySeconds = 1.9f;
  static constexpr float kDownloadStartDelaySeconds = 1.2f;
  static constexpr int kCoachLimit = 10;
  static constexpr std::int32_t kPackTimeOutSeconds = 10;
  static constexpr const char* kFetchingText = "Start Fetching Data..";
  static constexpr const char* kDownloadingText = "Downloading Started....";
  static constexpr const char* kAdFailedToast = "Failed To load the ad. Please Try again";
  static constexpr const char* kBundleFailedToast = "Failed to save the Bundle. Please try Again";
  static constexpr const char* kThumbnailFailedToast = "Failed to save the metadata. Please try Again";
  static constexpr const char* kUnavailableToast = "This promotion is not available right now.";
  static constexpr const char* kLiveryFallbackToast = "Livery could not be loaded. Using the standard look.";

  // --- Scene data, in declared order ---
  std::string promotionBannerApi;      // the record's full address; empty: the maker's server's kRecordPath
  engine::Ref<WeatherUi> weatherUi;    // the selection screen's weather picker
  // The weather picker's preset index for each Weather value (the picker's order is the scene's);
  // a value without an entry selects the preset at its own number.
  std::vector<int> weatherPresetSlots;

  // --- State ---
  std::shared_ptr<IFileService> _fileService;
  std::shared_ptr<INetworkService> _networkService;
  std::shared_ptr<IPromotionalBannerService> _promotionalBannerService;
  std::shared_ptr<IDLCService> _DLCService;
  PromotionalBannerModel promotionalBannerModel;  // the record fetched in this run
  static constexpr const char* _baseDirectory = "PromotionalContent";
  static constexpr const char* _configFile = "18PDVE35179345.dat";
  // The banner of this run; outlives the menu scene.
  static std::shared_ptr<engine::Texture2D> fetchedBanner;

  // Starts the flow unless it already ran in this app run.
  void Awake() override;

  void Initialize();
  engine::Routine ConnectToServer();
  void FetchPromotionsFromWeb();
  void ValidatePromotionalBanner();
  // A different id, or a different banner address under the same id.
  static bool IsModelExpired(const PromotionalBannerModel& localModel, const PromotionalBannerModel& webModel);
  void DownloadModelAndSave(Callback OnComplete, Callback OnFailed);
  void LoadBannerFromLocalStorage(Callback OnComplete, Callback OnFailed);
  // <data folder>/PromotionalContent/<fileName>.
  static std::string CreatePath(const std::string& fileName);

  // The banner's button (and the tap after a failed ad).
  void StartFetchingDlc();
  void BuildDLCModel(const DLCModelResponse& response);
  void ValidateDLCModel();
  void OnAdsFailedToLoad();
  void DownloadAndPlay();
  engine::Routine DownloadRequiredDLC(std::vector<Store> assetBundles, std::vector<Store> thumbnails);
  void DownloadAssetBundle(std::vector<Store> assetBundle, Callback OnComplete, Callback OnFailed);
  void DownloadThumbnails(std::vector<Store> thumbnails, Callback OnComplete, Callback OnFailed);
  // Prepares the promoted train and loads the route (on the downloading screen).
  engine::Routine LoadGameData();
  engine::Routine ConfigHornRoutine(LocomotiveType locomotiveType, Status status);
  engine::Routine ConfigTrackSoundRoutine(CoachType coachType, Status status);
  engine::Routine DownloadAssetBundle(AssetBundleModel item, Status status);
  // A base sound pack on disk: already cached, or downloaded now.
  engine::Routine CacheBasePack(AssetBundleModel pack, Status status);
  engine::Routine LoadLocomotiveData(std::string locomotiveName);
  engine::Routine loadCoachBundle(std::string coachLiveryName);
  // For a scene control: prepares and starts the promoted drive from the records held.
  void PlayGame();

  // Whether a tap started the promoted download and it has not come back to the banner or ended.
  bool IsBusy() const { return busy_; }

 private:
  void ShowBanner();
  void DeleteCachedFiles(const PromotionalBannerModel& cached);
  bool RouteIsKnown() const;
  bool AcceptLiveries(const DLCModelResponse& response, std::string* why) const;
  void ContentReady();
  void EndFlow(const char* toast);
  void CloseDownloadingScreen();
  int WeatherPresetSlot() const;
  // The pack the store records as applied (`applied`), else the base pack made cached, into `slot`;
  // `status(false)` when there is neither.
  template <class Sfx, class Kind>
  engine::Routine PrepareSound(std::shared_ptr<Sfx>& slot, std::optional<Sfx> applied,
                               std::shared_ptr<const AssetBundleModel> basePack, Kind kind, Status status);

  bool busy_ = false;
  // The train being prepared; handed to TrainSelector only when all of it is ready.
  struct PendingTrain {
    std::shared_ptr<HornSfxModel> horn;
    std::shared_ptr<CoachSfxModel> trackSound;
    bool locomotiveReported = false, coachReported = false;
    std::shared_ptr<TextureMap> locomotiveTextures, coachTextures, eogTextures;
    EOGType eogType{};
    bool liveryFallback = false;
  } pending_;
};
