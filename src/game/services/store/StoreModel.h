// The content store's records: the catalogue record a store endpoint sends (`Store`, one per
// item, in a JSON array), its enumerations, and the configuration text a coach-livery bundle
// may carry (`CoachConfig`).
//
// Catalogue members are matched in any letter case; members a record lacks are ignored and
// missing ones keep the defaults below. Enumerations travel as numbers (a member name reads
// too) and keep values they do not name, so a newer server's kinds reach the store screen's
// "any other value" branches instead of failing the catalogue.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/io/JsonRecord.h"
#include "game/driving/train/TrainTypes.h"

namespace engine {
class Texture2D;
}

namespace kestovarstudio::GameStoreModel {

enum class StoreType : std::int32_t {
  StationAnnouncement = 0,
  LocomotiveTexture = 1,
  CoachTexture = 2,
  Horn = 3,
  TrackSound = 4,
};
TRAINSIM_JSON_ENUM(StoreType, StationAnnouncement, LocomotiveTexture, CoachTexture, Horn, TrackSound)

// The ad shown before a download.
enum class AdType : std::int32_t { None = 0, Rewarded = 1, Interstitial = 2 };
TRAINSIM_JSON_ENUM(AdType, None, Rewarded, Interstitial)

// Carried with the record; nothing reads it.
enum class StoreLiveryStatus : std::int32_t { Active = 0, Inactive = 1 };
TRAINSIM_JSON_ENUM(StoreLiveryStatus, Active, Inactive)

// The member name ("Horn"), or the number as text for a value the enum does not name.
std::string ToString(StoreType type);
std::string ToString(AdType type);

struct Store {
  std::int32_t id = 0;             // key of the tab's id index
  std::string title;               // display name, and the name of the item's files (see GameStore)
  std::string description;
  std::string thumbnailUrl;        // absolute address
  std::string bundleUrl;           // absolute address
  std::string bundleSize;          // display text, shown as sent
  std::string publisherName;
  AdType adType = AdType::None;
  StoreLiveryStatus Status = StoreLiveryStatus::Active;
  std::int32_t TrainIndex = 0;     // a livery's train model (copied into its LiveryModel)
  StoreType storeType = StoreType::StationAnnouncement;
  ::LocomotiveType LocomotiveType = ::LocomotiveType::Wap7;  // a horn's locomotive type
  kestovarstudio::Trains::Coach::CoachType CoachType = kestovarstudio::Trains::Coach::CoachType::NONE;  // a track sound's

  // --- Local state, never sent or stored ---
  bool hasThumbnailAvailable = false;  // the thumbnail file is cached (no decision reads it)
  bool hasBundleAvailable = false;     // the bundle file is cached
  std::shared_ptr<engine::Texture2D> thumbnail;  // absent until loaded
};
TRAINSIM_JSON_RECORD(Store, id, title, description, thumbnailUrl, bundleUrl, bundleSize, publisherName, adType, Status,
                     TrainIndex, storeType, LocomotiveType, CoachType)

// The text asset "CoachConfig" of a coach-livery bundle.
struct CoachConfig {
  std::int32_t generatorCarIndex = 0;  // which end-of-train vehicle closes the rake
  bool hasGeneratorCar = false;
  std::int32_t coachLimit = 0;         // number of coaches
};
TRAINSIM_JSON_RECORD(CoachConfig, generatorCarIndex, hasGeneratorCar, coachLimit)

// The asset name of the configuration text in a coach-livery bundle.
inline constexpr const char* kCoachConfigAssetName = "CoachConfig";

}  // namespace kestovarstudio::GameStoreModel

// Short names for game code outside the namespace.
using StoreRecord = kestovarstudio::GameStoreModel::Store;
