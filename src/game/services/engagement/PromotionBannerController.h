// The app-wide owner of the loading promotion picture: one per run, on an object of the boot
// scene, kept across scene loads (a later copy destroys its own object before it starts, so
// there is one fetch per run). When it starts it fetches the record and keeps the picture as a
// texture, from the cache when the event's file is there, else downloaded (and then cached).
// Every failure leaves the picture none.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/services/engagement/PromoBanner.h"

class INetworkService;
class IFileService;

namespace engine {
class Texture2D;
}

class PromotionBannerController : public engine::Component {
 public:
  static constexpr const char* kEndPointPath = "/KVR/LoadingBanner.php";

  // --- Scene data ---
  // Full address of the record; empty means kEndPointPath on the base address of the running
  // engine's server settings, filled in when it starts.
  std::string endPoint;

  static engine::Ref<PromotionBannerController> Instance;

  // The picture, none until loaded.
  std::shared_ptr<engine::Texture2D> GetPromoBanner() const { return promoBanner; }
  PromoBanner* GetPromoBannerService() const { return _promoBanner.get(); }

  // Starts PromoBanner::FetchPromotion on this component.
  void Fetch();
  void OnDataFetched(const PromoBannerModel& model);
  void OnDataFetchFailed(const std::string& error);
  void LoadFromCache(const PromoBannerModel& model);
  void DownloadAndSave(const PromoBannerModel& model);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<INetworkService> _networkService;
  std::shared_ptr<IFileService> _fileService;
  std::shared_ptr<PromoBanner> _promoBanner;
  std::shared_ptr<engine::Texture2D> promoBanner;
  engine::Subscription successSub_, failedSub_;
};
