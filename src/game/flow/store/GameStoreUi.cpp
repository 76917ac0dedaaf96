/*
 * Drives the store from the choice of a catalogue to an applied pack. An opener enables one
 * catalogue tab and asks it to fetch; the answer arrives through BuildSelectionUi or the
 * fetch-failed event, and both lead to the selection screen. A card press stores the chosen record
 * and fills the download screen, whose single button gets a new action through SetAction as the
 * item goes from download to apply. Downloads leave through OnDownloadStart and return through
 * DownloadBundleStatus. The static fields of Storeitem carry the item list, the selected index and
 * the current record between these steps.
 */
#include "game/flow/store/GameStoreUi.h"

#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/StaticReset.h"
#include "engine/ui/RectTransform.h"
#include "game/core/audio/AudioManager.h"
#include "game/core/files/StoreAPI.h"
#include "game/core/ui/AnimationUtils.h"
#include "game/core/ui/Popup.h"
#include "game/core/ui/ProgressDilouge.h"
#include "game/core/ui/Toast.h"
#include "game/flow/store/GameStoreDilouge.h"
#include "game/flow/store/RouteSelectionDilougeBox.h"
#include "game/services/ads/Ads.h"
#include "game/services/store/GameStoreManager.h"
#include "game/services/store/StoreApplyAPI.h"
#include "kits/tween/Shortcuts.h"

using kestovarstudio::GameStoreModel::AdType;
using kestovarstudio::GameStoreModel::StoreType;
using kestovarstudio::Utils::Animation::AnimationUtils;
using Overlay = kestovarstudio::Ads::Ads;

engine::Ref<GameStoreUi> GameStoreUi::Instance;

namespace {

engine::StaticReset staticReset("GameStoreUi", [] {
  GameStoreUi::Instance.reset();
});


// Takes a pointer to member instead of a clip, so the clip is read from the audio manager after
// the manager is known to exist. Without a manager the sound is skipped.
void PlaySfx(std::shared_ptr<engine::AudioClip> AudioManager::*clip) {
  if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySfx(audio->*clip);
}

void HideProgress() {
  if (ProgressDilouge* progress = Popup<ProgressDilouge>::Setup()) progress->Close(nullptr);
}

}  // namespace

// --- Lifecycle ---

void GameStoreUi::Awake() {
  Instance = this;
  GameStoreScreen::Current = this;
  CreateDirectory();
  // BuildSelectionUiContent and CloseAllStore use the pool without a null check, so it has to
  // exist before a catalogue can open or close.
  objectPooling_ = std::make_unique<ObjectPooling>(prefab, parent.get());
}

void GameStoreUi::OnEnable() {
  // One status handler and one failure handler serve all five catalogues. The record that comes
  // with a download result carries its storeType, and DownloadBundleStatus tells the catalogues
  // apart by it. Both lambdas capture this directly, so they must not outlast the subscriptions
  // that OnDisable clears.
  auto status = [this](Store store, bool ok) { DownloadBundleStatus(std::move(store), ok); };
  auto failed = [this] { FailedToFetchData(); };
  subscriptions_.push_back(StationAnnouncement::OnDownloadComplete.Subscribe(status));
  subscriptions_.push_back(HornStoreApi::OnDownloadComplete.Subscribe(status));
  subscriptions_.push_back(LocomotiveStore::OnDownloadComplete.Subscribe(status));
  subscriptions_.push_back(CoachStore::OnDownloadComplete.Subscribe(status));
  subscriptions_.push_back(TrackSoundApi::OnDownloadComplete.Subscribe(status));
  subscriptions_.push_back(RouteSelectionDilougeBox::OnRouteSelected.Subscribe(
      [this](const std::string& route, Store store) { RouteSelected(route, std::move(store)); }));
  subscriptions_.push_back(StationAnnouncement::OnStoreDataFaileToFetch.Subscribe(failed));
  subscriptions_.push_back(HornStoreApi::OnStoreDataFaileToFetch.Subscribe(failed));
  subscriptions_.push_back(LocomotiveStore::OnStoreDataFaileToFetch.Subscribe(failed));
  subscriptions_.push_back(CoachStore::OnStoreDataFaileToFetch.Subscribe(failed));
  subscriptions_.push_back(TrackSoundApi::OnStoreDataFaileToFetch.Subscribe(failed));
}

