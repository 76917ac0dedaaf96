/*
 * Carries one promotion from its server record to a drive with the promoted train. Awake starts
 * the chain unless the run's flag is set: the record is fetched, its picture comes from the
 * promotion folder or the web, and the banner is shown. A tap then fetches the two liveries, shows
 * an ad if the record asks for one, downloads what the disk lacks and fills TrainSelector before
 * the scene loads. The steps share the record in promotionalBannerModel and the picture in
 * fetchedBanner; busy_ keeps a second tap out, and pending_ gathers the train until it is
 * complete.
 */
#include "game/services/promotion/PromotionalManager.h"

#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "engine/io/Texture2D.h"
#include "engine/net/ServerSettings.h"
#include "game/core/audio/AudioManager.h"
#include "game/core/files/FileService.h"
#include "game/core/net/NetworkService.h"
#include "game/core/ui/Popup.h"
#include "game/core/ui/Toast.h"
#include "game/flow/boot/LoadingScreen.h"
#include "game/flow/selection/DlcLoader.h"
#include "game/flow/selection/WeatherUi.h"
#include "game/services/ads/Ads.h"
#include "game/services/ads/AdsManager.h"
#include "game/services/promotion/DownloadingScreen.h"
#include "game/services/promotion/PromotionalBannerUI.h"
#include "game/services/selection/BaseAudioDB.h"
#include "game/services/selection/EOGDB.h"
#include "game/services/store/GameStoreManager.h"

using engine::Debug;
using engine::Ref;
using engine::Routine;
using engine::Str;
using kestovarstudio::GameStoreModel::AdType;
using kestovarstudio::GameStoreModel::CoachConfig;
using AdsOverlay = kestovarstudio::Ads::Ads;

// Set by both the download path and the cache path before ShowBanner reads it; the downloading
// screen shows the same texture later. Being static, it outlives the component and needs the reset
// below.
std::shared_ptr<engine::Texture2D> PromotionalManager::fetchedBanner;

namespace {

engine::StaticReset staticReset("PromotionalManager", [] { PromotionalManager::fetchedBanner.reset(); });

constexpr const char* kLog = "[PromotionalManager] ";

// Copies the name and texture pairs into a shared map, the form TrainSelector is given. If two
// assets share a name, the later one wins.
std::shared_ptr<TextureMap> ToTextureMap(const NamedAssets<engine::Texture2D>& assets) {
  auto map = std::make_shared<TextureMap>();
  for (const auto& [name, texture] : assets) (*map)[name] = texture;
  return map;
}

void RestartMenuMusic() {
  if (AudioManager::instance) AudioManager::instance->StartPlayBackgroundMusic();
}

}  // namespace

// --- The record and the banner ---

void PromotionalManager::Awake() {
  // The flag is set once the routine has been started, not when a banner appears, so a failed
  // fetch is not retried by a later Awake while it stays set. An instance that returns here has no
  // services, which is why later steps test _DLCService.
  if (ConstantData::isPromotionShowed) return;
  Initialize();
  ConstantData::isPromotionShowed = true;
}

void PromotionalManager::Initialize() {
  _fileService = std::make_shared<FileService>();
  _networkService = std::make_shared<NetworkService>();
  // An address set in promotionBannerApi wins; when it is empty, the current server's address with
  // kRecordPath is used.
  const std::string api =
      promotionBannerApi.empty() ? engine::ServerSettings::Current().Url(kRecordPath) : promotionBannerApi;
  _promotionalBannerService =
      std::make_shared<PromotionalBannerService>(api, _baseDirectory, _fileService, _networkService);
  _DLCService = std::make_shared<DLCService>(_fileService, _networkService);
  // Both folders are made before the routine starts, because the steps it leads to write pictures,
  // records and bundles into them.
  GameStore::CreateDirectory();
  _promotionalBannerService->CreateRequiredDirectory();
  StartRoutine(ConnectToServer());
}

Routine PromotionalManager::ConnectToServer() {
  co_await engine::WaitForSeconds{kConnectDelaySeconds};
  FetchPromotionsFromWeb();
}

