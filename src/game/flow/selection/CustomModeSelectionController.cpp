/*
 * Runs the choice of a train and turns it into a ride. Picks in the list views go to the
 * locomotive and coach services, whose events come back here to change the pictures, offer an
 * unlock or be passed on to static relays. PlayGame claims the single preparation slot, shows a
 * rewarded ad where one is due and starts PlayGameRoutine, which configures the locomotive and
 * then the coach. These steps write their results into the static TrainSelector and report through
 * a status callback; the scene loads only if both report success. The services are made in Awake,
 * and the later lifecycle methods build on them.
 */
#include "game/flow/selection/CustomModeSelectionController.h"

#include <optional>
#include <string>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "engine/io/Texture2D.h"
#include "game/core/audio/AudioManager.h"
#include "game/core/files/FileService.h"
#include "game/core/net/NetworkService.h"
#include "game/core/ui/DilougeBox.h"
#include "game/core/ui/Popup.h"
#include "game/core/ui/ProgressDilouge.h"
#include "game/core/ui/Toast.h"
#include "game/driving/custommode/customModeModules.h"
#include "game/driving/train/TrainSelector.h"
#include "game/flow/boot/LoadingScreen.h"
#include "game/flow/selection/DlcLoader.h"
#include "game/services/ads/Ads.h"
#include "game/services/selection/BaseAudioDB.h"
#include "game/services/selection/CoachDB.h"
#include "game/services/selection/CoachUiService.h"
#include "game/services/selection/CoachView.h"
#include "game/services/selection/EOGDB.h"
#include "game/services/selection/LocomotiveDB.h"
#include "game/services/selection/LocomotiveUiService.h"
#include "game/services/selection/LocomotiveView.h"
#include "game/services/selection/SelectionRelays.h"
#include "game/services/store/GameStore.h"
#include "game/services/store/GameStoreManager.h"

using engine::Debug;
using engine::Ref;
using engine::Routine;
using engine::Str;
using kestovarstudio::UiDilouge::DilougeBox;
using AdsOverlay = kestovarstudio::Ads::Ads;

Ref<CustomModeSelectionController> CustomModeSelectionController::Instance;
// These four are references to the events in SelectionRelays, not events of their own: subscribing
// through either class reaches the same event.
engine::Event<std::vector<LocomotiveNames>>& CustomModeSelectionController::UpdateLocomotives =
    SelectionRelays::UpdateLocomotives;
engine::Event<LocomotiveNames>& CustomModeSelectionController::UpdateLocomotive = SelectionRelays::UpdateLocomotive;
engine::Event<std::vector<CoachNames>>& CustomModeSelectionController::UpdateCoaches = SelectionRelays::UpdateCoaches;
engine::Event<CoachNames>& CustomModeSelectionController::UpdateCoach = SelectionRelays::UpdateCoach;

namespace {

engine::StaticReset staticReset("CustomModeSelectionController",
                                [] { CustomModeSelectionController::Instance.reset(); });

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

// The unlock dialog shows the member name without leading and trailing underscores.
std::string DialogName(std::string name) {
  // Only the ends are trimmed: "__WAP_P7_" gives "WAP_P7". A name that is empty or all underscores
  // has no first match and gives an empty text.
  const auto first = name.find_first_not_of('_');
  if (first == std::string::npos) return "";
  const auto last = name.find_last_not_of('_');
  return name.substr(first, last - first + 1);
}

std::string UnlockText(const std::string& name, int amount, const char* what) {
  return Str("To unlock ", DialogName(name), ", you need <b>", amount,
             "</b> coins. To proceed with your purchase, click the Buy button to unlock this ", what, ".");
}

std::string NameOf(const LocomotiveUiModelPtr& e) { return e ? ToString(e->locomotiveName) : "null"; }
std::string NameOf(const CoachUiModelPtr& e) { return e ? ToString(e->coachName) : "null"; }

void CloseProgress() {
  if (auto* progress = Popup<ProgressDilouge>::Setup()) progress->Close(nullptr);
}

}  // namespace

// --- Logs ---

void CustomModeSelectionController::Log(const std::string& message) const {
  // Callers have already built the message by now, so the flag stops the output and not the string
  // work.
  if (_enableLogs) Debug::Log(kLogPrefix + message);
}

void CustomModeSelectionController::LogWarning(const std::string& message) const {
  if (_enableLogs) Debug::LogWarning(kLogPrefix + message);
}

// --- Lifecycle ---

void CustomModeSelectionController::Awake() {
  // A duplicate leaves before it has any services, so its _locomotive and _coach stay null. That
  // is why OnEnable, Start and OnDisable compare Instance with this before they do anything else.
  if (Instance && Instance.get() != this) {
    Log("Awake: Duplicate instance found, destroying this one.");
    Destroy(gameObject());
    return;
  }
  Instance = this;
  Log("Awake: Instance set.");
  _fileService = std::make_shared<FileService>();
  _networkService = std::make_shared<NetworkService>();
  _locomotive = std::make_shared<LocomotiveUiService>();
  _coach = std::make_shared<CoachUiService>();
  // Subscribing already in Awake means that whatever the services raise during Initialize and
  // SetDefaultTrain in Start finds its handlers in place.
  SubscribeLocomotiveEvents();
  SubscribeCoachEvents();
  Log("Awake: Services created and subscriptions ready.");
}