void GameStoreUi::OnDisable() { subscriptions_.clear(); }

// --- Home screen ---

void GameStoreUi::OpenStationAnnouncementStore() {
  // A tab missing from the scene goes in as null, and OpenCatalogue then returns before it touches
  // the title, the sound or the fetch. The other four openers follow the same pattern.
  OpenCatalogue(stationAnnouncement ? stationAnnouncement->gameObject() : nullptr, "Station Announcement",
                [this] { if (stationAnnouncement) stationAnnouncement->FetchAnnouncementData(); });
}

void GameStoreUi::OpenHornStore() {
  OpenCatalogue(hornStore ? hornStore->gameObject() : nullptr, "Horn",
                [this] { if (hornStore) hornStore->FetchHornData(); });
}

void GameStoreUi::OpenLocomotiveStore() {
  OpenCatalogue(locomotiveStore ? locomotiveStore->gameObject() : nullptr, "Locomotive DLC",
                [this] { if (locomotiveStore) locomotiveStore->FetchLocomotiveData(); });
}

void GameStoreUi::OpenCoachStore() {
  OpenCatalogue(coachStore ? coachStore->gameObject() : nullptr, "Coach DLC",
                [this] { if (coachStore) coachStore->FetchCoachData(); });
}

void GameStoreUi::OpenTrackSound() {
  OpenCatalogue(trackSound ? trackSound->gameObject() : nullptr, "TrackSound DLC",
                [this] { if (trackSound) trackSound->FetchTrackSoundData(); });
}

void GameStoreUi::OpenCatalogue(engine::GameObject* tab, const std::string& title,
                                const std::function<void()>& fetch) {
  // Only from a settled home screen with no catalogue open: a second tab enabled at the same
  // time would answer the same download announcement (two downloads, two toasts), and its
  // cards would replace the first tab's before they went back to the pool.
  if (gameStoreScreenState != GameStoreScreenState::Home || switching_ || AnyTabOpen()) return;
  if (!tab) return;
  TypeTitle(title);
  PlaySfx(&AudioManager::primaryButtonClickSfx);
  // The tab is enabled before its fetch is called. From here on AnyTabOpen is true, which blocks
  // further openers while the fetch is pending and the state is still Home; the block lasts until
  // CloseAllStore deactivates the tab.
  tab->SetActive(true);
  fetch();
}

bool GameStoreUi::AnyTabOpen() const {
  auto open = [](const auto& tab) { return tab && tab->gameObject()->activeSelf(); };
  return open(stationAnnouncement) || open(locomotiveStore) || open(coachStore) || open(hornStore) ||
         open(trackSound);
}

void GameStoreUi::TypeTitle(const std::string& title) {
  if (!backButtonText) return;
  // A title still being typed is stopped first, or two tweens would write into the same text.
  tween::Kill(backButtonText.get());
  backButtonText->text.clear();
  tween::TypeText(backButtonText.get(), title, kTitleSeconds);
}

// --- Selection screen ---

void GameStoreUi::BuildSelectionUi(const std::vector<Store>& StoreItems) {
  // The data panel and the error panel are set as a pair here and the other way round in
  // FailedToFetchData. Both must be written each time, since either may still show the outcome of
  // the previous fetch.
  if (dlcData) dlcData->SetActive(true);
  if (errorScreen) errorScreen->SetActive(false);
  // The card listeners look their record up in this list by index, so it must have the same items
  // in the same order as the cards built below.
  Storeitem::GetCurrentStoreItems = StoreItems;
  // Every catalogue opens at its first row, whatever the last one was scrolled to.
  if (auto* cards = dynamic_cast<engine::RectTransform*>(parent.get())) cards->SetAnchoredPosition({0, 0});
  BuildSelectionUiContent(static_cast<int>(StoreItems.size()), StoreItems);
  HideProgress();
  SwitchScreen(homeUi.get(), selectionUi.get(), GameStoreScreenState::Selection, nullptr, kSwitchSeconds);
}

