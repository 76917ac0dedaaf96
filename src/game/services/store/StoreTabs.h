// The five catalogue tabs of the store scene: one family that differs only in its endpoint and
// its own pair of static events. A tab fetches its catalogue once per tab object (after a
// success; a failed fetch is tried again at the next opening), brings the thumbnails up to
// date, hands the records to the store screen, and downloads whatever item the screen
// announces through GameStoreScreen::OnDownloadStart while the tab is enabled.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "game/services/store/GameStore.h"

// The shared behaviour; each tab below supplies its endpoint and raises its own events.
class CatalogueTab : public GameStore {
 public:
  static constexpr std::int32_t kCatalogueTimeoutSeconds = 10;
  static constexpr std::int32_t kDownloadTimeoutSeconds = 120;

  // The catalogue of this tab object has been fetched.
  bool isLoaded = false;

  // The records as last fetched, in server order, with their flags and thumbnails.
  const std::vector<Store>& StoreData() const { return storeData; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // The fetch operation: fetch when not yet loaded, otherwise show the cached records again
  // (thumbnails still missing are downloaded again).
  void FetchCatalogue();

  virtual const char* EndPointPath() const = 0;
  virtual const char* TabName() const = 0;
  virtual void RaiseDownloadComplete(const Store& store, bool success) = 0;
  virtual void RaiseFetchFailed() = 0;

 private:
  engine::Routine FetchRoutine();
  engine::Routine ThumbnailAndUiFlow();
  void RunThumbnailAndUiFlow();
  void BuildUi();
  void DownloadBundle(Store store);

  engine::Subscription downloadStart_;
};

// Gives each tab class its own static events.
template <class Tab>
class CatalogueTabOf : public CatalogueTab {
 public:
  static inline engine::Event<Store, bool> OnDownloadComplete;
  static inline engine::Event<> OnStoreDataFaileToFetch;

 protected:
  void RaiseDownloadComplete(const Store& store, bool success) override { OnDownloadComplete.Invoke(store, success); }
  void RaiseFetchFailed() override { OnStoreDataFaileToFetch.Invoke(); }
};

class StationAnnouncement : public CatalogueTabOf<StationAnnouncement> {
 public:
  static constexpr const char* kEndPoint = "/KVR/Announcement-Api.php";
  void FetchAnnouncementData() { FetchCatalogue(); }

 protected:
  const char* EndPointPath() const override { return kEndPoint; }
  const char* TabName() const override { return "StationAnnouncement"; }
};

class HornStoreApi : public CatalogueTabOf<HornStoreApi> {
 public:
  static constexpr const char* kEndPoint = "/KVR/Horn-Api.php";
  void FetchHornData() { FetchCatalogue(); }

 protected:
  const char* EndPointPath() const override { return kEndPoint; }
  const char* TabName() const override { return "HornStoreApi"; }
};

class LocomotiveStore : public CatalogueTabOf<LocomotiveStore> {
 public:
  static constexpr const char* kEndPoint = "/KVR/LocomotiveApi.php";
  void FetchLocomotiveData() { FetchCatalogue(); }

 protected:
  const char* EndPointPath() const override { return kEndPoint; }
  const char* TabName() const override { return "LocomotiveStore"; }
};

class CoachStore : public CatalogueTabOf<CoachStore> {
 public:
  static constexpr const char* kEndPoint = "/KVR/CoachApi.php";
  void FetchCoachData() { FetchCatalogue(); }

 protected:
  const char* EndPointPath() const override { return kEndPoint; }
  const char* TabName() const override { return "CoachStore"; }
};

class TrackSoundApi : public CatalogueTabOf<TrackSoundApi> {
 public:
  static constexpr const char* kEndPoint = "/KVR/TrackSound.php";
  void FetchTrackSoundData() { FetchCatalogue(); }

 protected:
  const char* EndPointPath() const override { return kEndPoint; }
  const char* TabName() const override { return "TrackSoundApi"; }
};
