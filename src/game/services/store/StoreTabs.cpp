/*
 * Runs the shared flow of the catalogue tabs: fetch the records, refresh the thumbnails and bundle
 * flags, then hand everything to the current screen. Fetches and downloads are routines, so their
 * callbacks hold a Ref to the tab and do nothing once it is destroyed. Results leave through the
 * events of the concrete tab class.
 */
#include "game/services/store/StoreTabs.h"

#include "engine/core/Debug.h"
#include "engine/core/StaticReset.h"
#include "engine/net/ServerSettings.h"
#include "game/core/ui/Popup.h"
#include "game/core/ui/ProgressDilouge.h"
#include "game/services/store/GameStoreScreen.h"

using namespace engine;

Ref<GameStoreScreen> GameStoreScreen::Current;
Event<GameStore::Store> GameStoreScreen::OnDownloadStart;

namespace {

template <class Tab>
void ClearTabEvents() {
  Tab::OnDownloadComplete.Clear();
  Tab::OnStoreDataFaileToFetch.Clear();
}

// Each tab class has its own pair of static events, so a new tab needs its own line here or its
// old subscribers survive the reset.
StaticReset staticReset("GameStoreTabs", [] {
  GameStoreScreen::Current.reset();
  GameStoreScreen::OnDownloadStart.Clear();
  ClearTabEvents<StationAnnouncement>();
  ClearTabEvents<HornStoreApi>();
  ClearTabEvents<LocomotiveStore>();
  ClearTabEvents<CoachStore>();
  ClearTabEvents<TrackSoundApi>();
});

}  // namespace

void CatalogueTab::OnEnable() {
  // The stored subscription ties listening to the enabled state; a disabled tab that kept it would
  // download the same item too.
  downloadStart_ = GameStoreScreen::OnDownloadStart.Subscribe([this](Store store) { DownloadBundle(std::move(store)); });
}

void CatalogueTab::OnDisable() { downloadStart_.Reset(); }

void CatalogueTab::FetchCatalogue() {
  if (!isLoaded) {
    StartRoutine(FetchRoutine());
    return;
  }
  Debug::Log(std::string("[") + TabName() + "] catalogue already fetched: showing its " +
             std::to_string(storeData.size()) + " records again");
  RunThumbnailAndUiFlow();
}

Routine CatalogueTab::FetchRoutine() {
  Ref<CatalogueTab> self(this);
  Callback onSuccess = [self] {
    if (!self) return;
    self->RunThumbnailAndUiFlow();
    self->isLoaded = true;
  };
  // The progress popup is closed before the failure is announced, and `isLoaded` stays false so
  // that the next opening fetches again.
  Callback onFailed = [self] {
    if (!self) return;
    if (ProgressDilouge* progress = Popup<ProgressDilouge>::Setup()) progress->Close({});
    self->RaiseFetchFailed();
  };
  co_await FetchGameData(ServerSettings::Current().Url(EndPointPath()), onSuccess, onFailed,
                         kCatalogueTimeoutSeconds);
}

void CatalogueTab::RunThumbnailAndUiFlow() { StartRoutine(ThumbnailAndUiFlow()); }

Routine CatalogueTab::ThumbnailAndUiFlow() {
  CheckThumbnailInStorage({});
  CheckBundleInStorage({});
  // Missing images are saved before the load step, so the same pass can pick them up, and the
  // screen is built last.
  if (!downloadImagesData.empty()) co_await DownloadThumbnailAndSave(downloadImagesData, {});
  co_await LoadThumbnailFromStorage(&storeData, {});
  BuildUi();
}

void CatalogueTab::BuildUi() {
  if (GameStoreScreen* screen = GameStoreScreen::Current.get()) {
    screen->BuildSelectionUi(storeData);
    return;
  }
  Debug::LogWarning(std::string("[") + TabName() + "] no store screen to show the catalogue on");
}

void CatalogueTab::DownloadBundle(Store store) {
  Ref<CatalogueTab> self(this);
  // The callbacks need their own copy, because `store` is moved into the download routine.
  const Store item = store;
  Callback onSuccess = [self, item] {
    if (self) self->RaiseDownloadComplete(item, true);
  };
  Callback onFailed = [self, item] {
    if (self) self->RaiseDownloadComplete(item, false);
  };
  StartRoutine(DownloadAssetBundleAndSave(std::move(store), onSuccess, onFailed, kDownloadTimeoutSeconds));
}