void GameStoreUi::BuildSelectionUiContent(int qty, const std::vector<Store>& storeItems) {
  // Cards still out (a catalogue shown again without a trip home) go back first, or they would
  // stay on screen and never be reused.
  objectPooling_->ReturnToPool(components);
  components = objectPooling_->Get(qty);
  // Stops at the shorter of the two lists. Five records with three cards fill indices 0 to 2, and
  // nothing is read past the end.
  for (int i = 0; i < static_cast<int>(storeItems.size()) && i < static_cast<int>(components.size()); ++i) {
    DLCComponent* card = components[i].get();
    const Store& record = storeItems[i];
    if (!card) continue;
    // Scripts press a card by its path, so a card is named after its item.
    card->gameObject()->name = record.title;
    if (card->Icon) card->Icon->texture = record.thumbnail;
    if (card->Heading) card->Heading->text = record.title;
    if (card->description) card->description->text = record.description;
    if (card->size) card->size->text = record.bundleSize;
    if (card->statusText) card->statusText->text = record.hasBundleAvailable ? "Open" : "Download";
    if (!card->storeItem) continue;
    // A card from the pool may still carry the listener of the item it showed before, which would
    // open that item as well.
    card->storeItem->onClick.RemoveAllListeners();
    engine::Ref<GameStoreUi> self = this;
    card->storeItem->onClick.AddListener([self, i] {
      GameStoreUi* ui = self.get();
      // A second card pressed while the first one's screen fades in would open two items.
      if (!ui || ui->switching_ || ui->gameStoreScreenState != GameStoreScreenState::Selection) return;
      // The list may have been replaced by a shorter one since this listener was added; a press on
      // an index beyond its end does nothing.
      if (i >= static_cast<int>(Storeitem::GetCurrentStoreItems.size())) return;
      // The record as it is now: a download since the cards were built has marked it cached.
      const Store record = Storeitem::GetCurrentStoreItems[i];
      SelectedIndex(i);
      PlaySfx(&AudioManager::primaryButtonClickSfx);
      // The index and the record outlive this press on purpose: MarkCached updates the record
      // after a download, and RefreshUi uses both to relabel the card on the way back.
      Storeitem::GetCurrentStore = record;
      ui->SwitchScreen(ui->selectionUi.get(), ui->bundleDownloadUi.get(), GameStoreScreenState::DownloadingScreen,
                       nullptr, kSwitchSeconds);
      // Runs as soon as the switch has been started, not when it ends. The selection screen is
      // still fading out at that point, so the details and the button are filled in before the
      // download screen takes its place.
      ui->OpenDownloadScreen(record);
    });
  }
}

// A failed fetch also leads to the selection screen, with the error panel in place of the cards.
// Back then takes its usual path home, and CloseAllStore deactivates the tab so that another
// catalogue can be opened.
void GameStoreUi::FailedToFetchData() {
  if (dlcData) dlcData->SetActive(false);
  if (errorScreen) errorScreen->SetActive(true);
  SwitchScreen(homeUi.get(), selectionUi.get(), GameStoreScreenState::Selection, nullptr, kSwitchSeconds);
}

// Works in two phases: current fades to 0, then fadeIn activates target, calls OnComplete and
// fades target to 1. With 0.2 seconds for each phase the state changes after about 0.4 seconds;
// until then gameStoreScreenState still names the screen being left. A null current skips the
// first phase, and a null target settles without a fade.
void GameStoreUi::SwitchScreen(engine::CanvasGroup* current, engine::CanvasGroup* target,
                               GameStoreScreenState state, std::function<void()> OnComplete, float duration) {
  // A switch started while another still fades (a back press right after a card press) takes
  // over: the older one stops where it stands, and only the newer target ends up shown.
  for (engine::CanvasGroup* screen : {homeUi.get(), selectionUi.get(), bundleDownloadUi.get()})
    if (screen) tween::Kill(screen);
  // Must be set before the fades are started: with a null current and a null target, settle runs
  // inside this call and clears the flag, and setting it afterwards would leave the screen locked.
  switching_ = true;
  // The callbacks run later and may find the screen or its groups destroyed, so they hold Refs and
  // test them.
  engine::Ref<GameStoreUi> self = this;
  engine::Ref<engine::CanvasGroup> from = current, to = target;
  auto fadeIn = [self, from, to, state, OnComplete = std::move(OnComplete), duration] {
    GameStoreUi* ui = self.get();
    if (!ui) return;
    // Goes through all three screens, not just the one being left, because an interrupted switch
    // can leave a third one active. Example: a card press has begun to fade the download screen in
    // when Back is pressed. The state is still Selection, so the new switch runs from selection to
    // home, and this loop is what hides the half-shown download screen.
    for (engine::CanvasGroup* screen : {ui->homeUi.get(), ui->selectionUi.get(), ui->bundleDownloadUi.get()})
      if (screen && screen != to.get()) screen->gameObject()->SetActive(false);
    if (from) from->gameObject()->SetActive(false);
    if (to) to->gameObject()->SetActive(true);
    // Called between the two fades, with the old screen hidden and the new one active but not yet
    // faded in. Back relies on this moment: the cards return to the pool out of sight, and a
    // card's label is corrected before the player sees it again.
    engine::Invoke(OnComplete);
    auto settle = [self, state] {
      if (GameStoreUi* ui = self.get()) {
        // The state is written at the very end, so a switch that is stopped midway leaves it at
        // the last settled screen.
        ui->gameStoreScreenState = state;
        ui->switching_ = false;
      }
    };
    if (to) AnimationUtils::FadeInOutAnimation(to.get(), 1, duration, tween::Ease::OutSine, settle, false, 0);
    else settle();
  };
  if (from) AnimationUtils::FadeInOutAnimation(from.get(), 0, duration, tween::Ease::OutSine, fadeIn, false, 0);
  else fadeIn();
}