void CustomModeSelectionController::OnEnable() {
  if (Instance.get() != this) return;
  // These events are static and can outlive this component, while the handlers hold a bare this.
  // The handles are therefore kept in members, and OnDisable resets them before the object goes
  // away.
  viewLocomotive_ = LocomotiveView::OnLocomotiveSelect.Subscribe(
      [this](const LocomotiveViewModelPtr& view) { OnLocomotiveSelect(view); });
  viewCoach_ = CoachView::OnCoachSelect.Subscribe([this](const CoachViewModelPtr& view) { OnCoachSelect(view); });
  dlcLocomotive_ = DlcLoader::OnDlcLocomotiveSelected.Subscribe(
      [this](const LocomotiveUiModelPtr& entry) { OnDlcLocomotiveSelected(entry); });
  dlcCoach_ =
      DlcLoader::OnDlcCoachSelected.Subscribe([this](const CoachUiModelPtr& entry) { OnDlcCoachSelected(entry); });
  Log("OnEnable: Subscribed to the list views and the DLC loader.");
}

void CustomModeSelectionController::Start() {
  if (Instance.get() != this) return;
  if (LocomotiveDB::instance) _locomotive->Initialize(LocomotiveDB::instance->LocomotiveUiModel());
  else LogWarning("Start: No LocomotiveDB; the locomotive list is empty.");
  if (CoachDB::instance) _coach->Initialize(CoachDB::instance->CoachUiModel());
  else LogWarning("Start: No CoachDB; the coach list is empty.");
  // Must follow the two Initialize calls, so that the default choice is made on services that
  // already hold their lists.
  SetDefaultTrain();
  Log("Start: Locomotive and Coach UI initialized, default train set.");
}

void CustomModeSelectionController::OnDisable() {
  if (Instance.get() != this) return;
  UnsubscribeLocomotiveEvents();
  UnsubscribeCoachEvents();
  viewLocomotive_.Reset();
  viewCoach_.Reset();
  dlcLocomotive_.Reset();
  dlcCoach_.Reset();
  Log("OnDisable: Unsubscribed from all events.");
}

void CustomModeSelectionController::OnDestroy() {
  // The test keeps a dying duplicate from unregistering the live controller.
  if (Instance.get() == this) Instance.reset();
}

void CustomModeSelectionController::SubscribeLocomotiveEvents() {
  ILocomotiveUi& s = *_locomotive;
  auto& subs = locomotiveEvents_;
  // The handlers capture a bare this, so each returned handle is collected in one vector that can
  // be dropped as a whole. A subscription whose handle is not put there would escape
  // UnsubscribeLocomotiveEvents.
  subs.push_back(s.OnLocomotiveSelected().Subscribe([this](const LocomotiveUiModelPtr& e) { OnLocomotiveSelected(e); }));
  subs.push_back(
      s.OnSelectionPannelOpen().Subscribe([this](const LocomotiveUiModelPtr& e) { GetOnSelectionPannelOpen(e); }));
  subs.push_back(s.OnLocomotivePurchase().Subscribe([this](const LocomotiveUiModelPtr& e) { OnLocomotivePurchase(e); }));
  subs.push_back(
      s.OnLocomotivePurchaseFail().Subscribe([this](const LocomotiveUiModelPtr& e) { OnLocomotivePurchaseFail(e); }));
  subs.push_back(
      s.OnLocomotiveUnlockViaAd().Subscribe([this](const LocomotiveUiModelPtr& e) { OnLocomotiveUnlockViaAd(e); }));
  subs.push_back(s.OnLocomotiveUnlockViaAdFailed().Subscribe(
      [this](const LocomotiveUiModelPtr& e) { OnLocomotiveUnlockViaAdFailed(e); }));
  subs.push_back(
      s.LocomotivesUpdated().Subscribe([this](const std::vector<LocomotiveNames>& n) { OnLocomotivesUpdated(n); }));
  subs.push_back(s.LocomotiveUpdated().Subscribe([this](LocomotiveNames n) { OnLocomotiveUpdated(n); }));
  Log("SubscribeLocomotiveEvents: Subscribed to locomotive events.");
}

void CustomModeSelectionController::SubscribeCoachEvents() {
  ICoachUi& s = *_coach;
  auto& subs = coachEvents_;
  // Coach handles go into a vector of their own, under the same rule as the locomotive ones.
  subs.push_back(s.OnCoachSelected().Subscribe([this](const CoachUiModelPtr& e) { OnCoachSelected(e); }));
  subs.push_back(
      s.OnSelectionPannelOpen().Subscribe([this](const CoachUiModelPtr& e) { GetCoachOnSelectionPannelOpen(e); }));
  subs.push_back(s.OnCoachPurchase().Subscribe([this](const CoachUiModelPtr& e) { OnCoachPurchase(e); }));
  subs.push_back(s.OnCoachPurchaseFail().Subscribe([this](const CoachUiModelPtr& e) { OnCoachPurchaseFail(e); }));
  subs.push_back(s.OnCoachUnlockViaAd().Subscribe([this](const CoachUiModelPtr& e) { OnCoachUnlockViaAd(e); }));
  subs.push_back(
      s.OnCoachUnlockViaAdFailed().Subscribe([this](const CoachUiModelPtr& e) { OnCoachUnlockViaAdFailed(e); }));
  subs.push_back(s.CoachesUpdated().Subscribe([this](const std::vector<CoachNames>& n) { OnCoachesUpdated(n); }));
  subs.push_back(s.CoachUpdated().Subscribe([this](CoachNames n) { OnCoachUpdated(n); }));
  Log("SubscribeCoachEvents: Subscribed to coach events.");
}

void CustomModeSelectionController::UnsubscribeLocomotiveEvents() {
  // Destroying the handles is what ends the subscriptions, so a newly added event needs no
  // matching line here.
  locomotiveEvents_.clear();
  Log("UnsubscribeLocomotiveEvents: Unsubscribed from locomotive events.");
}

