// The saved horn and track-sound records: elements of the store's record lists and the packs
// the hand-off record tells the route scene to use. Stored through the record helper: members
// in this order, enums as their numbers (unknown values kept; a member name reads too), names
// read in any letter case, a null bundle name read as empty.
//
// Applying a horn or a track sound loads its whole list and writes it back over the file, so
// each record carries the members it does not declare (from a newer game, or added by hand)
// into that rewrite instead of dropping them.
#pragma once

#include <string>
#include <utility>

#include "engine/io/JsonRecord.h"
#include "game/driving/train/TrainTypes.h"

struct HornSfxModel {
  std::string bundleName;  // file name of a horn pack bundle
  LocomotiveType locomotiveType = LocomotiveType::Wap7;
  bool isApply = false;
  engine::JsonExtraMembers extraMembers;

  HornSfxModel() = default;
  HornSfxModel(std::string bundleName_, LocomotiveType type, bool apply)
      : bundleName(std::move(bundleName_)), locomotiveType(type), isApply(apply) {}
};

struct CoachSfxModel {
  std::string bundleName;  // file name of a track-sound bundle
  kestovarstudio::Trains::Coach::CoachType CoachType = kestovarstudio::Trains::Coach::CoachType::NONE;
  bool isApply = false;
  engine::JsonExtraMembers extraMembers;

  CoachSfxModel() = default;
  CoachSfxModel(std::string bundleName_, kestovarstudio::Trains::Coach::CoachType type, bool apply)
      : bundleName(std::move(bundleName_)), CoachType(type), isApply(apply) {}
};

TRAINSIM_JSON_RECORD(HornSfxModel, bundleName, locomotiveType, isApply)
TRAINSIM_JSON_RECORD(CoachSfxModel, bundleName, CoachType, isApply)
