// The records of what the player owns from the store, as the list files in the data folder
// hold them (indented JSON arrays, members in this order). Horn and track-sound records are
// the train's own HornSfxModel and CoachSfxModel (game/driving/train/SfxModels.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "engine/io/JsonRecord.h"
#include "game/driving/train/SfxModels.h"

namespace engine {
class Texture2D;
}

// An owned livery: an element of "L250826DMODL" (locomotive) or "C250825LMODL" (coach).
struct LiveryModel {
  std::string liveryName;     // the store title: its bundle file, and with ".png" its thumbnail
  std::int32_t trainIndex = 0;  // the catalogue record's TrainIndex
  // The loaded thumbnail, in memory only: a stored record holds null for "icon".
  std::shared_ptr<engine::Texture2D> icon;

  LiveryModel() = default;
  LiveryModel(std::string liveryName_, std::int32_t trainIndex_)
      : liveryName(std::move(liveryName_)), trainIndex(trainIndex_) {}
};

template <class BasicJsonType, std::enable_if_t<::nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>
void to_json(BasicJsonType& j, const LiveryModel& r) {
  j = BasicJsonType::object();
  ::engine::json_records::WriteField(j, "liveryName", r.liveryName);
  ::engine::json_records::WriteField(j, "trainIndex", r.trainIndex);
  j["icon"] = nullptr;
}
template <class BasicJsonType, std::enable_if_t<::nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>
void from_json(const BasicJsonType& j, LiveryModel& r) {
  ::engine::json_records::RequireObject(j);
  ::engine::json_records::ReadField(j, "liveryName", r.liveryName);
  ::engine::json_records::ReadField(j, "trainIndex", r.trainIndex);
}
inline const char* JsonRecordTypeName(const LiveryModel*) { return "LiveryModel"; }

// A downloaded station-announcement pack: an element of "ST250829ANMODL".
struct TrainSfxModel {
  std::string bundleName;  // the pack's store title (its bundle file); unique within the list
  std::string routeName;   // the route scene it belongs to ("Ayodhya", "Mumbai")
  bool isApply = false;    // it is the applied announcement pack of that route

  TrainSfxModel() = default;
  TrainSfxModel(std::string bundleName_, std::string routeName_, bool isApply_)
      : bundleName(std::move(bundleName_)), routeName(std::move(routeName_)), isApply(isApply_) {}
};
TRAINSIM_JSON_RECORD(TrainSfxModel, bundleName, routeName, isApply)