void CustomModeSelectionController::UnsubscribeCoachEvents() {
  coachEvents_.clear();
  Log("UnsubscribeCoachEvents: Unsubscribed from coach events.");
}

void CustomModeSelectionController::SetDefaultTrain() {
  // A missing database gives a null entry, which is passed to the service all the same. The ride
  // is then refused later, when ConfigLocomotiveRoutine or ConfigCoachRoutine finds nothing
  // selected.
  LocomotiveUiModelPtr loco = LocomotiveDB::instance ? LocomotiveDB::instance->Get(LocomotiveNames::WAP_P7) : nullptr;
  CoachUiModelPtr coach = CoachDB::instance ? CoachDB::instance->Get(CoachNames::ICF_BLUE) : nullptr;
  _locomotive->SetSelectedLocomotive(loco);
  _coach->SetSelectedCoach(coach);
  Log(Str("SetDefaultTrain: Default locomotive ", NameOf(loco), " and coach ", NameOf(coach), " set."));
}

void CustomModeSelectionController::GoBack() { goBack.Invoke(); }

// --- Picking from the lists ---

void CustomModeSelectionController::OnLocomotiveSelect(const LocomotiveViewModelPtr& view) {
  if (!view) return;
  const std::string name = ToString(view->locomotiveName);
  Log("OnLocomotiveSelect: Locomotive view selected -> " + name);
  // Looked up before the view is remembered: a view without an entry leaves the earlier pick and
  // its picture as they were.
  LocomotiveUiModelPtr entry = _locomotive->GetModelByLocoName(view->locomotiveName);
  if (!entry) {
    LogWarning("OnLocomotiveSelect: No LocomotiveUiModel found for " + name);
    return;
  }
  // Has to be stored before the call below, because OnLocomotiveSelected takes the picture from it
  // and may run inside that call.
  _selectedLocomotiveViewModel = view;
  _locomotive->SelectLocomotive(entry);
}

void CustomModeSelectionController::OnCoachSelect(const CoachViewModelPtr& view) {
  if (!view) return;
  const std::string name = ToString(view->coachName);
  Log("Coach Selected " + name);
  _selectedCoachViewModel = view;
  CoachUiModelPtr entry = _coach->GetModelByCoachName(view->coachName);
  if (!entry) {
    LogWarning("OnCoachSelect: No CoachUiModel found for " + name);
    return;
  }
  _coach->SelectCoach(entry);
}

void CustomModeSelectionController::OnLocomotiveSelected(const LocomotiveUiModelPtr& entry) {
  // The picture comes from the view picked last, not from the entry, so this handler depends on
  // OnLocomotiveSelect having stored that view. If either is missing, the old picture stays.
  if (_locomotiveImage && _selectedLocomotiveViewModel)
    _locomotiveImage->sprite = _selectedLocomotiveViewModel->locomotiveSprite;
  GoBack();
  Log("Locomotive Selected " + NameOf(entry));
}

void CustomModeSelectionController::OnCoachSelected(const CoachUiModelPtr& /*entry*/) {
  // As for locomotives, the sprite is that of the remembered view; the entry itself is not used.
  if (_coachImage && _selectedCoachViewModel) _coachImage->sprite = _selectedCoachViewModel->coachSprite;
  GoBack();
  Log("Coach Unlocked");
}

void CustomModeSelectionController::OnDlcLocomotiveSelected(const LocomotiveUiModelPtr& entry) {
  // A DLC pick has no list view behind it, so the same banner stands for DLC locomotives and
  // coaches alike. The entry goes straight to the service as the selected one, and GoBack is not
  // called here.
  if (_locomotiveImage) _locomotiveImage->sprite = _dlcSelectedBanner;
  _locomotive->SetSelectedLocomotive(entry);
  Log("OnDlcLocomotiveSelected: DLC locomotive " + NameOf(entry) + " selected.");
}

void CustomModeSelectionController::OnDlcCoachSelected(const CoachUiModelPtr& entry) {
  if (_coachImage) _coachImage->sprite = _dlcSelectedBanner;
  _coach->SetSelectedCoach(entry);
  Log("OnDlcCoachSelected: DLC coach " + NameOf(entry) + " selected.");
}

// --- The unlock offer and its outcomes ---

void CustomModeSelectionController::GetOnSelectionPannelOpen(const LocomotiveUiModelPtr& entry) {
  if (!entry) return;
  Log(Str("GetOnSelectionPannelOpen: Opening unlock dialog for locomotive ", NameOf(entry), ", cost ", entry->amount,
          "."));
  // The dialog outlives nothing but its scene; its buttons reach this visit's service only.
  std::weak_ptr<ILocomotiveUi> service = _locomotive;
  // Both buttons lock the weak pointer first, so a press after the service has gone does nothing.
  // The entry is captured by value, because the reference passed to this handler need not last
  // until the press.
  DilougeBox::Show(
      "Do you want to unlock?", UnlockText(NameOf(entry), entry->amount, "locomotive"), "Buy", "Watch Ads To Unlock",
      [service, entry] {
        if (auto s = service.lock()) s->PurchaseViaCoins(entry);
      },
      [service, entry] {
        if (auto s = service.lock()) s->UnlockViaAd(entry);
      },
      true);
}

void CustomModeSelectionController::GetCoachOnSelectionPannelOpen(const CoachUiModelPtr& entry) {
  if (!entry) return;
  Log(Str("GetCoachOnSelectionPannelOpen: Opening unlock dialog for coach ", NameOf(entry), ", cost ", entry->amount,
          "."));
  std::weak_ptr<ICoachUi> service = _coach;
  // The callbacks follow the locomotive dialog: a weak service, and an entry captured by value.
  DilougeBox::Show(
      "Do you want to unlock?", UnlockText(NameOf(entry), entry->amount, "coach"), "Buy", "Watch Ads To Unlock",
      [service, entry] {
        if (auto s = service.lock()) s->PurchaseViaCoins(entry);
      },
      [service, entry] {
        if (auto s = service.lock()) s->UnlockViaAd(entry);
      },
      true);
}

