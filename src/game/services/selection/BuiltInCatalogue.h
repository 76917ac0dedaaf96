// The built-in contents of the selection catalogues: what the boot scene's LocomotiveDB,
// CoachDB, EOGDB and BaseAudioDB hold. Every locomotive class and coach type the route scenes
// build has at least one free entry; the other liveries are bought with coins.
//
// Unlock ids: locomotives 1000 + the name's value, coaches 2000 + the name's value. They are
// stored as bare decimal keys, which no other key of the game is, and the two ranges never
// meet, so no purchase unlocks another entry by accident.
//
// Each livery is a built-in texture set named after the model's material slots, as the route
// scenes' vehicle templates look them up ("Wap7_Body", "ICF_Body", "LHB_EOG_Body", ...).
#pragma once

#include <memory>
#include <vector>

#include "game/services/selection/SelectionModels.h"

namespace selection {

inline constexpr int kLocomotiveIdBase = 1000;
inline constexpr int kCoachIdBase = 2000;

// Fresh entries each call (the catalogues own what they are given).
std::vector<LocomotiveUiModelPtr> BuiltInLocomotives();
std::vector<CoachUiModelPtr> BuiltInCoaches();
// One texture set per end-of-train type.
std::vector<std::shared_ptr<EogDBModel>> BuiltInEndOfTrainSets();
// The built-in horn pack for every locomotive class and the built-in track-sound pack for every
// coach type (the packs BaseSoundPackInstaller writes into the bundle folder).
std::vector<std::shared_ptr<LocomotiveBaseHorn>> BuiltInBaseHorns();
std::vector<std::shared_ptr<CoachBaseTrackSound>> BuiltInBaseTrackSounds();

// The texture name of a model's body albedo: "<Model>_Body".
std::string BodyTextureName(const std::string& model);

}  // namespace selection
