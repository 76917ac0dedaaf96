// The event hub and data types of an earlier custom-mode selection screen, kept as declared
// shapes only: nothing creates a CMUIManager, raises or subscribes its events, or reads the
// data types (the current selection screen is in game/flow/selection).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/services/store/StoreModel.h"

namespace engine {
class Button;
class Sprite;
class Transform;
}  // namespace engine

struct CMUIAssetBundleSO {
  std::string AssetBundleName;
  std::string AssetBundleUrl;
  bool AssetBundleExist = false;
  kestovarstudio::GameStoreModel::StoreType StoreType{};
};

struct CMUILocomotiveSO {
  std::string LocomotiveName;
  std::int32_t LocomotiveId = 0;
  std::int32_t LocomotiveIndex = 0;
  std::int32_t LocomotivePrice = 0;
  std::shared_ptr<engine::Sprite> LocomotiveBanner;
  bool RequiredAssetBundle = false;
  bool IsFree = false;
  bool IsPurchased = false;
  std::shared_ptr<CMUIAssetBundleSO> GetAssetBundleSO;
};

struct CMUILocomotiveModel {
  engine::Ref<engine::Button> CMUIButton;
  engine::Ref<engine::Transform> lockedIcon;
  std::shared_ptr<CMUILocomotiveSO> GetCMUILocomotiveSO;
};

struct CMUICoachModelSO {
  std::string CoachName;
  std::int32_t CoachId = 0;
  std::int32_t CoachIndex = 0;
  std::int32_t CoachPrice = 0;
  std::shared_ptr<engine::Sprite> CoachBanner;
  bool RequiredGeneratorCar = false;
  bool IsFree = false;
  std::int32_t GeneratorCarIndex = 0;
  bool RequiredAssetBundle = false;
  std::shared_ptr<CMUIAssetBundleSO> GetAssetBundleSO;
};

struct CMUICoachModel {
  engine::Ref<engine::Button> CMUIButton;
  std::shared_ptr<CMUICoachModelSO> GetCMUICoachModelSO;
};

// Every event carries the locomotive model, the coach events included, as declared.
class CMUIManager {
 public:
  using ModelEvent = engine::Event<CMUILocomotiveModel>;

  ModelEvent OnLocomotiveSelect;
  ModelEvent OnLocomotivePurchaseSuccess;
  ModelEvent OnLocomotivePurchaseFailed;
  ModelEvent OnLocomotiveAdUnlockSuccess;
  ModelEvent OnLocomotiveAdUnlockFailed;
  ModelEvent OnLocomotiveAssetbundleRequired;
  ModelEvent OnGPGSLocomotiveIdSaveSuccess;
  ModelEvent OnGPGSLocomotiveIdSaveFailed;
  ModelEvent OnCoachSelect;
  ModelEvent OnCoachRequestPurchase;
  ModelEvent OnCoachPurchaseSuccess;
  ModelEvent OnCoachPurchaseFailed;
  ModelEvent OnCoachUnlockedRequestViaAds;
  ModelEvent OnCoachUnlockedViaAds;
  ModelEvent OnCoachAdUnlockFailed;
  ModelEvent OnCoachAssetbundleRequired;
  ModelEvent OnGPGSCoachIdSaveSuccess;
  ModelEvent OnGPGSCoachIdSaveFailed;
};