void CustomModeSelectionController::OnLocomotivePurchase(const LocomotiveUiModelPtr& entry) {
  DilougeBox::Dismis();
  // The flag is set on the model itself, so whoever reads this entry later finds it unlocked. The
  // purchase alone does not select the locomotive in this handler.
  if (entry) entry->isUnlocked = true;
  Log("OnLocomotivePurchase: Locomotive " + NameOf(entry) + " purchased via coins.");
}

void CustomModeSelectionController::OnCoachPurchase(const CoachUiModelPtr& entry) {
  DilougeBox::Dismis();
  if (entry) entry->isUnlocked = true;
  Log("OnCoachPurchase: Coach " + NameOf(entry) + " purchased via coins.");
}

// The dialog closes with the press that bought, so the player hears of the refusal here.
void CustomModeSelectionController::OnLocomotivePurchaseFail(const LocomotiveUiModelPtr& entry) {
  LogWarning("OnLocomotivePurchaseFail: Not enough coins to unlock locomotive " + NameOf(entry) + ".");
  Toast::Show(kNotEnoughCoinsToast, false);
}

void CustomModeSelectionController::OnCoachPurchaseFail(const CoachUiModelPtr& entry) {
  LogWarning("OnCoachPurchaseFail: Not enough coins to unlock coach " + NameOf(entry) + ".");
  Toast::Show(kNotEnoughCoinsToast, false);
}

void CustomModeSelectionController::OnLocomotiveUnlockViaAd(const LocomotiveUiModelPtr& entry) {
  DilougeBox::Dismis();
  // Has the same effect as a purchase with coins: the dialog goes and the entry counts as
  // unlocked.
  if (entry) entry->isUnlocked = true;
  Log("OnLocomotiveUnlockViaAd: Locomotive " + NameOf(entry) + " unlocked via ad.");
}

void CustomModeSelectionController::OnCoachUnlockViaAd(const CoachUiModelPtr& entry) {
  DilougeBox::Dismis();
  if (entry) entry->isUnlocked = true;
  Log("OnCoachUnlockViaAd: Coach " + NameOf(entry) + " unlocked via ad.");
}

void CustomModeSelectionController::OnLocomotiveUnlockViaAdFailed(const LocomotiveUiModelPtr& entry) {
  LogWarning("OnLocomotiveUnlockViaAdFailed: Ad unlock failed for locomotive " + NameOf(entry) + ".");
  // The entry is left as it was, so the player can try again from the list.
  Toast::Show(kAdNotAvailableToast, false);
}

void CustomModeSelectionController::OnCoachUnlockViaAdFailed(const CoachUiModelPtr& entry) {
  LogWarning("OnCoachUnlockViaAdFailed: Ad unlock failed for coach " + NameOf(entry) + ".");
  Toast::Show(kAdNotAvailableToast, false);
}

void CustomModeSelectionController::OnLocomotivesUpdated(const std::vector<LocomotiveNames>& names) {
  Log(Str("OnLocomotivesUpdated: ", names.size(), " locomotives updated."));
  // Passes the service's event on to the static relay, so listeners can follow changes without
  // holding this controller or its service. The other three update handlers do the same.
  UpdateLocomotives.Invoke(names);
}

void CustomModeSelectionController::OnLocomotiveUpdated(LocomotiveNames name) {
  Log("OnLocomotiveUpdated: " + ToString(name) + " updated.");
  UpdateLocomotive.Invoke(name);
}

void CustomModeSelectionController::OnCoachesUpdated(const std::vector<CoachNames>& names) {
  Log(Str("OnCoachesUpdated: ", names.size(), " coaches updated."));
  UpdateCoaches.Invoke(names);
}

void CustomModeSelectionController::OnCoachUpdated(CoachNames name) {
  Log("OnCoachUpdated: " + ToString(name) + " updated.");
  UpdateCoach.Invoke(name);
}

// --- Train preparation and launch ---

void CustomModeSelectionController::PlayGame(std::string RouteName, bool overrideAd) {
  Log(Str("PlayGame: Called with RouteName=", RouteName, ", overrideAd=", TrueFalse(overrideAd)));
  // The flag covers the whole span from the press to the end of the routine, the ad included, so a
  // second press during the ad cannot start a second ride. In return, each way out of a
  // preparation has to go through FinishPreparation, or later presses would be ignored.
  if (preparing_) {
    LogWarning("PlayGame: A train preparation is already running; this call is ignored.");
    return;
  }
  preparing_ = true;
  // overrideAd decides two things: it skips the ad, and it makes RouteName count. When it is
  // false, PlayGameRoutine only logs RouteName and asks chosenRoute for the route.
  if (overrideAd) {
    StartRide(std::move(RouteName), true);
    return;
  }
  auto* ads = Popup<AdsOverlay>::Setup();
  if (!ads) {
    LogWarning("PlayGame: No ad overlay in this scene; the ride starts without the ad.");
    StartRide(std::move(RouteName), false);
    return;
  }
  // A plain return is enough, as AdOverlayFree has already ended the preparation when it answers
  // false.
  if (!AdOverlayFree(ads)) return;
  Ref<CustomModeSelectionController> self(this);
  // One callback serves both outcomes of the ad, so the ride starts either way. It tests self
  // because the controller may be gone by the time the ad ends.
  auto go = [self, RouteName] {
    if (self) self->StartRide(RouteName, false);
  };
  ads->ShowRewardedAd(go, go, false);
}

