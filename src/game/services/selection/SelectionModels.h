// The records of the selection catalogues and list views. Entries are shared by reference
// (shared_ptr): the catalogues own them, the selection services, the selection screen and the
// other menus hold the same objects, so an entry's isUnlocked set anywhere is seen everywhere
// for the rest of the run. Every field starts at zero, false or null.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/driving/train/TrainSelector.h"
#include "game/driving/train/TrainTypes.h"
#include "game/services/selection/SelectionNames.h"
#include "game/services/store/StoreModel.h"

namespace engine {
class Button;
class GameObject;
class Sprite;
class Texture2D;
}  // namespace engine

// A downloadable content bundle.
struct AssetBundleModel {
  std::string bundleName;  // file name in the store's bundle folder
  std::string bundleUrl;   // where it is downloaded from
  kestovarstudio::GameStoreModel::StoreType storeType{};  // carried, not read
};

// A livery texture set. Each texture's name is the key a livery's material slot looks up.
struct TrainTexture {
  std::vector<std::shared_ptr<engine::Texture2D>> textures;

  // A new map holding every texture of the set under its name (a null texture is left out).
  std::shared_ptr<TextureMap> GetTexure() const;
};

struct LocomotiveUiModel {
  LocomotiveNames locomotiveName{};  // the key
  LocomotiveType locomotiveType{};   // the class spawned in the route scene
  int id = 0;                        // unlock key: stored under its decimal text
  int amount = 0;                    // price in coins
  bool isFree = false;
  bool isUnlocked = false;  // set at run time
  std::shared_ptr<const AssetBundleModel> assetBundleModel;  // livery bundle, or null
  std::shared_ptr<const TrainTexture> localTexture;          // built-in livery, or null
};

struct CoachUiModel {
  CoachNames coachName{};                                   // the key
  kestovarstudio::Trains::Coach::CoachType coach{};         // coach type of the rake
  kestovarstudio::Trains::Coach::EOGType eog{};             // end-of-train vehicle; NONE for none
  kestovarstudio::Trains::Coach::EOGType eogTextureType{};  // which EOGDB set dresses it
  int id = 0;
  int amount = 0;
  bool isFree = false;
  bool isUnlocked = false;
  std::shared_ptr<const AssetBundleModel> assetBundleModel;
  std::shared_ptr<const TrainTexture> localTexture;
  std::shared_ptr<const TrainTexture> eogTexture;  // carried, not read
};

struct EogDBModel {
  std::shared_ptr<const TrainTexture> EogTexture;
  kestovarstudio::Trains::Coach::EOGType type{};
};

struct LocomotiveBaseHorn {
  LocomotiveType locomotiveType{};
  std::shared_ptr<const AssetBundleModel> bundleModel;  // the base horn pack of that type
};

struct CoachBaseTrackSound {
  kestovarstudio::Trains::Coach::CoachType coachType{};
  std::shared_ptr<const AssetBundleModel> bundleModel;  // the base track-sound pack of that type
};

// One button of the selection screen's locomotive list.
struct LocomotiveViewModel {
  engine::Ref<engine::Button> locomotiveBtn;
  engine::Ref<engine::GameObject> lockIcon;
  std::shared_ptr<engine::Sprite> locomotiveSprite;  // shown on the selection screen once chosen
  LocomotiveNames locomotiveName{};
};

struct CoachViewModel {
  engine::Ref<engine::Button> coachBtn;
  engine::Ref<engine::GameObject> lockIcon;
  std::shared_ptr<engine::Sprite> coachSprite;
  CoachNames coachName{};
};

using LocomotiveUiModelPtr = std::shared_ptr<LocomotiveUiModel>;
using CoachUiModelPtr = std::shared_ptr<CoachUiModel>;
using LocomotiveViewModelPtr = std::shared_ptr<LocomotiveViewModel>;
using CoachViewModelPtr = std::shared_ptr<CoachViewModel>;