// --- Download screen ---

void GameStoreUi::OpenDownloadScreen(Store getStoreItem) {
  const Store& item = getStoreItem;
  DownloadDlcScreenUi& screen = downloadDlcScreenUi;
  if (screen.heading) screen.heading->text = item.title;
  if (screen.description) screen.description->text = item.description;
  if (screen.icon) screen.icon->texture = item.thumbnail;
  if (screen.details) screen.details->text = "Publisher : " + item.publisherName + " | Size : " + item.bundleSize;
  // Announcements, horns and track sounds have an apply step and choose their button's action by
  // the saved record. Other types, the locomotive and coach textures among them, take the default,
  // which offers a download and no apply.
  switch (item.storeType) {
    case StoreType::StationAnnouncement: SetUpAudioAnnouncement(getStoreItem); break;
    case StoreType::Horn: SetUpHorn(getStoreItem); break;
    case StoreType::TrackSound: SetTrackSound(getStoreItem); break;
    default: DownloadTextureBundle(getStoreItem); break;
  }
}

void GameStoreUi::SetAction(const std::string& label, std::function<void()> action) {
  SetLabel(label);
  if (!downloadDlcScreenUi.downloadButton) return;
  // Removed before the new action is added, so that a press runs one action. Otherwise an item
  // opened earlier would still download or apply along with the current one.
  downloadDlcScreenUi.downloadButton->onClick.RemoveAllListeners();
  downloadDlcScreenUi.downloadButton->onClick.AddListener(std::move(action));
}

// Changes the text alone and leaves the action in place. After "Applied" a further press still
// calls the apply method, which checks for a pack already applied and answers with a toast.
void GameStoreUi::SetLabel(const std::string& label) {
  if (downloadDlcScreenUi.downloadBtnText) downloadDlcScreenUi.downloadBtnText->text = label;
}

void GameStoreUi::DownloadTextureBundle(Store currentStore) {
  if (currentStore.hasBundleAvailable) {
    SetAction("Downloaded", [] { Toast::Show("You have already downloaded", false); });
  } else {
    // The record is captured by value, since the press comes long after this method's parameter is
    // gone.
    SetAction("Download", [this, currentStore] { DownloadBundle(currentStore); });
  }
}

void GameStoreUi::SetUpHorn(Store store) {
  GameStoreManager* manager = GameStoreManager::Instance.get();
  std::optional<HornSfxModel> record;
  const bool found = manager && manager->GetActiveHorn(store.title, record);
  // A horn counts as applied when the manager has a record under its title, that record is marked
  // applied and the pack is cached. A record whose pack is no longer cached falls through to
  // Download, so an old apply cannot hide that the files are missing.
  if (found && record && store.hasBundleAvailable && record->isApply) {
    // No callback is passed, as the label already shows the applied state.
    SetAction("Applyed", [this, store] { ApplyHorn(store.LocomotiveType, store, nullptr); });
  } else if (store.hasBundleAvailable) {
    SetAction("Apply", [this, store] { ApplyHorn(store.LocomotiveType, store, [this] { SetLabel("Applied"); }); });
  } else {
    SetAction("Download", [this, store] { DownloadBundle(store); });
  }
}

