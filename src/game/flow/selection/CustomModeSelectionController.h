// The custom-mode selection screen's controller: it makes the two selection services of the
// visit, wires the list views and the downloaded-livery picker to them, offers the unlock of a
// locked entry, shows the chosen train's pictures and relays unlock news to the views. Its
// train preparation (PlayGame and its routines) turns the chosen entries into the hand-off
// record TrainSelector and loads the route. Who raises what: README.md beside this file.
//
// The object must stay active for its scene: the service subscriptions are made once, at
// creation, and dropped when it is disabled.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "game/services/selection/ICoachUi.h"
#include "game/services/selection/ILocomotiveUi.h"
#include "game/services/selection/SelectionModels.h"

class IFileService;
class INetworkService;
namespace kestovarstudio::Ads {
class Ads;
}

class CustomModeSelectionController : public engine::Component {
 public:
  using Status = std::function<void(bool)>;

  static constexpr const char* kLogPrefix = "[CustomModeSelectionController] ";
  static constexpr const char* kPreparingText = "Preparing Your Train...";
  static constexpr const char* kFailedToast = "Failed to load train data. Please try again.";
  static constexpr const char* kAdNotAvailableToast = "Ad not available.";
  static constexpr const char* kNotEnoughCoinsToast = "Not enough coins.";
  // A livery whose bundle cannot be read: the drive starts with the vehicles' own look.
  static constexpr const char* kLiveryFallbackToast = "Livery could not be loaded. Using the standard look.";
  // The rake every preparation builds.
  static constexpr int kCoachLimit = 8;
  // Seconds a bundle download may take.
  static constexpr int kDownloadTimeOutSeconds = 10;

  // --- Scene data, in declared order ---
  engine::Ref<engine::Image> _locomotiveImage;          // shows the chosen locomotive
  engine::Ref<engine::Image> _coachImage;               // shows the chosen coach rake
  std::shared_ptr<engine::Sprite> _dlcSelectedBanner;   // either image, for a downloaded livery
  bool _enableLogs = true;
  // Goes back one screen of the menu's screen stack (bound by the scene to its back step).
  engine::SceneEvent<> goBack;
  // The route chosen on the route screen (bound by the scene to its route picker); an empty
  // answer, or none bound, loads nothing.
  std::function<std::string()> chosenRoute;

  // The screen's controller: the first live one; a later one destroys its own object.
  static engine::Ref<CustomModeSelectionController> Instance;

  // The relays to the list views (the same events the views listen to).
  static engine::Event<std::vector<LocomotiveNames>>& UpdateLocomotives;
  static engine::Event<LocomotiveNames>& UpdateLocomotive;
  static engine::Event<std::vector<CoachNames>>& UpdateCoaches;
  static engine::Event<CoachNames>& UpdateCoach;

  // The selection services of this visit; other menus set their fixed train through them.
  ILocomotiveUi* Locomotive() const { return _locomotive.get(); }
  ICoachUi* Coach() const { return _coach.get(); }

  // A rewarded ad has been watched before a ride in this visit.
  bool adShown = false;

  // --- Train preparation and launch ---
  // With overrideAd, prepares the train and loads RouteName at once; otherwise a rewarded ad
  // comes first (its failure does not stop the ride) and the route screen's route is loaded.
  void PlayGame(std::string RouteName, bool overrideAd);
  // The play button: a rewarded ad before each ride until one has paid out in this visit.
  void PlayGame();
  // A preparation runs (from the play call until the load starts or the failure toast shows);
  // a second play call meanwhile is refused.
  bool IsPreparing() const { return preparing_; }

  // The routines of the preparation, each run on this object. Each Config routine calls its
  // status exactly once, unless this object goes first.
  engine::Routine PlayGameRoutine(std::string RouteName, bool overrideAd);
  engine::Routine ConfigLocomotiveRoutine(Status status);
  engine::Routine ConfigHornRoutine(Status status);
  engine::Routine ConfigCoachRoutine(Status status);
  engine::Routine ConfigTrackSoundRoutine(Status status);
  // Downloads one bundle into the store's bundle folder; status true once it is written there.
  engine::Routine DownloadAssetBundle(AssetBundleModel item, Status status);

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // List taps and the picker.
  void OnLocomotiveSelect(const LocomotiveViewModelPtr& view);
  void OnCoachSelect(const CoachViewModelPtr& view);
  void OnDlcLocomotiveSelected(const LocomotiveUiModelPtr& entry);
  void OnDlcCoachSelected(const CoachUiModelPtr& entry);
  // Locomotive service events.
  void OnLocomotiveSelected(const LocomotiveUiModelPtr& entry);
  void GetOnSelectionPannelOpen(const LocomotiveUiModelPtr& entry);
  void OnLocomotivePurchase(const LocomotiveUiModelPtr& entry);
  void OnLocomotivePurchaseFail(const LocomotiveUiModelPtr& entry);
  void OnLocomotiveUnlockViaAd(const LocomotiveUiModelPtr& entry);
  void OnLocomotiveUnlockViaAdFailed(const LocomotiveUiModelPtr& entry);
  void OnLocomotivesUpdated(const std::vector<LocomotiveNames>& names);
  void OnLocomotiveUpdated(LocomotiveNames name);
  // Coach service events.
  void OnCoachSelected(const CoachUiModelPtr& entry);
  void GetCoachOnSelectionPannelOpen(const CoachUiModelPtr& entry);
  void OnCoachPurchase(const CoachUiModelPtr& entry);
  void OnCoachPurchaseFail(const CoachUiModelPtr& entry);
  void OnCoachUnlockViaAd(const CoachUiModelPtr& entry);
  void OnCoachUnlockViaAdFailed(const CoachUiModelPtr& entry);
  void OnCoachesUpdated(const std::vector<CoachNames>& names);
  void OnCoachUpdated(CoachNames name);

  void SetDefaultTrain();
  void SubscribeLocomotiveEvents();
  void SubscribeCoachEvents();
  void UnsubscribeLocomotiveEvents();
  void UnsubscribeCoachEvents();
  void GoBack();
  void Log(const std::string& message) const;
  void LogWarning(const std::string& message) const;

  // The livery texture map of an entry: its built-in set, else its livery bundle (on disk,
  // else downloaded first). `which` names the vehicle in the log ("locomotive", "coach").
  engine::Routine LoadLivery(std::string routineName, std::string which,
                             std::shared_ptr<const TrainTexture> localTexture,
                             std::shared_ptr<const AssetBundleModel> bundle,
                             std::function<void(std::shared_ptr<TextureMap>)> apply, Status status);
  void StartRide(std::string RouteName, bool overrideAd);
  bool AdOverlayFree(const kestovarstudio::Ads::Ads* ads);
  void FinishPreparation() { preparing_ = false; }

  std::shared_ptr<ILocomotiveUi> _locomotive;
  std::shared_ptr<ICoachUi> _coach;
  std::shared_ptr<INetworkService> _networkService;
  std::shared_ptr<IFileService> _fileService;
  LocomotiveViewModelPtr _selectedLocomotiveViewModel;
  CoachViewModelPtr _selectedCoachViewModel;

  std::vector<engine::Subscription> locomotiveEvents_, coachEvents_;
  engine::Subscription viewLocomotive_, viewCoach_, dlcLocomotive_, dlcCoach_;

  // State of one preparation.
  bool preparing_ = false;
  bool locoReady = false, coachReady = false, hornReady = false, trackSoundReady = false;
  bool liveryFallback_ = false;  // a livery could not be read: the standard look, one toast
};