void PromotionalManager::FetchPromotionsFromWeb() {
  // These callbacks capture this directly because the routine runs on this component and stops
  // with it. The banner's button and the ad callbacks belong to other objects, so those hold a Ref
  // instead. A failed fetch is logged and the player sees nothing.
  std::function<void(PromotionalBannerModel)> fetched = [this](PromotionalBannerModel model) {
    promotionalBannerModel = std::move(model);
    ValidatePromotionalBanner();
  };
  std::function<void(std::string)> failed = [](std::string error) {
    Debug::Log(std::string(kLog) + "No promotion in this run: " + error);
  };
  StartRoutine(_promotionalBannerService->FetchLatestPromotionData(fetched, failed));
}

void PromotionalManager::ValidatePromotionalBanner() {
  // The name becomes the banner's file name; anything but a plain one could write or delete
  // outside the promotion folder.
  if (promotionalBannerModel.PromotionName.empty() ||
      !engine::IsPlainFileName(promotionalBannerModel.PromotionName + ".jpg")) {
    Debug::LogWarning(Str(kLog, "Promotion refused: its name \"", promotionalBannerModel.PromotionName,
                          "\" is not a plain file name"));
    return;
  }
  // Shows the banner once its picture has arrived. The failure callback is null, so a picture that
  // does not download leaves the home screen without a banner.
  auto showWhenSaved = [this] { DownloadModelAndSave([this] { ShowBanner(); }, nullptr); };
  std::function<void(PromotionalBannerModel)> cachedRecord = [this, showWhenSaved](PromotionalBannerModel cached) {
    if (IsModelExpired(cached, promotionalBannerModel)) {
      DeleteCachedFiles(cached);
      showWhenSaved();
      return;
    }
    // A record whose picture is gone or unreadable is as good as stale: download it again and
    // wait for the player's tap, rather than starting a download nobody asked for.
    LoadBannerFromLocalStorage([this] { ShowBanner(); },
                               [this, cached, showWhenSaved] {
                                 Debug::LogWarning(std::string(kLog) +
                                                   "The cached banner does not load; downloading it again");
                                 DeleteCachedFiles(cached);
                                 showWhenSaved();
                               });
  };
  // With no readable local record the third argument runs, so a first run goes straight to the
  // download. With one, cachedRecord decides between the stored picture and a fresh copy.
  _promotionalBannerService->LoadLocalPromotionalModel(CreatePath(_configFile), cachedRecord, showWhenSaved);
}

// Compares the id and the picture's address only. A new heading under the same id and address
// keeps the cached picture, and ShowBanner still uses the new text because it reads the web
// record. A changed PromotionName also returns false here, but the picture is then looked up under
// the new name, and when that fails the old files are deleted and the picture is downloaded again.
bool PromotionalManager::IsModelExpired(const PromotionalBannerModel& localModel,
                                        const PromotionalBannerModel& webModel) {
  if (localModel.id != webModel.id) return true;
  return localModel.PromotionalBanner != webModel.PromotionalBanner;
}

void PromotionalManager::DeleteCachedFiles(const PromotionalBannerModel& cached) {
  // The cached record came from the server too: its name is checked again before a delete.
  if (!cached.PromotionName.empty() && engine::IsPlainFileName(cached.PromotionName + ".jpg"))
    _promotionalBannerService->DeletePromotionalBanner(CreatePath(cached.PromotionName + ".jpg"), nullptr, nullptr);
  // The record goes even when its name was refused above, so the next run does not meet it again.
  // Both deletes pass null callbacks: their outcome does not hold up the download that follows.
  _promotionalBannerService->DeletePromotionalModel(CreatePath(_configFile), nullptr, nullptr);
}

