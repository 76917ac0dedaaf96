// The base horn and track-sound packs of a train: what a drive sounds with when nothing in the
// menus chose a pack (a drive started straight from the command line, or one whose
// preparation left the records empty). Until the selection catalogues list base packs, the
// built-in packs of SoundPacks.h stand in for every locomotive and coach type; they are
// written into the store's bundle folder like a downloaded base pack, so the horn and
// track-sound loaders read them the one way they read every pack.
#pragma once

#include <optional>
#include <string>

#include "game/driving/train/TrainTypes.h"

namespace game::driving {

// The bundle name of the base horn pack of `type`; nothing for LocomotiveType::None.
std::optional<std::string> BaseHornBundleName(LocomotiveType type);
// The bundle name of the base track-sound pack of `type`; nothing for CoachType::NONE (a rake
// without coaches has no rolling sound to replace).
std::optional<std::string> BaseTrackSoundBundleName(kestovarstudio::Trains::Coach::CoachType type);

// Puts the base pack in the bundle folder unless a pack of that name and size is there
// already (a stale or damaged copy is replaced). False (and `error`) when it cannot be
// written, or when the type has no base pack.
bool EnsureBaseHornPack(LocomotiveType type, std::string* error = nullptr);
bool EnsureBaseTrackSoundPack(kestovarstudio::Trains::Coach::CoachType type, std::string* error = nullptr);

// Fills what the hand-off record leaves empty: a missing horn record becomes the base horn of
// TrainSelector::locomotiveType, a missing track-sound record the base track sound of
// TrainSelector::coachType, each only once its pack is in the bundle folder. Records the
// menus set are kept as they are.
void FillBaseSoundPacks();

}  // namespace game::driving