void GameStoreUi::SetTrackSound(Store store) {
  GameStoreManager* manager = GameStoreManager::Instance.get();
  std::optional<CoachSfxModel> record;
  const bool found = manager && manager->GetActiveTrackSound(store.title, record);
  // The same three-way choice as in SetUpHorn, with the coach type in place of the locomotive
  // type.
  if (found && record && store.hasBundleAvailable && record->isApply) {
    SetAction("Applyed", [this, store] { ApplyTrackSound(store.CoachType, store, nullptr); });
  } else if (store.hasBundleAvailable) {
    SetAction("Apply",
              [this, store] { ApplyTrackSound(store.CoachType, store, [this] { SetLabel("Applied"); }); });
  } else {
    SetAction("Download", [this, store] { DownloadBundle(store); });
  }
}

void GameStoreUi::SetUpAudioAnnouncement(Store store) {
  GameStoreManager* manager = GameStoreManager::Instance.get();
  std::optional<TrainSfxModel> record;
  const bool found = manager && manager->GetActiveStationAnnouncement(store.title, record);
  if (found && record && store.hasBundleAvailable && record->isApply) {
    // The action keeps its own copy of the record, because OpenRouteDialog takes a pointer and the
    // optional above ends with this method. The pointer handed over refers to the copy inside the
    // action.
    TrainSfxModel applied = *record;
    SetAction("Applyed", [this, store, applied] { OpenRouteDialog(&applied, store); });
  } else if (store.hasBundleAvailable) {
    // A cached pack without a record is logged but can still be applied: RouteSelected has a
    // branch that saves a record first.
    if (!found) engine::Debug::LogError("Not saved in the file");
    // The dialog gets a null record whenever the pack is not applied, even if the list has a
    // record for it.
    SetAction("Apply", [this, store] { OpenRouteDialog(nullptr, store); });
  } else {
    SetAction("Download", [this, store] { DownloadBundle(store); });
  }
}

void GameStoreUi::OpenRouteDialog(const TrainSfxModel* record, const Store& item) {
  if (RouteSelectionDilougeBox* dialog = Popup<RouteSelectionDilougeBox>::Setup()) dialog->Show(record, &item);
}

void GameStoreUi::MarkCached(const Store& item, bool cached) {
  // An item is identified by title and storeType together, so a horn and a livery that share a
  // title do not mark each other. The cards' visible labels are not touched here; RefreshUi
  // corrects the selected one when the player goes back.
  for (Store& record : Storeitem::GetCurrentStoreItems)
    if (record.title == item.title && record.storeType == item.storeType) record.hasBundleAvailable = cached;
  if (Storeitem::GetCurrentStore.title == item.title && Storeitem::GetCurrentStore.storeType == item.storeType)
    Storeitem::GetCurrentStore.hasBundleAvailable = cached;
}

void GameStoreUi::CloseRouteDialog() {
  if (RouteSelectionDilougeBox* dialog = Popup<RouteSelectionDilougeBox>::Setup()) dialog->Close();
}

// --- Ad gate and download ---

void GameStoreUi::DownloadBundle(Store store) {
  // The ad type decides what stands between the press and StartDownload: an interstitial ad, a
  // dialog followed by a rewarded ad, or nothing for other values.
  switch (store.adType) {
    case AdType::Interstitial:
      if (Overlay* ads = Popup<Overlay>::Setup()) {
        // The first callback starts the download; the second shows a toast and starts nothing, so
        // the button keeps its Download action for another try.
        ads->ShowInterstitialAd([store] { StartDownload(store); },
                                [] { Toast::Show("Ads Not Available.", false); }, true);
      }
      break;
    case AdType::Rewarded:
      if (GameStoreDilouge* dialog = Popup<GameStoreDilouge>::Setup()) {
        const std::string& title = store.title;
        // The ad is not shown yet: the dialog's primary button asks for it. That button leaves the
        // dialog open, so after "Ads Not Available." the player can press it again, and
        // StartDownload closes the dialog once the download may begin.
        dialog->Show(
            "Watch Ad to Download " + title,
            "To download " + title +
                ", you need to watch a short ad. Tap Start Download to begin downloading this DLC pack.",
            [store] {
              if (Overlay* ads = Popup<Overlay>::Setup()) {
                ads->ShowRewardedAd([store] { StartDownload(store); },
                                    [] { Toast::Show("Ads Not Available.", false); }, true);
              }
            },
            "Start Download");
      }
      break;
    default:
      StartDownload(store);
      break;
  }
}