void PromotionalManager::DownloadModelAndSave(Callback OnComplete, Callback OnFailed) {
  std::function<void(std::shared_ptr<engine::Texture2D>)> downloaded =
      [this, OnComplete](std::shared_ptr<engine::Texture2D> texture) {
        // Stored before OnComplete runs, since ShowBanner takes the picture from here and not from
        // the disk.
        fetchedBanner = texture;
        // The record is kept only beside its picture: a record without one would send every
        // later run of this promotion down the missing-picture path.
        const std::string recordPath = CreatePath(_configFile);
        const std::string pictureName = promotionalBannerModel.PromotionName + ".jpg";
        // The save callback gets copies of the record and paths plus shared ownership of both
        // services, and does not capture this. It can therefore finish after the component is
        // gone, and a later change to promotionalBannerModel cannot mix two promotions.
        const PromotionalBannerModel record = promotionalBannerModel;
        auto service = _promotionalBannerService;
        auto files = _fileService;
        _promotionalBannerService->SaveBannerInLocalStorage(
            texture, CreatePath(pictureName),
            [service, files, record, recordPath, pictureName] {
              service->SavePromotionalModel(record, recordPath, nullptr, nullptr);
              // The folder holds one promotion: a picture an unreadable record named is dropped too.
              files->FileExist(CreatePath(""), ".jpg", [files, pictureName](std::vector<std::string> names) {
                // When "monsoon.jpg" has just been saved and the folder also lists "winter.jpg",
                // the first is skipped and the second deleted.
                for (const std::string& name : names)
                  if (name != pictureName) files->DeleteFile(CreatePath(name), nullptr, nullptr);
              }, nullptr);
            },
            nullptr);
        // Runs outside the save callbacks, so the banner is shown from memory even if the picture
        // or the record could not be written.
        if (OnComplete) OnComplete();
      };
  std::function<void()> failed = [OnFailed] {
    Debug::Log(std::string(kLog) + "The promotion's banner did not download");
    if (OnFailed) OnFailed();
  };
  StartRoutine(_promotionalBannerService->DownloadPromotionalBanner(promotionalBannerModel.PromotionalBanner,
                                                                    downloaded, failed));
}

void PromotionalManager::LoadBannerFromLocalStorage(Callback OnComplete, Callback OnFailed) {
  // The file is looked up by the web record's name, not the cached record's, so both must agree
  // for the stored picture to be found.
  _promotionalBannerService->LoadBannerFromLocalStorage(
      CreatePath(promotionalBannerModel.PromotionName + ".jpg"),
      [OnComplete](std::shared_ptr<engine::Texture2D> texture) {
        fetchedBanner = std::move(texture);
        if (OnComplete) OnComplete();
      },
      OnFailed);
}

std::string PromotionalManager::CreatePath(const std::string& fileName) {
  // An empty fileName gives the folder itself with a trailing slash, which the clean-up of old
  // pictures relies on.
  return engine::Application::persistentDataPath() + "/" + _baseDirectory + "/" + fileName;
}

void PromotionalManager::ShowBanner() {
  PromotionalBannerUI* banner = Popup<PromotionalBannerUI>::Setup();
  if (!banner) {
    Debug::LogWarning(std::string(kLog) + "No promotion banner in this scene");
    return;
  }
  // The popup keeps the button's action until the next Show, possibly longer than this component
  // lives, so the action tests a Ref before it calls back.
  Ref<PromotionalManager> self(this);
  banner->Show(fetchedBanner, promotionalBannerModel.PrimaryButtonColorCode, promotionalBannerModel.Heading,
               promotionalBannerModel.PrimaryButtonText, [self] {
                 if (self) self->StartFetchingDlc();
               });
  Debug::Log(Str(kLog, "Promotion \"", promotionalBannerModel.PromotionName, "\" shown"));
}

// --- The tap: liveries, ad, downloads ---

bool PromotionalManager::RouteIsKnown() const {
  // Without a loading screen no route counts as known, so the promotion is refused before anything
  // is downloaded for it.
  LoadingScreen* loader = LoadingScreen::instance.get();
  return loader && loader->IsKnownScene(promotionalBannerModel.RouteName);
}

