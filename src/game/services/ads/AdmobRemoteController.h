// The app-wide owner of the ad-unit id fetch: one per run, on an object of the boot scene, kept
// across scene loads (a later copy destroys its own object). The boot loader asks it to Fetch
// while the ad network is not started, listens on AdmobConfig's events, and on success copies
// the ids into the ad manager with AssignId.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/services/ads/AdmobConfig.h"

class INetworkService;

class AdmobRemoteController : public engine::Component {
 public:
  static constexpr const char* kAdUnitsPath = "/KVR/TNV_VRNX_AdmobAdUnits.php";

  // --- Scene data ---
  // Full address of the ad-unit document; empty means the maker's server's (kAdUnitsPath on
  // the base address of the running engine's server settings), filled in at creation.
  std::string _api;

  static engine::Ref<AdmobRemoteController> Instance;

  // Made at creation from _api.
  kestovarstudio::Ads::Remote::AdmobConfig* AdmobConfig() const { return _admobConfig.get(); }
  void AdmobConfig(std::shared_ptr<kestovarstudio::Ads::Remote::AdmobConfig> config) {
    _admobConfig = std::move(config);
  }

  // Set by the boot loader once ids were received.
  bool IsInitialize() const { return isInitialize_; }
  void IsInitialize(bool v) { isInitialize_ = v; }

  // Starts AdmobConfig::Fetch on this component; the result comes through AdmobConfig's events.
  void Fetch();
  // Copies every non-empty id of the record into the ad manager; an empty one keeps the id set
  // on the manager's scene object (logged). Nothing happens without a manager.
  static void AssignId(const kestovarstudio::Ads::Remote::AdmobAdUnits& admobAdUnits);
  // A received record asks for aggressive preloading (AggressivePreload is exactly 1).
  bool CanPreloadAutomatic() const;

  void Awake() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<kestovarstudio::Ads::Remote::AdmobConfig> _admobConfig;
  std::shared_ptr<INetworkService> _networkService;
  bool isInitialize_ = false;
};