void GameStoreUi::StartDownload(Store item) {
  // Downloads with and without a gate pass through here, so the dialog is told to close even when
  // it was not opened for this item.
  if (GameStoreDilouge* dialog = Popup<GameStoreDilouge>::Setup()) dialog->Close(nullptr);
  // The progress popup goes up before the event is raised. A handler that reports its result at
  // once makes DownloadBundleStatus hide the popup, and showing it after that would leave it on
  // screen.
  if (ProgressDilouge* progress = Popup<ProgressDilouge>::Setup()) progress->Show("Downloading Started\nPlease Wait");
  OnDownloadStart.Invoke(std::move(item));
}

void GameStoreUi::DownloadBundleStatus(Store store, bool Status) {
  HideProgress();
  const std::string title = store.title;
  // On failure the records and the button are left as they were, so Download can be pressed again.
  if (!Status) {
    Toast::Show("Download Failed " + title, false);
    return;
  }
  StartRoutine(LogDownload(store));
  // Set on the local copy before the actions below capture it, so that the route dialog and the
  // apply methods receive a record that says the pack is cached.
  store.hasBundleAvailable = true;
  MarkCached(store);
  GameStoreManager* manager = GameStoreManager::Instance.get();
  auto alreadyDownloaded = [] { Toast::Show("Already downloaded", false); };
  // The button is given its next action on the spot, without a return to the card list: "Apply
  // Now" for the three types that can be applied, and a plain notice for the others.
  switch (store.storeType) {
    case StoreType::StationAnnouncement:
      Toast::Show("Download completed: " + title + ". Click 'Apply' to set the announcement.", true);
      SetAction("Apply Now", [this, store] { OpenRouteDialog(nullptr, store); });
      break;
    case StoreType::Horn:
      Toast::Show("Download completed: " + title + ". Click 'Apply' to set the horn.", true);
      SetAction("Apply Now",
                [this, store] { ApplyHorn(store.LocomotiveType, store, [this] { SetLabel("Applied"); }); });
      break;
    case StoreType::TrackSound:
      Toast::Show("Download completed: " + title + ". Click 'Apply' to set the tracksound.", true);
      SetAction("Apply Now",
                [this, store] { ApplyTrackSound(store.CoachType, store, [this] { SetLabel("Applied"); }); });
      break;
    case StoreType::LocomotiveTexture:
    case StoreType::CoachTexture: {
      // Both texture types share this branch; the type decides the wording of the toast and which
      // of the manager's two livery lists receives the entry.
      const bool locomotive = store.storeType == StoreType::LocomotiveTexture;
      Toast::Show("Download completed: " + title +
                      (locomotive ? ". Open Custom Mode, select the locomotive, and start playing."
                                  : ". Open Custom Mode, select the Coach, and start playing."),
                  true);
      LiveryModel livery(title, store.TrainIndex);
      livery.icon = store.thumbnail;
      // The manager saves the livery in its list file and lists it once per name, so a livery
      // downloaded again (its bundle removed since) does not show twice in the picker.
      if (manager) {
        if (locomotive) manager->AddLocomotiveLivery(std::move(livery));
        else manager->AddCoachLivery(std::move(livery));
      }
      SetAction("Downloaded", alreadyDownloaded);
      break;
    }
    default:
      SetAction("Downloaded", alreadyDownloaded);
      break;
  }
}

// --- Apply ---

// The first drive after an apply is too late to find that the cached pack is damaged: the apply
// has already said it worked and recorded it. The check answers within the press, so the
// screen never shows an apply still in doubt.
bool GameStoreUi::PackOpens(const Store& item, bool* removed) {
  *removed = false;
  // HasCachedBundle is asked after the failed open, because the check may have removed the damaged
  // copy. If the copy is gone, `*removed` becomes true and the button turns back to Download. If
  // it is still there, `*removed` stays false and the button keeps its apply action.
  if (CachedBundleOpens(item.title)) return true;
  *removed = !HasCachedBundle(item.title);
  engine::Debug::LogError("[GameStoreUi] The pack " + item.title + " does not open; nothing was applied" +
                          (*removed ? ", and it is offered for download again" : ""));
  if (*removed) {
    Store again = item;
    // The flag is cleared in the copy that the Download action captures as well as in the shared
    // records, so both agree that nothing is cached.
    again.hasBundleAvailable = false;
    MarkCached(again, false);
    SetAction("Download", [this, again] { DownloadBundle(again); });
  }
  return false;
}