// The common way out once busy_ is set: it takes the downloading screen away, restarts the menu
// music and lets a new tap in. A null toast ends the flow without telling the player.
void PromotionalManager::EndFlow(const char* toast) {
  CloseDownloadingScreen();
  if (toast) Toast::Show(toast, false);
  RestartMenuMusic();
  busy_ = false;
}

void PromotionalManager::CloseDownloadingScreen() {
  // Tests for an existing instance first, so ending a flow that never opened the downloading
  // screen does nothing here.
  if (Popup<DownloadingScreen>::instance) Popup<DownloadingScreen>::Close();
}

void PromotionalManager::StartFetchingDlc() {
  if (busy_) return;  // a second tap during the banner's fade-out
  if (!_DLCService) return;
  // Checked before busy_ is set and the downloading screen opens, so this exit closes the banner
  // and shows its toast without needing EndFlow.
  if (!RouteIsKnown()) {
    Debug::LogWarning(Str(kLog, "Promotion refused: its route \"", promotionalBannerModel.RouteName,
                          "\" is not a route of this game"));
    Popup<PromotionalBannerUI>::Close();
    Toast::Show(kUnavailableToast, false);
    return;
  }
  // Set before the first request goes out and cleared by EndFlow or OnAdsFailedToLoad. An early
  // return added after this point must clear it too, or later taps are ignored.
  busy_ = true;
  if (DownloadingScreen* screen = Popup<DownloadingScreen>::Setup()) screen->Show(fetchedBanner, kFetchingText);
  Popup<PromotionalBannerUI>::Setup();
  Popup<PromotionalBannerUI>::Close();
  std::function<void(DLCModelResponse)> fetched = [this](DLCModelResponse response) { BuildDLCModel(response); };
  std::function<void(std::string)> failed = [this](std::string error) {
    Debug::LogWarning(std::string(kLog) + "The promoted liveries did not arrive: " + error);
    EndFlow(nullptr);
  };
  StartRoutine(_DLCService->FetchDLC(
      _DLCService->createApi(promotionalBannerModel.LocomotiveId, promotionalBannerModel.CoachId), fetched, failed));
}

bool PromotionalManager::AcceptLiveries(const DLCModelResponse& response, std::string* why) const {
  const DlcLoader* tables = DlcLoader::Instance.get();
  if (!tables) return *why = "no livery picker in this scene", false;
  // Runs the same checks on both liveries and stops at the first that fails. Each return uses the
  // comma operator: it writes the reason into why, then yields false.
  for (auto [what, model] : {std::pair{"locomotive", &response.locomotive}, std::pair{"coach", &response.coach}}) {
    if (!*model) return *why = Str("no ", what), false;
    if (!engine::IsPlainFileName((*model)->title) || !engine::IsPlainFileName((*model)->title + ".png"))
      return *why = Str("the ", what, "'s title \"", (*model)->title, "\" is not a plain file name"), false;
    // The index arrives as text. Text that does not parse gives no value and is refused like an
    // unknown number. The address of the model tells which table applies: a locomotive with "3"
    // passes only if LocoConverter has the key 3, whatever CoachConvert holds.
    const std::optional<std::int32_t> index = ParseTrainIndex((*model)->TrainIndex);
    const bool known = index && (model == &response.locomotive ? tables->LocoConverter.count(*index) > 0
                                                                 : tables->CoachConvert.count(*index) > 0);
    if (!known) return *why = Str("the ", what, "'s train index \"", (*model)->TrainIndex, "\" names no train"), false;
  }
  return true;
}

void PromotionalManager::BuildDLCModel(const DLCModelResponse& response) {
  std::string why;
  // Both liveries must pass before BuildModel sees either, so one bad title or index refuses the
  // whole promotion.
  if (!AcceptLiveries(response, &why)) {
    Debug::LogWarning(std::string(kLog) + "Promotion refused: " + why);
    EndFlow(kUnavailableToast);
    return;
  }
  _DLCService->BuildModel(response, [this] { ValidateDLCModel(); });
}

