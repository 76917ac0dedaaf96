// Catalogue data assets: a locomotive or coach model that a route scene offers, and the two
// livery models of the custom-mode assembly.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "game/driving/train/DLCTextureModel.h"
#include "game/driving/train/TrainTypes.h"

struct LocomotiveModel {
  std::string locomotiveName;  // a label
  engine::Prefab locomotive;   // the kit locomotive template
  LocomotiveType locomotiveType = LocomotiveType::None;
  DLCTextureModel dLCTextureModel;
};

struct LocomotiveDLCModel {
  engine::Prefab locomotive;
  DLCTextureModel dLCTextureModel;
};

struct CoachDLCModel {
  engine::Prefab coach;
  DLCTextureModel dLCTextureModel;
};

namespace kestovarstudio::Trains::Coach {

// Serves as a coach when coachType is not NONE and as an end-of-train vehicle when eogType is
// not NONE; one model may serve as both.
struct CoachModel {
  std::string coachName;  // a label
  engine::Prefab coach;   // the kit wagon template
  CoachType coachType = CoachType::NONE;
  EOGType eogType = EOGType::NONE;
  DLCTextureModel coachDlcTextureModel;
};

}  // namespace kestovarstudio::Trains::Coach

using LocomotiveModelList = std::vector<std::shared_ptr<LocomotiveModel>>;
using CoachModelList = std::vector<std::shared_ptr<kestovarstudio::Trains::Coach::CoachModel>>;