void CustomModeSelectionController::PlayGame() {
  Log("PlayGame: Called with no arguments (default route flow).");
  if (preparing_) {
    LogWarning("PlayGame: A train preparation is already running; this call is ignored.");
    return;
  }
  preparing_ = true;
  // Set by the first ad callback below; from then on this overload starts rides without asking for
  // another ad. The second callback leaves it unset, so the next press requests an ad again.
  if (adShown) {
    // With overrideAd false this text gets no further than the log; the route itself comes from
    // chosenRoute.
    StartRide("RouteName", false);
    return;
  }
  auto* ads = Popup<AdsOverlay>::Setup();
  if (!ads) {
    LogWarning("PlayGame: No ad overlay in this scene; the ride starts without the ad.");
    StartRide("RouteName", false);
    return;
  }
  if (!AdOverlayFree(ads)) return;
  Ref<CustomModeSelectionController> self(this);
  ads->ShowRewardedAd(
      [self] {
        if (!self) return;
        self->adShown = true;
        self->StartRide("RouteName", false);
      },
      [self] {
        if (self) self->StartRide("RouteName", false);
      },
      false);
}

// The overlay drops a request made while its rewarded flow runs, without calling back: the
// preparation would then never start, nor end.
bool CustomModeSelectionController::AdOverlayFree(const kestovarstudio::Ads::Ads* ads) {
  if (!ads->isShowingAd) return true;
  LogWarning("PlayGame: A rewarded ad is already on its way; this call is ignored.");
  // The caller set preparing_ before asking, so the refusal has to give it back here.
  FinishPreparation();
  return false;
}

void CustomModeSelectionController::StartRide(std::string RouteName, bool overrideAd) {
  // The routine takes its text by value, because it goes on running after this call has returned
  // and a reference to the caller's string could dangle.
  StartRoutine(PlayGameRoutine(std::move(RouteName), overrideAd));
}

Routine CustomModeSelectionController::PlayGameRoutine(std::string RouteName, bool overrideAd) {
  preparing_ = true;
  // Results of an earlier ride must not count for this one. Both start false, so a step that never
  // reports leaves the ride refused. liveryFallback_ gathers over both steps: either of them can
  // set it, and neither clears it.
  locoReady = false;
  coachReady = false;
  liveryFallback_ = false;
  Log(Str("PlayGameRoutine: Starting train preparation for RouteName=", RouteName,
          ", overrideAd=", TrueFalse(overrideAd)));
  if (auto* progress = Popup<ProgressDilouge>::Setup()) progress->Show(kPreparingText);
  TrainSelector::coachLimit = kCoachLimit;

  // The steps run one after the other, and the coach step runs even if the locomotive step failed.
  // The decision is taken only after both.
  Status locoStatus = [this](bool ok) { locoReady = ok; };
  co_await ConfigLocomotiveRoutine(locoStatus);
  Status coachStatus = [this](bool ok) { coachReady = ok; };
  co_await ConfigCoachRoutine(coachStatus);
  Log(Str("PlayGameRoutine: locoReady=", TrueFalse(locoReady), ", coachReady=", TrueFalse(coachReady)));

  std::string route = RouteName;
  // chosenRoute is asked after the downloads, so the route is the one in force now and not at the
  // press. With no chosenRoute set, the route is empty and the ride is refused below.
  if (!overrideAd) route = chosenRoute ? chosenRoute() : std::string();
  // Fetched after the last wait, since a raw pointer taken before the downloads could be stale by
  // now.
  LoadingScreen* loader = LoadingScreen::instance.get();
  const bool ready = locoReady && coachReady;
  // Closed ahead of the branch, so the progress dialog goes away on success and failure alike and
  // does not cover the toasts.
  CloseProgress();
  if (ready && !route.empty() && loader) {
    // A livery that could not be read does not count as a failure: the player is told, and the
    // ride still starts.
    if (liveryFallback_) Toast::Show(kLiveryFallbackToast, false);
    Log(std::string(overrideAd ? "PlayGameRoutine: Loading scene with overrideAd route "
                               : "PlayGameRoutine: Loading scene with selected route ") +
        route);
    // The play button's ride (the route screen's route) is the custom-mode drive; a ride
    // asked for with its own route (quick play, career, missions) is not.
    kestovarstudio::custommode::modules::customModeModules::customModeDrive = !overrideAd;
    // Ended before LoadScene, so that nothing in this routine has to touch the object once the
    // load is under way.
    FinishPreparation();
    loader->LoadScene(route);
    co_return;
  }
  // The log names the first thing lacking, in the order train data, route, loading screen. The
  // player gets the same toast for all three and stays in this scene.
  if (!ready) LogWarning("PlayGameRoutine: Failed to load train data, aborting scene load.");
  else if (route.empty()) LogWarning("PlayGameRoutine: No route chosen, aborting scene load.");
  else LogWarning("PlayGameRoutine: No loading screen in this scene, aborting scene load.");
  Toast::Show(kFailedToast, false);
  if (AudioManager::instance) AudioManager::instance->StartPlayBackgroundMusic();
  FinishPreparation();
}