void PromotionalManager::ValidateDLCModel() {
  // Any ad type other than these two goes straight to the downloads. A scene without the ad
  // overlay does the same, so a missing overlay does not cost the player the promotion, while an
  // ad that fails sends the player back to the banner.
  const AdType ad = promotionalBannerModel.adType;
  if (ad != AdType::Interstitial && ad != AdType::Rewarded) {
    DownloadAndPlay();
    return;
  }
  AdsOverlay* ads = Popup<AdsOverlay>::Setup();
  if (!ads) {
    Debug::LogWarning(std::string(kLog) + "No ad overlay in this scene; the promotion goes on without its ad");
    DownloadAndPlay();
    return;
  }
  Ref<PromotionalManager> self(this);
  auto go = [self] {
    if (self) self->DownloadAndPlay();
  };
  auto failed = [self] {
    if (!self) return;
    Toast::Show(kAdFailedToast, false);
    self->OnAdsFailedToLoad();
  };
  if (ad == AdType::Interstitial) ads->ShowInterstitialAd(go, failed, false);
  else ads->ShowRewardedAd(go, failed, false);
}

void PromotionalManager::OnAdsFailedToLoad() {
  CloseDownloadingScreen();
  // Cleared before the banner returns, so its button works again. The next tap starts over at
  // StartFetchingDlc and fetches the liveries anew.
  busy_ = false;
  ShowBanner();
  RestartMenuMusic();
}

void PromotionalManager::DownloadAndPlay() {
  if (KestovarStudio::Ads::AdsManager* ads = KestovarStudio::Ads::AdsManager::Instance.get()) ads->HideBannerAd();
  // The first callback runs when nothing is missing; the second receives the bundles and
  // thumbnails still to be fetched. The log is posted only in the second case, so replaying a
  // promotion already on disk is not logged as a download.
  _DLCService->ValidateBundlesInLocalStorage(
      [this] { ContentReady(); },
      [this](std::vector<Store> bundles, std::vector<Store> thumbnails) {
        // Started as its own routine and not awaited, so a slow or failed log post does not delay
        // the downloads.
        StartRoutine(_promotionalBannerService->LogDownload(promotionalBannerModel));
        StartRoutine(DownloadRequiredDLC(std::move(bundles), std::move(thumbnails)));
      });
}

// Starts the service's routine and returns at once, with the result arriving through the
// callbacks. DownloadRequiredDLC awaits the service directly instead, because its steps must run
// in order.
void PromotionalManager::DownloadAssetBundle(std::vector<Store> assetBundle, Callback OnComplete, Callback OnFailed) {
  StartRoutine(_DLCService->DownloadAssetBundlesAndSave(std::move(assetBundle), std::move(OnComplete),
                                                        std::move(OnFailed)));
}

void PromotionalManager::DownloadThumbnails(std::vector<Store> thumbnails, Callback OnComplete, Callback OnFailed) {
  StartRoutine(
      _DLCService->DownloadThumbnailAndSave(std::move(thumbnails), std::move(OnComplete), std::move(OnFailed)));
}

Routine PromotionalManager::DownloadRequiredDLC(std::vector<Store> assetBundles, std::vector<Store> thumbnails) {
  if (DownloadingScreen* screen = Popup<DownloadingScreen>::instance.get()) screen->SetHeading(kDownloadingText);
  co_await engine::WaitForSeconds{kDownloadStartDelaySeconds};
  bool ok = false;
  // No failure callback is passed: a download that ends without calling done leaves ok false, and
  // that is the failure signal. The reference to ok holds because this routine's frame stays alive
  // during the await.
  Callback done = [&ok] { ok = true; };
  if (!assetBundles.empty()) {
    co_await _DLCService->DownloadAssetBundlesAndSave(assetBundles, done, nullptr);
    if (!ok) {
      EndFlow(kBundleFailedToast);
      co_return;
    }
  }
  // Without this reset, a successful bundle download would leave ok true and hide a thumbnail
  // download that failed.
  ok = false;
  if (!thumbnails.empty()) {
    co_await _DLCService->DownloadThumbnailAndSave(thumbnails, done, nullptr);
    if (!ok) {
      EndFlow(kThumbnailFailedToast);
      co_return;
    }
  }
  ContentReady();
}