void GameStoreUi::ApplyHorn(::LocomotiveType locomotiveType, Store currentStore,
                            std::function<void()> OnApply) {
  GameStoreManager* manager = GameStoreManager::Instance.get();
  const std::string title = currentStore.title;
  // Asked first, so a repeated press is answered with a toast and neither opens the pack nor
  // applies it again.
  if (manager && StoreApplyAPI::HasHornAvailableAndApplyed(manager->horns, currentStore, locomotiveType)) {
    Toast::Show("Horn already applied for " + title + ".", false);
    return;
  }
  bool removed = false;
  if (!PackOpens(currentStore, &removed)) {
    if (removed) Toast::Show("Download Failed " + title, false);
    return;
  }
  // The caller's label change waits for the callback of ApplyHornSfx, so the button does not say
  // "Applied" before the apply has reported back.
  StoreApplyAPI::ApplyHornSfx(locomotiveType, title, [OnApply = std::move(OnApply), locomotiveType] {
    engine::Invoke(OnApply);
    Toast::Show("Horn applied for " + std::string(ToString(locomotiveType)) + ".", false);
  });
}

void GameStoreUi::ApplyTrackSound(kestovarstudio::Trains::Coach::CoachType coachType, Store currentStore,
                                  std::function<void()> OnApply) {
  GameStoreManager* manager = GameStoreManager::Instance.get();
  const std::string title = currentStore.title;
  // Same order as in ApplyHorn: already applied, then whether the pack opens, then the apply
  // itself.
  if (manager && StoreApplyAPI::HasCoachAvailableAndApplyed(manager->coach, currentStore, coachType)) {
    Toast::Show("Track Sound already applied for " + title + ".", false);
    return;
  }
  bool removed = false;
  if (!PackOpens(currentStore, &removed)) {
    if (removed) Toast::Show("Download Failed " + title, false);
    return;
  }
  StoreApplyAPI::ApplyCoachSfx(coachType, title, [OnApply = std::move(OnApply), coachType] {
    engine::Invoke(OnApply);
    Toast::Show("Track Sound applied for " + std::string(ToString(coachType)) + ".", false);
  });
}

// Handles the route picked in the dialog. The dialog closes when the announcement is applied, when
// it was already applied to that route, and when the damaged pack was removed. After other
// failures it stays open, so another route can be picked.
void GameStoreUi::RouteSelected(const std::string& routeName, Store currentStore) {
  GameStoreManager* manager = GameStoreManager::Instance.get();
  const std::string title = currentStore.title;
  static const std::vector<TrainSfxModel> kNone;
  // Without a manager an empty list stands in, so the checks below need no null test. It is static
  // because the reference must not outlive what it is bound to.
  const std::vector<TrainSfxModel>& list = manager ? manager->stationAnnouncement : kNone;
  if (StoreApplyAPI::HasStationAnnouncementAvailableAndApplyed(list, currentStore, routeName)) {
    Toast::Show("Station announcement already applied to the " + routeName + " route.", false);
    CloseRouteDialog();
    return;
  }
  bool removed = false;
  if (!PackOpens(currentStore, &removed)) {
    AnnouncementNotApplied(routeName, "the pack does not open");
    // No route can take the pack before it is downloaded again: the dialog goes, showing Download.
    if (removed) CloseRouteDialog();
    return;
  }
  if (StoreApplyAPI::HasStationAnnouncementAvailableButNotApplyed(list, currentStore)) {
    // The record has to name the chosen route before the apply starts, as the apply looks for it
    // there.
    MovePackToRoute(title, routeName);
    StoreApplyAPI::ApplyTrainSfx(
        routeName, title,
        [this, routeName] {
          Toast::Show("Announcement applied to " + routeName + " route", false);
          SetLabel("Applyed");
          CloseRouteDialog();
        },
        [routeName] { AnnouncementNotApplied(routeName, "the pack has no record for it"); });
    return;
  }
  SaveAnnouncementInFile(routeName, currentStore, [this] { CloseRouteDialog(); });
}