Routine CustomModeSelectionController::ConfigLocomotiveRoutine(Status status) {
  LocomotiveUiModelPtr entry = _locomotive->SelectedLocomotive();
  if (!entry) {
    LogWarning("ConfigLocomotiveRoutine: No locomotive selected.");
    status(false);
    co_return;
  }
  // Stored before the horn step, because ConfigHornRoutine reads the selection again and falls
  // back to this field if nothing is selected by then.
  TrainSelector::locomotiveType = entry->locomotiveType;
  Log(Str("ConfigLocomotiveRoutine: Starting for locomotive ", NameOf(entry), ", type ",
          ToString(entry->locomotiveType)));
  // Cleared first, so that only this run's report can make it true. Unlike an unreadable livery, a
  // missing horn refuses the ride.
  hornReady = false;
  Status hornStatus = [this](bool ok) { hornReady = ok; };
  co_await ConfigHornRoutine(hornStatus);
  if (!hornReady) {
    LogWarning("ConfigLocomotiveRoutine: Horn not ready, aborting.");
    status(false);
    co_return;
  }
  Log(Str("Selected Loco ", NameOf(entry), " and type ", ToString(entry->locomotiveType)));

  if (entry->locomotiveName == LocomotiveNames::DLC) {
    Log("ConfigLocomotiveRoutine: DLC locomotive detected, loading DLC data.");
    // The callback writes to map by reference. That holds because map lives in this routine's
    // frame, which stays in place while the routine waits for LoadLocomotiveData. If there is no
    // DlcLoader, map stays null and the standard look is used.
    std::shared_ptr<TextureMap> map;
    if (DlcLoader* picker = DlcLoader::Instance.get()) {
      std::function<void(std::shared_ptr<TextureMap>)> loaded = [&map](std::shared_ptr<TextureMap> m) {
        map = std::move(m);
      };
      co_await picker->LoadLocomotiveData(loaded);
    }
    if (map) {
      TrainSelector::SetLocomotiveTexture(map);
      status(true);
      Log("ConfigLocomotiveRoutine: DLC locomotive data loaded successfully.");
    } else {
      // An owned livery that cannot be read must not keep the player from driving.
      LogWarning("ConfigLocomotiveRoutine: DLC locomotive data load returned null.");
      // TrainSelector is static, so the texture of an earlier ride could still be set; null takes
      // its place.
      TrainSelector::SetLocomotiveTexture(nullptr);
      liveryFallback_ = true;
      status(true);
    }
    co_return;
  }
  // LoadLivery serves locomotives and coaches alike, and this function is where the result goes.
  // It is also called with null, when the standard look is to be used.
  std::function<void(std::shared_ptr<TextureMap>)> apply = [](std::shared_ptr<TextureMap> m) {
    TrainSelector::SetLocomotiveTexture(std::move(m));
  };
  // The status is handed on and LoadLivery reports through it, so reporting again after the wait
  // would be one call too many.
  co_await LoadLivery("ConfigLocomotiveRoutine", "Locomotive", entry->localTexture, entry->assetBundleModel, apply,
                      status);
}

Routine CustomModeSelectionController::ConfigCoachRoutine(Status status) {
  CoachUiModelPtr entry = _coach->SelectedCoach();
  if (!entry) {
    LogWarning("ConfigCoachRoutine: No coach selected.");
    status(false);
    co_return;
  }
  Log("ConfigCoachRoutine: Starting for coach " + NameOf(entry));
  // Works like hornReady: cleared first, set only by this run's report, and a ride without track
  // sound is refused.
  trackSoundReady = false;
  Status soundStatus = [this](bool ok) { trackSoundReady = ok; };
  co_await ConfigTrackSoundRoutine(soundStatus);
  if (!trackSoundReady) {
    LogWarning("ConfigCoachRoutine: Track sound not ready, aborting.");
    status(false);
    co_return;
  }
  // Written only once the track sound is ready, so a step that fails earlier leaves the coach and
  // EOG types of TrainSelector untouched.
  TrainSelector::coachType = entry->coach;
  TrainSelector::eogType = entry->eog;
  // Each link may be absent: the type, the database, the set for this texture type, or the texture
  // in it. None of these stops the ride; the texture is simply not set here.
  if (entry->eog != kestovarstudio::Trains::Coach::EOGType::NONE && EOGDB::Instance) {
    std::shared_ptr<EogDBModel> set = EOGDB::Instance->Get(entry->eogTextureType);
    if (set && set->EogTexture) TrainSelector::SetEogTexture(set->EogTexture->GetTexure());
  }

  if (entry->coachName == CoachNames::DLC) {
    Log("ConfigCoachRoutine: DLC coach detected, loading DLC data.");
    // Starts false, so a scene without a DlcLoader takes the same path as a failed load. The
    // loader reports only success or failure, which is why no texture is applied here when it
    // succeeds.
    bool loaded = false;
    if (DlcLoader* picker = DlcLoader::Instance.get()) {
      std::function<void(bool)> finished = [&loaded](bool ok) { loaded = ok; };
      co_await picker->LoadCoachData(finished);
    }
    if (!loaded) {
      // The previous pick's coach textures must not dress this rake.
      LogWarning("ConfigCoachRoutine: DLC coach data could not be loaded; using the standard look.");
      TrainSelector::SetCoachTexture(nullptr);
      // Takes back the type set from the entry above, so the standard look does not keep the EOG
      // of a livery that failed to load.
      TrainSelector::eogType = kestovarstudio::Trains::Coach::EOGType::NONE;
      liveryFallback_ = true;
    }
    // Reports true in both cases, since the standard look is good enough to drive with.
    status(true);
    co_return;
  }
  std::function<void(std::shared_ptr<TextureMap>)> apply = [](std::shared_ptr<TextureMap> m) {
    TrainSelector::SetCoachTexture(std::move(m));
  };
  co_await LoadLivery("ConfigCoachRoutine", "Coach", entry->localTexture, entry->assetBundleModel, apply, status);
}