void PromotionalManager::ContentReady() {
  // Both liveries are recorded whenever their files are all in place, so a promotion whose
  // earlier attempt stopped halfway still ends with both owned (each is saved once).
  _DLCService->SaveMetaData({_DLCService->locomotiveStore(), _DLCService->coachStore()});
  StartRoutine(LoadGameData());
}

// Starts the drive without recording the liveries as owned, unlike ContentReady.
void PromotionalManager::PlayGame() { StartRoutine(LoadGameData()); }

// --- The promoted train ---

int PromotionalManager::WeatherPresetSlot() const {
  // Uses the weather value as an index into weatherPresetSlots and falls back to the value itself
  // outside the table. With slots {2, 0, 1}, weather 1 gives 0, while weather 5 gives 5.
  const int value = static_cast<int>(promotionalBannerModel.weather);
  if (value >= 0 && value < static_cast<int>(weatherPresetSlots.size())) return weatherPresetSlots[value];
  return value;
}

Routine PromotionalManager::LoadGameData() {
  // Set again because PlayGame can enter here without a tap. It stays set when the drive starts,
  // so taps while the scene loads are ignored.
  busy_ = true;
  const DlcLoader* tables = DlcLoader::Instance.get();
  const Store locomotive = _DLCService ? _DLCService->locomotiveStore() : Store{};
  const Store coach = _DLCService ? _DLCService->coachStore() : Store{};
  // Without tables the iterators are empty placeholders. The test below checks tables first and
  // short-circuits, so they are not compared in that case; keep that order.
  auto locoType = tables ? tables->LocoConverter.find(locomotive.TrainIndex) : decltype(tables->LocoConverter.end()){};
  auto coachType = tables ? tables->CoachConvert.find(coach.TrainIndex) : decltype(tables->CoachConvert.end()){};
  if (!tables || locoType == tables->LocoConverter.end() || coachType == tables->CoachConvert.end() ||
      !RouteIsKnown()) {
    Debug::LogWarning(std::string(kLog) + "The promoted train cannot be prepared");
    EndFlow(kUnavailableToast);
    co_return;
  }
  // Clears what an earlier attempt left behind. Old reported flags would let the wait below pass
  // at once, before this attempt's textures had arrived.
  pending_ = PendingTrain{};
  bool ready = false;
  Status status = [&ready](bool ok) { ready = ok; };
  // The two sounds are prepared one after the other and both are required: a missing one ends the
  // flow. A livery that cannot be read only falls back to the standard look.
  co_await ConfigHornRoutine(locoType->second, status);
  if (!ready) {
    Debug::LogWarning(Str(kLog, "No horn for ", ToString(locoType->second), "; the promoted drive does not start"));
    EndFlow(nullptr);
    co_return;
  }
  ready = false;
  co_await ConfigTrackSoundRoutine(coachType->second, status);
  if (!ready) {
    Debug::LogWarning(Str(kLog, "No track sound for ", ToString(coachType->second),
                          "; the promoted drive does not start"));
    EndFlow(nullptr);
    co_return;
  }
  // The liveries load side by side. Each routine raises its reported flag on success and on
  // failure alike, so an unreadable bundle cannot keep the wait going.
  StartRoutine(loadCoachBundle(coach.title));
  StartRoutine(LoadLocomotiveData(locomotive.title));
  co_await engine::WaitUntil([this] { return pending_.locomotiveReported && pending_.coachReported; });

  // The selection is written only now, with everything gathered, so an attempt that ended earlier
  // leaves the player's previous train as it was. It must be complete before LoadScene is called
  // below.
  TrainSelector::locomotiveType = locoType->second;
  TrainSelector::coachType = coachType->second;
  TrainSelector::coachLimit = kCoachLimit;
  TrainSelector::hornSfxModel = pending_.horn;
  TrainSelector::coachSfxModel = pending_.trackSound;
  TrainSelector::SetLocomotiveTexture(pending_.locomotiveTextures);
  TrainSelector::SetCoachTexture(pending_.coachTextures);
  TrainSelector::eogType = pending_.eogType;
  TrainSelector::SetEogTexture(pending_.eogTextures);
  // One flag serves both liveries, so the player gets a single toast even when both fell back.
  if (pending_.liveryFallback) Toast::Show(kLiveryFallbackToast, false);

  if (WeatherUi* weather = weatherUi.get()) weather->SelectWeather(WeatherPresetSlot());
  Debug::Log(Str(kLog, "Promoted drive on ", promotionalBannerModel.RouteName, " with \"", locomotive.title,
                 "\" and \"", coach.title, "\""));
  if (LoadingScreen* loader = LoadingScreen::instance.get()) loader->LoadScene(promotionalBannerModel.RouteName);
  CloseDownloadingScreen();
}

