// The end-of-train texture catalogue: one texture set per end-of-train type. Kept for the whole
// run like LocomotiveDB; the first entry of a type wins, later ones are ignored.
#pragma once

#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/services/selection/SelectionModels.h"

class EOGDB : public engine::Component {
 public:
  using EOGType = kestovarstudio::Trains::Coach::EOGType;

  // Scene data.
  std::vector<std::shared_ptr<EogDBModel>> _eogModel;
  // The kept catalogue; empty before the boot scene and once it is destroyed.
  static engine::Ref<EOGDB> Instance;
  // Built from _eogModel at creation.
  std::map<EOGType, std::shared_ptr<EogDBModel>> _eogDB;

  // The set of `type`, or null.
  std::shared_ptr<EogDBModel> Get(EOGType type) const;

  void Awake() override;
  void OnDestroy() override;
};