Routine CustomModeSelectionController::LoadLivery(std::string routineName, std::string which,
                                                  std::shared_ptr<const TrainTexture> localTexture,
                                                  std::shared_ptr<const AssetBundleModel> bundle,
                                                  std::function<void(std::shared_ptr<TextureMap>)> apply,
                                                  Status status) {
  std::string lower = which;
  // Needs a name that begins with a capital from A to Z, as "Locomotive" and "Coach" do: in ASCII,
  // 'C' is 67, and 67 - 65 + 97 gives 99, which is 'c'. The lower-case form is used in log texts
  // only.
  if (!lower.empty()) lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
  const std::string& r = routineName;
  // Sources are tried in order: the local texture, the bundle on disk, then a download. Having no
  // source, an unusable bundle name or a failed download reports false and refuses the ride. A
  // bundle that is present but cannot be read reports true and leaves the standard look.
  if (localTexture) {
    Log(r + ": Using local texture for " + lower + ".");
    apply(localTexture->GetTexure());
    status(true);
    co_return;
  }
  if (!bundle) {
    LogWarning(r + ": " + which + " has no asset bundle and no local texture.");
    status(false);
    co_return;
  }
  // The name becomes a path only through BundleFilePath, and an empty result ends the step before
  // any file is looked for or written.
  const auto path = GameStore::BundleFilePath(bundle->bundleName);
  if (!path) {
    LogWarning(r + ": Bundle name \"" + bundle->bundleName + "\" is not a plain file name.");
    status(false);
    co_return;
  }
  const std::string file = path->string();
  bool downloaded = false;
  // Remembers the state before any download. After the load it only chooses the wording of the
  // logs.
  const bool onDisk = _fileService->FileExist(file);
  if (onDisk) {
    Log(r + ": Asset bundle exists on disk at " + file + ", loading.");
  } else {
    Log(r + ": Asset bundle not on disk, downloading " + bundle->bundleName);
    Status downloadStatus = [&downloaded](bool ok) { downloaded = ok; };
    // The callback writes to downloaded by reference, so that variable is declared outside this
    // branch's callback and read only after the wait.
    co_await DownloadAssetBundle(*bundle, downloadStatus);
    Log(Str(r, ": Download finished, status=", TrueFalse(downloaded)));
    if (!downloaded) {
      LogWarning(r + ": Asset bundle download failed.");
      status(false);
      co_return;
    }
  }
  std::shared_ptr<TextureMap> map;
  // Tells whether the callback ran, which map alone does not: a bundle opened without any textures
  // would give an empty map and still count as read.
  bool read = false;
  std::function<void(NamedAssets<engine::Texture2D>)> loaded = [&map, &read](NamedAssets<engine::Texture2D> textures) {
    map = std::make_shared<TextureMap>(textures.begin(), textures.end());
    read = true;
  };
  // Does nothing on purpose: a failure shows after the wait, as read is then still false.
  std::function<void()> failed = [] {};
  // The store's reader removes a copy that does not open, so the next ride downloads it again,
  // but never one another load holds open or a download has just replaced.
  co_await GameStore::LoadBundle<engine::Texture2D>(bundle->bundleName, loaded, failed);
  if (read) {
    apply(map);
    status(true);
    Log(r + ": " + which + (onDisk ? " texture loaded from disk bundle." : " texture loaded after download."));
    co_return;
  }
  LogWarning(r + ": Failed to load " + lower + (onDisk ? " texture from disk bundle." : " texture after download."));
  // This ride starts with the standard look.
  apply(nullptr);
  liveryFallback_ = true;
  status(true);
}

Routine CustomModeSelectionController::ConfigHornRoutine(Status status) {
  LocomotiveUiModelPtr entry = _locomotive->SelectedLocomotive();
  // The selection is read afresh here and not passed in. If nothing is selected, the type already
  // stored in TrainSelector decides.
  const LocomotiveType type = entry ? entry->locomotiveType : TrainSelector::locomotiveType;
  // The result is used straight after GetActiveHorn, with no wait between, so this relies on the
  // callback running before that call returns. Without a store it stays empty, and the base horn
  // is used.
  std::optional<HornSfxModel> applied;
  if (GameStoreManager* store = GameStoreManager::Instance.get())
    store->GetActiveHorn(type, [&applied](std::optional<HornSfxModel> record) { applied = std::move(record); });
  // Written in both cases: null removes the horn of an earlier ride, so a failure further down
  // leaves no old horn behind.
  TrainSelector::hornSfxModel = applied ? std::make_shared<HornSfxModel>(*applied) : nullptr;
  Log(Str("ConfigHornRoutine: GetActiveHorn resolved, overrideExists=", TrueFalse(applied.has_value())));
  if (applied) {
    Log("ConfigHornRoutine: Using existing override horn, no download needed.");
    status(true);
    co_return;
  }
  std::shared_ptr<LocomotiveBaseHorn> base =
      BaseAudioDB::Instance ? BaseAudioDB::Instance->GetLocomotiveBaseHornModel(type) : nullptr;
  // A missing database, a type without a base horn and a base horn without a bundle all end here,
  // and the ride is refused.
  if (!base || !base->bundleModel) {
    LogWarning(Str("ConfigHornRoutine: No base horn for locomotive type ", ToString(type), "."));
    status(false);
    co_return;
  }
  // A copy, so that the name and address used stay the same across the download, whatever becomes
  // of the database entry meanwhile.
  const AssetBundleModel pack = *base->bundleModel;
  const auto path = GameStore::BundleFilePath(pack.bundleName);
  if (!path) {
    LogWarning("ConfigHornRoutine: Bundle name \"" + pack.bundleName + "\" is not a plain file name.");
    status(false);
    co_return;
  }
  // Only the presence of the file is checked. The bundle is not opened in this routine, so a
  // damaged copy on disk still counts as ready here.
  if (_fileService->FileExist(path->string())) {
    Log("ConfigHornRoutine: Base horn bundle already on disk at " + path->string());
  } else {
    Log("ConfigHornRoutine: Bundle not found on disk, downloading " + pack.bundleName);
    bool downloaded = false;
    Status downloadStatus = [&downloaded](bool ok) { downloaded = ok; };
    co_await DownloadAssetBundle(pack, downloadStatus);
    Log(Str("ConfigHornRoutine: Download finished, status=", TrueFalse(downloaded)));
    if (!downloaded) {
      LogWarning("ConfigHornRoutine: Download failed.");
      status(false);
      co_return;
    }
  }
  // Set only after the file was found or saved, so the model never names a base bundle whose
  // download has just failed.
  TrainSelector::hornSfxModel = std::make_shared<HornSfxModel>(pack.bundleName, type, true);
  status(true);
}