// Fills slot in one of three ways: an applied pack is used as it is, without touching the disk or
// network here; otherwise the base pack is cached first and then named; with neither, status gets
// false and slot stays unset. The slot is a reference into pending_, so it must outlive the
// routine.
template <class Sfx, class Kind>
Routine PromotionalManager::PrepareSound(std::shared_ptr<Sfx>& slot, std::optional<Sfx> applied,
                                         std::shared_ptr<const AssetBundleModel> basePack, Kind kind, Status status) {
  if (applied) {
    slot = std::make_shared<Sfx>(*applied);
    status(true);
    co_return;
  }
  if (!basePack) {
    status(false);
    co_return;
  }
  const AssetBundleModel pack = *basePack;
  bool cached = false;
  Status got = [&cached](bool ok) { cached = ok; };
  co_await CacheBasePack(pack, got);
  if (cached) slot = std::make_shared<Sfx>(pack.bundleName, kind, true);
  status(cached);
}

namespace {
// The store's applied pack of a locomotive or coach type; the look-up answers before it returns.
template <class Sfx, class Kind>
std::optional<Sfx> AppliedPack(bool (GameStoreManager::*lookUp)(Kind, std::function<void(std::optional<Sfx>)>) const,
                               Kind kind) {
  std::optional<Sfx> applied;
  if (GameStoreManager* store = GameStoreManager::Instance.get())
    (store->*lookUp)(kind, [&applied](std::optional<Sfx> record) { applied = std::move(record); });
  return applied;
}
}  // namespace

// Not a coroutine itself: both look-ups run at the call, and PrepareSound's routine is handed back
// for the caller to await. Without BaseAudioDB or an entry for the type, the base pack is null,
// which is fatal only if the player has no applied horn.
Routine PromotionalManager::ConfigHornRoutine(LocomotiveType locomotiveType, Status status) {
  auto base = BaseAudioDB::Instance ? BaseAudioDB::Instance->GetLocomotiveBaseHornModel(locomotiveType) : nullptr;
  return PrepareSound(pending_.horn, AppliedPack<HornSfxModel>(&GameStoreManager::GetActiveHorn, locomotiveType),
                      base ? base->bundleModel : nullptr, locomotiveType, std::move(status));
}

Routine PromotionalManager::ConfigTrackSoundRoutine(CoachType coachType, Status status) {
  auto base = BaseAudioDB::Instance ? BaseAudioDB::Instance->GetTrackSoundBaseModel(coachType) : nullptr;
  return PrepareSound(pending_.trackSound, AppliedPack<CoachSfxModel>(&GameStoreManager::GetActiveTrackSound, coachType),
                      base ? base->bundleModel : nullptr, coachType, std::move(status));
}

Routine PromotionalManager::CacheBasePack(AssetBundleModel pack, Status status) {
  // A bundle already on disk answers true without a request, so the base pack is downloaded only
  // when it is absent.
  if (GameStore::HasCachedBundle(pack.bundleName)) {
    status(true);
    co_return;
  }
  bool downloaded = false;
  Status got = [&downloaded](bool ok) { downloaded = ok; };
  co_await DownloadAssetBundle(pack, got);
  status(downloaded);
}

