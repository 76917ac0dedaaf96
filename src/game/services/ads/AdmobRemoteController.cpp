/*
 * Keeps one controller alive across scenes, fetches the remote ad unit ids and copies them into
 * the AdsManager. Awake prepares the network service and the config, and Fetch runs the config's
 * routine on this component. The result does not return here: it goes out through AdmobConfig's
 * static events, and a listener passes the record to AssignId.
 */
#include "game/services/ads/AdmobRemoteController.h"

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "engine/net/ServerSettings.h"
#include "game/core/net/NetworkService.h"
#include "game/services/ads/AdsManager.h"

using namespace engine;
using kestovarstudio::Ads::Remote::AdmobAdUnits;
using KestovarStudio::Ads::AdsManager;

engine::Ref<AdmobRemoteController> AdmobRemoteController::Instance;

namespace {
// Without this, an instance left from before the reset could make the next Awake treat its own
// object as the surplus copy.
engine::StaticReset staticReset("AdmobRemoteController", [] { AdmobRemoteController::Instance.reset(); });
}  // namespace

void AdmobRemoteController::Awake() {
  if (_api.empty()) _api = ServerSettings::Current().Url(kAdUnitsPath);
  // Made also in a copy that is about to destroy itself, as the boot scene always did.
  _networkService = std::make_shared<NetworkService>();
  _admobConfig = std::make_shared<kestovarstudio::Ads::Remote::AdmobConfig>(_api, _networkService);
  // The first copy wins; a later one removes its whole object and never becomes Instance.
  if (Instance && Instance.get() != this) {
    Destroy(gameObject());
    return;
  }
  Instance = this;
  DontDestroyOnLoad(gameObject());
}

// A surplus copy passes through here too, and must not clear the surviving instance.
void AdmobRemoteController::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void AdmobRemoteController::Fetch() {
  if (!_admobConfig) return;
  StartRoutine(_admobConfig->Fetch());
}

void AdmobRemoteController::AssignId(const AdmobAdUnits& units) {
  AdsManager* manager = AdsManager::Instance.get();
  if (!manager) {
    Debug::LogWarning("[AdmobRemoteController] No ad manager: the received ad unit ids are not used");
    return;
  }
  struct Pair {
    const char* name;
    const std::string* value;
    std::string* field;
  };
  // Pairs each id of the record with its field on the manager. The AllPrice ids go to the fields
  // without a tier in their name.
  const Pair pairs[] = {
      {"RewardedHigh", &units.RewardedHigh, &manager->rewardedAdHighId},
      {"RewardedMid", &units.RewardedMid, &manager->rewardedAdMidId},
      {"RewardedAllPrice", &units.RewardedAllPrice, &manager->rewardedAdId},
      {"InterstitialHigh", &units.InterstitialHigh, &manager->interstitialAdHighId},
      {"InterstitialMid", &units.InterstitialMid, &manager->interstitialAdMidId},
      {"InterstitialAllPrice", &units.InterstitialAllPrice, &manager->interstitialAdId},
      {"BannerHigh", &units.BannerHigh, &manager->bannerAdHighId},
      {"BannerMid", &units.BannerMid, &manager->bannerAdMidId},
      {"BannerAllPrice", &units.BannerAllPrice, &manager->bannerAdId},
      {"MRecBannerHigh", &units.MRecBannerHigh, &manager->MediumRectanglebannerAdHighId},
      {"MRecBannerMid", &units.MRecBannerMid, &manager->MediumRectanglebannerAdMidId},
      {"MRecBannerAllPrice", &units.MRecBannerAllPrice, &manager->MediumRectanglebannerAdId},
      {"AppOpenHigh", &units.AppOpenHigh, &manager->appOpenAdHighId},
      {"AppOpenMid", &units.AppOpenMid, &manager->appOpenAdMidId},
      {"AppOpenAllPrice", &units.AppOpenAllPrice, &manager->appOpenAdId},
  };
  // Collects the names of empty ids for a single warning, for example "BannerMid, AppOpenHigh".
  std::string kept;
  for (const Pair& p : pairs) {
    if (p.value->empty()) {
      kept += kept.empty() ? p.name : std::string(", ") + p.name;
      continue;
    }
    *p.field = *p.value;
  }
  if (!kept.empty())
    Debug::LogWarning("[AdmobRemoteController] No remote id for " + kept + "; the built-in ids stay");
}

// False until a record has been stored in the config; any value other than 1 also gives false.
bool AdmobRemoteController::CanPreloadAutomatic() const {
  return _admobConfig && _admobConfig->admobAdUnits && _admobConfig->admobAdUnits->AggressivePreload == 1;
}
