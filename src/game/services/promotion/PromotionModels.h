// The promotion's records: the promotion record the maker's server sends and the game caches
// (`PromotionalBannerModel`), the two promoted liveries it answers for it (`DLCModel`,
// `DLCModelResponse`), and the once-per-run flag of the promotion flow (`ConstantData`).
//
// Members are read in any letter case; members a record lacks keep the defaults below, and
// enumerations travel as numbers (member names read too). See README.md for the wire formats.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/io/JsonRecord.h"
#include "game/services/store/StoreModel.h"

// Set once the promotion flow has started in this app run; never cleared, so the flow runs at
// most once per process however often the menu scene loads.
class ConstantData {
 public:
  static bool isPromotionShowed;
};

// The promoted drive's weather (not the route scene's WeatherType: Rain and Cloud swap places).
enum class Weather : std::int32_t { Clear = 0, Rain = 1, Cloud = 2, Fog = 3, ThunderStrom = 4, Night = 5 };
TRAINSIM_JSON_ENUM(Weather, Clear, Rain, Cloud, Fog, ThunderStrom, Night)

// Carried with the record; nothing reads it.
enum class PromotionType : std::int32_t { DLC = 0, ExternalUrl = 1 };
TRAINSIM_JSON_ENUM(PromotionType, DLC, ExternalUrl)

struct PromotionalBannerModel {
  std::int32_t id = 0;                  // with PromotionalBanner, decides whether the cache is stale
  std::int32_t LocomotiveId = 0;        // store id of the promoted locomotive livery
  std::int32_t CoachId = 0;             // store id of the promoted coach livery
  std::string Heading;                  // the banner's heading
  std::string PromotionName;            // the cached banner is "<PromotionName>.jpg"; sent in the log
  std::string PromotionalBanner;        // address of the banner picture
  std::string PrimaryButtonColorCode;   // HTML colour of the button, "#" optional
  std::string RouteName;                // the route scene of the promoted drive
  std::string PrimaryButtonText;        // the button's label
  kestovarstudio::GameStoreModel::AdType adType = kestovarstudio::GameStoreModel::AdType::None;
  kestovarstudio::GameStoreModel::StoreLiveryStatus status = kestovarstudio::GameStoreModel::StoreLiveryStatus::Active;
  ::Weather weather = ::Weather::Clear;
  ::PromotionType promotionType = ::PromotionType::DLC;
};
TRAINSIM_JSON_RECORD(PromotionalBannerModel, id, LocomotiveId, CoachId, Heading, PromotionName, PromotionalBanner,
                     PrimaryButtonColorCode, RouteName, PrimaryButtonText, adType, status, weather, promotionType)

// One promoted livery as the server sends it.
struct DLCModel {
  std::string title;         // the livery's name: its bundle file and thumbnail base name
  std::string thumbnailUrl;
  std::string bundleUrl;
  std::string TrainIndex;    // the store's train index as decimal text (a JSON number reads too)
};

// The answer of "/KVR/FetchSpecificDlc.php"; a member the body lacks stays absent.
struct DLCModelResponse {
  std::optional<DLCModel> locomotive;
  std::optional<DLCModel> coach;
};

// The train index a DLCModel's text names: an optional sign and decimal digits that fit 32
// bits, nothing else (no blanks, no fraction); nullopt otherwise.
std::optional<std::int32_t> ParseTrainIndex(std::string_view text);

template <class BasicJsonType, std::enable_if_t<::nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>
void to_json(BasicJsonType& j, const DLCModel& r) {
  j = BasicJsonType::object();
  ::engine::json_records::WriteField(j, "title", r.title);
  ::engine::json_records::WriteField(j, "thumbnailUrl", r.thumbnailUrl);
  ::engine::json_records::WriteField(j, "bundleUrl", r.bundleUrl);
  ::engine::json_records::WriteField(j, "TrainIndex", r.TrainIndex);
}
template <class BasicJsonType, std::enable_if_t<::nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>
void from_json(const BasicJsonType& j, DLCModel& r) {
  ::engine::json_records::RequireObject(j);
  ::engine::json_records::ReadField(j, "title", r.title);
  ::engine::json_records::ReadField(j, "thumbnailUrl", r.thumbnailUrl);
  ::engine::json_records::ReadField(j, "bundleUrl", r.bundleUrl);
  // Servers differ on whether the index is text or a number; both mean the same.
  if (const BasicJsonType* index = ::engine::json_records::FindMember(j, "TrainIndex")) {
    if (index->is_number_integer()) r.TrainIndex = index->dump();
    else ::engine::json_records::ReadField(j, "TrainIndex", r.TrainIndex);
  }
}
inline const char* JsonRecordTypeName(const DLCModel*) { return "DLCModel"; }

template <class BasicJsonType, std::enable_if_t<::nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>
void to_json(BasicJsonType& j, const DLCModelResponse& r) {
  j = BasicJsonType::object();
  j["locomotive"] = r.locomotive ? BasicJsonType(*r.locomotive) : BasicJsonType();
  j["coach"] = r.coach ? BasicJsonType(*r.coach) : BasicJsonType();
}
template <class BasicJsonType, std::enable_if_t<::nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>
void from_json(const BasicJsonType& j, DLCModelResponse& r) {
  ::engine::json_records::RequireObject(j);
  for (auto [name, slot] : {std::pair{"locomotive", &r.locomotive}, std::pair{"coach", &r.coach}}) {
    const BasicJsonType* m = ::engine::json_records::FindMember(j, name);
    if (!m || m->is_null()) continue;
    DLCModel model;
    ::engine::json_records::ReadField(j, name, model);
    *slot = std::move(model);
  }
}
inline const char* JsonRecordTypeName(const DLCModelResponse*) { return "DLCModelResponse"; }
