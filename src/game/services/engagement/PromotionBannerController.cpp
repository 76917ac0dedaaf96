/*
 * Turns the promotion record into one texture kept across scenes. Awake settles which instance
 * stays, and Start builds the services, subscribes to the PromoBanner events and fetches.
 * OnDataFetched then checks the record and hands it to LoadFromCache or DownloadAndSave, which
 * both end by setting promoBanner.
 */
#include "game/services/engagement/PromotionBannerController.h"

#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "engine/net/ServerSettings.h"
#include "engine/io/Texture2D.h"
#include "game/core/files/FileService.h"
#include "game/core/net/NetworkService.h"

using namespace engine;

engine::Ref<PromotionBannerController> PromotionBannerController::Instance;

namespace {
engine::StaticReset staticReset("PromotionBannerController", [] { PromotionBannerController::Instance.reset(); });
}  // namespace

void PromotionBannerController::Awake() {
  // A duplicate returns before claiming Instance, so its OnDestroy leaves the survivor's entry
  // alone.
  if (Instance && Instance.get() != this) {
    Destroy(gameObject());
    return;
  }
  Instance = this;
  DontDestroyOnLoad(gameObject());
}

void PromotionBannerController::OnDestroy() {
  // The subscribed lambdas hold a raw this, so they must be dropped before the component is gone.
  successSub_.Reset();
  failedSub_.Reset();
  if (Instance.get() == this) Instance.reset();
}

void PromotionBannerController::Start() {
  if (endPoint.empty()) endPoint = ServerSettings::Current().Url(kEndPointPath);
  _networkService = std::make_shared<NetworkService>();
  _fileService = std::make_shared<FileService>();
  _promoBanner = std::make_shared<PromoBanner>(endPoint, _networkService, _fileService);
  // Subscribing comes before Fetch, so a failure raised at once still reaches the handler.
  successSub_ = _promoBanner->OnSuccess.Subscribe([this](PromoBannerModel model) { OnDataFetched(model); });
  failedSub_ = _promoBanner->OnFailed.Subscribe([this](std::string error) { OnDataFetchFailed(error); });
  Fetch();
}

void PromotionBannerController::Fetch() {
  // The service exists only once Start has run; an earlier call does nothing.
  if (!_promoBanner) return;
  StartRoutine(_promoBanner->FetchPromotion());
}

void PromotionBannerController::OnDataFetched(const PromoBannerModel& model) {
  if (model.EventName.empty() || model.ImageUrl.empty()) {
    Debug::Log("Failed To Load " + model.EventName);
    return;
  }
  if (!PromoBanner::CachePath(model)) {
    Debug::LogWarning("[PromotionBannerController] Failed To Load " + model.EventName +
                      ": the event name is not a plain file name");
    return;
  }
  if (_promoBanner->IsAvailable(model)) LoadFromCache(model);
  else DownloadAndSave(model);
}

void PromotionBannerController::OnDataFetchFailed(const std::string& error) { Debug::Log("Failed " + error); }

void PromotionBannerController::LoadFromCache(const PromoBannerModel& model) {
  // The Ref reads empty once the component is destroyed, so a late texture is dropped and not
  // written through a dangling pointer. DownloadAndSave uses the same guard.
  Ref<PromotionBannerController> self(this);
  _promoBanner->LoadTextureFromCache(
      model,
      [self](std::shared_ptr<Texture2D> texture) {
        if (self) self->promoBanner = std::move(texture);
      },
      {});
}

void PromotionBannerController::DownloadAndSave(const PromoBannerModel& model) {
  Ref<PromotionBannerController> self(this);
  StartRoutine(_promoBanner->DownloadAndSavePromotionBanner(
      model,
      [self](std::shared_ptr<Texture2D> texture) {
        if (self) self->promoBanner = std::move(texture);
      },
      {}));
}
