// The base sound packs: the horn pack every locomotive type sounds with when no downloaded horn
// is applied, and the track-sound pack of every coach type. Kept for the whole run like
// LocomotiveDB; the first entry of a type wins, later ones are ignored.
#pragma once

#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/services/selection/SelectionModels.h"

class BaseAudioDB : public engine::Component {
 public:
  using CoachType = kestovarstudio::Trains::Coach::CoachType;

  // Scene data.
  std::vector<std::shared_ptr<LocomotiveBaseHorn>> locomotiveBaseHorns;
  std::vector<std::shared_ptr<CoachBaseTrackSound>> coachBaseTrackSounds;
  // Built from the lists at creation.
  std::map<LocomotiveType, std::shared_ptr<LocomotiveBaseHorn>> loco;
  std::map<CoachType, std::shared_ptr<CoachBaseTrackSound>> coach;
  static engine::Ref<BaseAudioDB> Instance;

  // The base horn pack of `type`, or null.
  std::shared_ptr<LocomotiveBaseHorn> GetLocomotiveBaseHornModel(LocomotiveType type) const;
  // The base track-sound pack of `type`, or null.
  std::shared_ptr<CoachBaseTrackSound> GetTrackSoundBaseModel(CoachType type) const;

  void Awake() override;
  void OnDestroy() override;
};