Routine PromotionalManager::DownloadAssetBundle(AssetBundleModel item, Status status) {
  // A bundle name that yields no file path ends here, before any request is made.
  const auto path = GameStore::BundleFilePath(item.bundleName);
  if (!path) {
    status(false);
    co_return;
  }
  const std::string file = path->string();
  // Reports whether the file was written, not whether bytes arrived: a pack that downloads but
  // cannot be saved counts as a failure.
  bool written = false;
  std::function<void(engine::Bytes)> received = [this, &written, &file](engine::Bytes bytes) {
    if (!GameStore::IsDirectoryCreated()) GameStore::CreateDirectory();
    _fileService->SaveBytesData(bytes, file, [&written] { written = true; }, nullptr);
  };
  std::function<void()> failed = [&item] {
    Debug::LogWarning(std::string(kLog) + "Sound pack download failed: " + item.bundleUrl);
  };
  co_await _networkService->DownloadAssetBundle(item.bundleUrl, received, failed, kPackTimeOutSeconds);
  status(written);
}

// The name is taken by value so that the failure callback's reference points into this routine's
// own frame, which lasts through the await.
Routine PromotionalManager::LoadLocomotiveData(std::string locomotiveName) {
  std::function<void(NamedAssets<engine::Texture2D>)> loaded = [this](NamedAssets<engine::Texture2D> assets) {
    pending_.locomotiveTextures = ToTextureMap(assets);
  };
  std::function<void()> failed = [this, &locomotiveName] {
    Debug::LogWarning(Str(kLog, "Locomotive livery \"", locomotiveName, "\" could not be read; the standard look"));
    pending_.liveryFallback = true;
  };
  co_await LoadBundle<engine::Texture2D>(locomotiveName, loaded, failed);
  // Raised after the await whichever callback ran. Raising it inside loaded would leave
  // LoadGameData waiting forever on an unreadable bundle.
  pending_.locomotiveReported = true;
}

Routine PromotionalManager::loadCoachBundle(std::string coachLiveryName) {
  std::function<void(NamedAssets<engine::Texture2D>, std::optional<CoachConfig>)> loaded =
      [this, &coachLiveryName](NamedAssets<engine::Texture2D> assets, std::optional<CoachConfig> config) {
        pending_.coachTextures = ToTextureMap(assets);
        // The rake starts without a generator car, and each early return below keeps it so. No
        // config, or one without a generator car, is a normal case and passes silently. An index
        // missing from eogConvert, say 4, is logged but keeps the coach textures and does not
        // count as a livery fallback.
        pending_.eogType = EOGType::NONE;
        if (!config || !config->hasGeneratorCar) return;
        const DlcLoader* tables = DlcLoader::Instance.get();
        auto type = tables ? tables->eogConvert.find(config->generatorCarIndex) : decltype(tables->eogConvert.end()){};
        std::shared_ptr<EogDBModel> set =
            tables && type != tables->eogConvert.end() && EOGDB::Instance ? EOGDB::Instance->Get(type->second) : nullptr;
        if (!set || !set->EogTexture) {
          Debug::LogWarning(Str(kLog, "Coach livery \"", coachLiveryName, "\" names generator car ",
                                config->generatorCarIndex, ", which this game lacks; the rake runs without one"));
          return;
        }
        // Type and textures are set together, after the set and its textures were found, so
        // TrainSelector does not get a generator car type that lacks its texture entry.
        pending_.eogType = type->second;
        pending_.eogTextures = set->EogTexture->GetTexure();
      };
  std::function<void()> failed = [this, &coachLiveryName] {
    Debug::LogWarning(Str(kLog, "Coach livery \"", coachLiveryName, "\" could not be read; the standard look"));
    pending_.liveryFallback = true;
  };
  co_await LoadBundle<engine::Texture2D, CoachConfig>(coachLiveryName, loaded, failed,
                                                      kestovarstudio::GameStoreModel::kCoachConfigAssetName);
  pending_.coachReported = true;
}
