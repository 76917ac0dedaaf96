// The store screen of the store scene. Three screens cross-fade into each other: home (one
// button per catalogue), selection (one card per catalogue item, or the error panel when the
// catalogue could not be fetched) and download (one item's details and its action button).
// The action button downloads behind the item's ad gate and, for horns, track sounds and
// announcements, applies the downloaded pack. See README.md for the events it listens to.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/flow/store/DLCComponent.h"
#include "game/flow/store/GameStoreScreenState.h"
#include "game/flow/store/ObjectPooling.h"
#include "game/flow/store/Storeitem.h"
#include "game/services/store/GameStoreScreen.h"
#include "game/services/store/StoreTabs.h"

class GameStoreUi : public GameStoreScreen {
 public:
  using Store = kestovarstudio::GameStoreModel::Store;

  static constexpr float kSwitchSeconds = 0.2f;
  static constexpr float kTitleSeconds = 0.5f;

  // The store screen of the loaded store scene.
  static engine::Ref<GameStoreUi> Instance;
  // OnDownloadStart (GameStoreScreen's): raised when a download may begin; the enabled
  // catalogue tab downloads the item.

  // --- Scene data, in declared order ---
  engine::Prefab prefab;  // the card template (its root carries a DLCComponent)
  engine::Ref<engine::Transform> parent;
  DownloadDlcScreenUi downloadDlcScreenUi;
  GameStoreScreenState gameStoreScreenState = GameStoreScreenState::Home;
  engine::Ref<engine::CanvasGroup> homeUi, selectionUi, bundleDownloadUi;
  engine::Ref<engine::Text> backButtonText;
  engine::Ref<engine::GameObject> errorScreen;
  engine::Ref<engine::GameObject> dlcData;
  engine::Ref<StationAnnouncement> stationAnnouncement;
  engine::Ref<LocomotiveStore> locomotiveStore;
  engine::Ref<CoachStore> coachStore;
  engine::Ref<HornStoreApi> hornStore;
  engine::Ref<TrackSoundApi> trackSound;

  ObjectPooling* objectPooling() { return objectPooling_.get(); }
  std::vector<engine::Ref<DLCComponent>> components;

  static int SelectedIndex() { return Storeitem::currentSelectedIndex; }
  static void SelectedIndex(int index) { Storeitem::currentSelectedIndex = index; }

  // --- Bound to the home screen's buttons and the back button ---
  void OpenStationAnnouncementStore();
  void OpenHornStore();
  void OpenLocomotiveStore();
  void OpenCoachStore();
  void OpenTrackSound();
  void Back();

  // --- Called by the catalogue tabs ---
  void BuildSelectionUi(const std::vector<Store>& StoreItems) override;

  // --- Event handlers ---
  void DownloadBundleStatus(Store store, bool Status);
  void FailedToFetchData();
  void RouteSelected(const std::string& routeName, Store currentStore);

  // Closes the confirmation dialog, shows the progress popup and raises OnDownloadStart.
  static void StartDownload(Store item);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OpenCatalogue(engine::GameObject* tab, const std::string& title, const std::function<void()>& fetch);
  void BuildSelectionUiContent(int qty, const std::vector<Store>& storeItems);
  void SwitchScreen(engine::CanvasGroup* current, engine::CanvasGroup* target, GameStoreScreenState state,
                    std::function<void()> OnComplete, float duration);
  void OpenDownloadScreen(Store getStoreItem);
  void SetUpAudioAnnouncement(Store store);
  void SetUpHorn(Store store);
  void SetTrackSound(Store store);
  void DownloadTextureBundle(Store currentStore);
  void DownloadBundle(Store store);
  void SaveAnnouncementInFile(const std::string& routeName, Store store, std::function<void()> OnComplete);
  // Gives the pack's record (one per pack) the chosen route, not applied yet, when it names
  // another one.
  static void MovePackToRoute(const std::string& title, const std::string& routeName);
  static void AnnouncementNotApplied(const std::string& routeName, const std::string& why);
  void RefreshUi();
  void CloseAllStore();
  void ApplyHorn(::LocomotiveType locomotiveType, Store currentStore,
                 std::function<void()> OnApply);
  void ApplyTrackSound(kestovarstudio::Trains::Coach::CoachType coachType, Store currentStore,
                       std::function<void()> OnApply);

  // The download button's label and its one action.
  void SetAction(const std::string& label, std::function<void()> action);
  void SetLabel(const std::string& label);
  void OpenRouteDialog(const TrainSfxModel* record, const Store& item);
  // Marks the item cached (or not) in the records of the cards and of the download screen.
  void MarkCached(const Store& item, bool cached = true);
  // Whether the item's cached pack opens, checked before an apply writes or confirms anything.
  // A copy that does not open is removed, and the item then offers its download again
  // (`*removed` says so).
  bool PackOpens(const Store& item, bool* removed);
  void CloseRouteDialog();
  void TypeTitle(const std::string& title);
  bool AnyTabOpen() const;

  std::unique_ptr<ObjectPooling> objectPooling_;
  bool switching_ = false;  // a screen switch still fades
  std::vector<engine::Subscription> subscriptions_;
};
