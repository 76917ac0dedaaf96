/*
 * Answers the mission cards and turns an accepted mission into a prepared ride. Each completion
 * handler passes its train, route and mission name to StartRide, which checks what it needs before
 * it changes any selection and then hands over to the selection screen's PlayGame. The decoupling
 * and shunting handlers mark their mission through StartRide's callback, so a refused start leaves
 * TrainSelector untouched.
 */
#include "game/flow/missions/MissionSelection.h"

#include "engine/core/Debug.h"
#include "engine/core/Ref.h"
#include "game/core/audio/AudioManager.h"
#include "game/core/economy/PlayerStats.h"
#include "game/core/ui/DilougeBox.h"
#include "game/core/ui/Popup.h"
#include "game/core/ui/Toast.h"
#include "game/driving/custommode/CustomModeSelectionApi.h"
#include "game/driving/train/TrainSelector.h"
#include "game/flow/boot/LoadingScreen.h"
#include "game/flow/selection/CustomModeSelectionController.h"
#include "game/services/ads/Ads.h"
#include "game/services/selection/CoachDB.h"
#include "game/services/selection/LocomotiveDB.h"
#include "sdk/analytics/Analytics.h"

using namespace engine;
using kestovarstudio::UiDilouge::DilougeBox;
using kestovarstudio::custommode::SelectionApi::CustomModeSelectionApi;

namespace {
constexpr const char* kLog = "[MissionSelection] ";

void StopMenuMusic() {
  if (AudioManager* audio = AudioManager::instance.get()) audio->StopBackgroundMusic();
}
}  // namespace

void MissionSelection::Start() { resetMission(); }

void MissionSelection::resetMission() { CustomModeSelectionApi::Mission(false); }

void MissionSelection::Decoupling() { DilougeBox::Show(kLockedHeading, kDecouplingLockedText, "OK"); }

void MissionSelection::Shunting() { DilougeBox::Show(kLockedHeading, kShuntingLockedText, "OK"); }

void MissionSelection::AutoMaticWashingPlant() {
  // The dialog and the ad answer later, when this component may be gone, so the reward callback
  // tests this Ref before using it.
  Ref<MissionSelection> self(this);
  DilougeBox::Show(kPlayHeading, kPlayText, "Continue", [self] {
    auto* ads = Popup<kestovarstudio::Ads::Ads>::Setup();
    if (!ads) {
      Toast::Show(kNoAdToast, false);
      return;
    }
    ads->ShowRewardedAd(
        [self] {
          if (self) self->OnWashingPlantAdComplete();
        },
        [] { Toast::Show(kNoAdToast, false); }, false);
  });
}

void MissionSelection::OnWashingPlantAdComplete() {
  // No callback is passed, so SelectMission does not run and this ride sets neither the mission
  // flag nor the index.
  StartRide(LocomotiveNames::WAP7_AMRITBHARAT, CoachNames::MAHAMANA, kWashingPlantRoute, "AutomaticWashingPlant");
}

bool MissionSelection::StartRide(LocomotiveNames locomotive, CoachNames coach, const std::string& route,
                                 const std::string& missionName, std::function<void()> chosen) {
  CustomModeSelectionController* selection = CustomModeSelectionController::Instance.get();
  // Tested before the catalogue lookups, so a repeated tap returns without an error log and
  // without changing the train being prepared.
  if (selection && selection->IsPreparing()) return false;  // a second tap
  LocomotiveUiModelPtr loco = LocomotiveDB::instance ? LocomotiveDB::instance->Get(locomotive) : nullptr;
  CoachUiModelPtr rake = CoachDB::instance ? CoachDB::instance->Get(coach) : nullptr;
  // Everything is checked before the first change: a missing rake, for example, must not leave the
  // new locomotive selected beside the old coach.
  if (!selection || !loco || !rake || !selection->Locomotive() || !selection->Coach()) {
    Debug::LogError(Str(kLog, "No selection screen or catalogue entry for the mission's train: \"", route,
                        "\" is not started"));
    return false;
  }
  selection->Locomotive()->SetSelectedLocomotive(loco);
  selection->Coach()->SetSelectedCoach(rake);
  // Runs once the start is certain but before PlayGame, so the mission index and flag are already
  // in place when the preparation begins.
  if (chosen) chosen();
  analytics::FirebaseAnalytics::LogEvent("Missions", "Mission", missionName);
  StopMenuMusic();
  selection->PlayGame(route, true);
  return true;
}

void MissionSelection::LoadGame() {
  if (LoadingScreen* loader = LoadingScreen::instance.get()) loader->LoadScene(routeName);
  else Debug::LogError(Str(kLog, "No loading screen in this scene to load \"", routeName, "\""));
}

void MissionSelection::SelectMission(int index) {
  TrainSelector::MissionsIndex = index;
  TrainSelector::Mission = true;
  PlayerStats::SetCurrentSession(1);
}

void MissionSelection::OnDecouplingAdComplete() {
  Ref<MissionSelection> self(this);
  // Mission index 1 is stored from inside StartRide. The session is written again after a
  // successful return, so it ends up as 1 even if PlayGame changed it; a refused start writes
  // neither.
  if (StartRide(LocomotiveNames::WAP7_TORVE, CoachNames::ICF_V2, "Mumbai", "Decoupling", [self] {
        if (self) self->SelectMission(1);
      }))
    PlayerStats::SetCurrentSession(1);
}

void MissionSelection::OnShuntinAdComplete() {
  Ref<MissionSelection> self(this);
  if (StartRide(LocomotiveNames::WAP7_CentuarySuperstar, CoachNames::ICF_V3, "Mumbai", "Shunting", [self] {
        if (self) self->SelectMission(0);
      }))
    PlayerStats::SetCurrentSession(1);
}