Routine CustomModeSelectionController::ConfigTrackSoundRoutine(Status status) {
  using kestovarstudio::Trains::Coach::CoachType;
  // Goes through the same steps as ConfigHornRoutine, keyed by coach type: an applied sound first,
  // then the base bundle from disk, then a download. A change to the rules of one routine usually
  // belongs in the other too.
  CoachUiModelPtr entry = _coach->SelectedCoach();
  const CoachType type = entry ? entry->coach : TrainSelector::coachType;
  // As with the horn, the callback has to run before GetActiveTrackSound returns, because applied
  // is read on the next statement.
  std::optional<CoachSfxModel> applied;
  if (GameStoreManager* store = GameStoreManager::Instance.get())
    store->GetActiveTrackSound(type, [&applied](std::optional<CoachSfxModel> record) { applied = std::move(record); });
  // Null clears the track sound of an earlier ride before the base sound is looked for.
  TrainSelector::coachSfxModel = applied ? std::make_shared<CoachSfxModel>(*applied) : nullptr;
  Log(Str("ConfigTrackSoundRoutine: GetActiveTrackSound resolved, overrideExists=", TrueFalse(applied.has_value())));
  if (applied) {
    Log("ConfigTrackSoundRoutine: Using existing override track sound, no download needed.");
    status(true);
    co_return;
  }
  std::shared_ptr<CoachBaseTrackSound> base =
      BaseAudioDB::Instance ? BaseAudioDB::Instance->GetTrackSoundBaseModel(type) : nullptr;
  if (!base || !base->bundleModel) {
    LogWarning(Str("ConfigTrackSoundRoutine: No base track sound for coach type ", ToString(type), "."));
    status(false);
    co_return;
  }
  const AssetBundleModel pack = *base->bundleModel;
  const auto path = GameStore::BundleFilePath(pack.bundleName);
  if (!path) {
    LogWarning("ConfigTrackSoundRoutine: Bundle name \"" + pack.bundleName + "\" is not a plain file name.");
    status(false);
    co_return;
  }
  // A file already present is taken as it is, so after the first download this step needs no
  // network.
  if (_fileService->FileExist(path->string())) {
    Log("ConfigTrackSoundRoutine: Base track sound bundle already on disk at " + path->string());
  } else {
    Log("ConfigTrackSoundRoutine: Bundle not found on disk, downloading " + pack.bundleName);
    bool downloaded = false;
    Status downloadStatus = [&downloaded](bool ok) { downloaded = ok; };
    co_await DownloadAssetBundle(pack, downloadStatus);
    Log(Str("ConfigTrackSoundRoutine: Download finished, status=", TrueFalse(downloaded)));
    if (!downloaded) {
      LogWarning("ConfigTrackSoundRoutine: Download failed.");
      status(false);
      co_return;
    }
  }
  // Reached only with the bundle on disk; the earlier exits leave coachSfxModel null.
  TrainSelector::coachSfxModel = std::make_shared<CoachSfxModel>(pack.bundleName, type, true);
  status(true);
}

Routine CustomModeSelectionController::DownloadAssetBundle(AssetBundleModel item, Status status) {
  bool ok = true;
  Log("DownloadAssetBundle: Starting download from " + item.bundleUrl + " for bundle " + item.bundleName);
  const auto path = GameStore::BundleFilePath(item.bundleName);
  // Tested in this routine as well as by its callers, because this is where the path is written
  // to.
  if (!path) {
    LogWarning("DownloadAssetBundle: Bundle name \"" + item.bundleName + "\" is not a plain file name.");
    status(false);
    co_return;
  }
  const std::string file = path->string();
  // The callbacks capture ok, item and file by reference. All three live in this routine's frame,
  // the parameter included because it is taken by value, and so last until the wait below is over.
  std::function<void(engine::Bytes)> received = [this, &ok, &item, &file](engine::Bytes bytes) {
    // A first ride may come before anything made the store's folders.
    if (!GameStore::IsDirectoryCreated()) GameStore::CreateDirectory();
    _fileService->SaveBytesData(
        bytes, file,
        [this, &ok, &item, &file] {
          ok = true;
          Log("DownloadAssetBundle: Bundle " + item.bundleName + " saved successfully to " + file);
        },
        [this, &ok, &item, &file] {
          ok = false;
          LogWarning("DownloadAssetBundle: Failed to save bundle " + item.bundleName + " to " + file);
        });
  };
  std::function<void()> failed = [this, &ok, &item] {
    ok = false;
    LogWarning("DownloadAssetBundle: Network download failed for " + item.bundleUrl);
  };
  co_await _networkService->DownloadAssetBundle(item.bundleUrl, received, failed, kDownloadTimeOutSeconds);
  // Reported once, after the wait, and not from the callbacks. ok covers both steps: bytes that
  // arrive but cannot be saved count as a failed download, which requires SaveBytesData to have
  // called back by now.
  status(ok);
}