void GameStoreUi::SaveAnnouncementInFile(const std::string& routeName, Store store,
                                         std::function<void()> OnComplete) {
  const std::string title = store.title;
  // The key function returns the pack name alone, so the route plays no part in telling records
  // apart. When the record was really added here, it already names the chosen route and the move
  // below changes nothing.
  StoreAPI::SaveData<TrainSfxModel>(GameStoreManager::kStationAnnouncementList, TrainSfxModel(title, routeName, true),
                                    [](const TrainSfxModel& m) { return m.bundleName; });
  // The list holds one record per pack: a pack already recorded for another route keeps that
  // record, which must now name this route for the apply to find it.
  MovePackToRoute(title, routeName);
  StoreApplyAPI::ApplyTrainSfx(
      routeName, title,
      [this, routeName, OnComplete = std::move(OnComplete)] {
        Toast::Show("Announcement applyed in " + routeName + " route", false);
        SetLabel("Applyed");
        engine::Invoke(OnComplete);
      },
      [routeName] { AnnouncementNotApplied(routeName, "the pack has no record for it"); });
}

void GameStoreUi::MovePackToRoute(const std::string& title, const std::string& routeName) {
  // Example: a pack recorded for Mumbai and marked applied, now moved to Ayodhya, ends up as
  // Ayodhya and not applied, because its old mark says nothing about the new route. A record that
  // already names the route does not match and keeps its mark. The lambdas refer to this call's
  // parameters, so they may run only before it returns.
  StoreAPI::UpdateData<TrainSfxModel>(
      GameStoreManager::kStationAnnouncementList,
      [&](const TrainSfxModel& m) { return m.bundleName == title && m.routeName != routeName; },
      [&](TrainSfxModel& m) {
        m.routeName = routeName;
        m.isApply = false;
      },
      nullptr);
}

void GameStoreUi::AnnouncementNotApplied(const std::string& routeName, const std::string& why) {
  // The reason goes to the log alone; the player's toast names just the route.
  engine::Debug::LogError("[GameStoreUi] Nothing was applied to the " + routeName + " route: " + why);
  Toast::Show("Announcement could not be applied to " + routeName + " route", false);
}

// --- Back ---

void GameStoreUi::Back() {
  PlaySfx(&AudioManager::backButtonSfx);
  // Goes by the last settled screen. During a fade that is the screen being left, so Back pressed
  // just after a card leads home and not to the card list.
  switch (gameStoreScreenState) {
    case GameStoreScreenState::Selection:
      SwitchScreen(selectionUi.get(), homeUi.get(), GameStoreScreenState::Home, [this] { CloseAllStore(); },
                   kSwitchSeconds);
      break;
    case GameStoreScreenState::Home:
      engine::SceneManager::LoadSceneAsync(1);
      break;
    case GameStoreScreenState::DownloadingScreen:
      // RefreshUi runs between the fades, so the card already has its new label when the list
      // reappears.
      SwitchScreen(bundleDownloadUi.get(), selectionUi.get(), GameStoreScreenState::Selection,
                   [this] { RefreshUi(); }, kSwitchSeconds);
      break;
  }
}

void GameStoreUi::CloseAllStore() {
  TypeTitle("DLC Home");
  // Handing the cards back and deactivating the tabs below undoes what opening a catalogue did;
  // once the tabs are inactive, AnyTabOpen lets the next one open.
  objectPooling_->ReturnToPool(components);
  for (engine::GameObject* tab :
       {stationAnnouncement ? stationAnnouncement->gameObject() : nullptr,
        locomotiveStore ? locomotiveStore->gameObject() : nullptr, coachStore ? coachStore->gameObject() : nullptr,
        hornStore ? hornStore->gameObject() : nullptr, trackSound ? trackSound->gameObject() : nullptr}) {
    if (tab) tab->SetActive(false);
  }
}

void GameStoreUi::RefreshUi() {
  const int index = Storeitem::currentSelectedIndex;
  // The index is static and may not fit the present cards: it can be negative, past the end, or
  // point to a card that no longer exists. In these cases no label is changed.
  if (index < 0 || index >= static_cast<int>(components.size()) || !components[index]) return;
  DLCComponent* card = components[index].get();
  // MarkCached has kept this record up to date, so a download finished meanwhile turns "Download"
  // into "Open", and a removed pack turns it back.
  if (card->statusText) card->statusText->text = Storeitem::GetCurrentStore.hasBundleAvailable ? "Open" : "Download";
}
