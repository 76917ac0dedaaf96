/*
 * The selection sits in static members, and the texture setters go through Replace, which empties
 * the old map in place, so anyone still sharing that map loses its entries too. The three map
 * pointers stay non-null after start-up, which lets callers dereference them unchecked. Initial
 * values appear both in the definitions and in RestoreDefaults and have to be kept in step.
 */
#include "game/driving/train/TrainSelector.h"

#include "engine/core/StaticReset.h"

namespace TC = kestovarstudio::Trains::Coach;

std::shared_ptr<TextureMap> TrainSelector::locomotiveTexture = std::make_shared<TextureMap>();
std::shared_ptr<TextureMap> TrainSelector::coachTexture = std::make_shared<TextureMap>();
std::shared_ptr<TextureMap> TrainSelector::eogTexture = std::make_shared<TextureMap>();
std::shared_ptr<CoachSfxModel> TrainSelector::coachSfxModel;
std::shared_ptr<HornSfxModel> TrainSelector::hornSfxModel;
LocomotiveType TrainSelector::locomotiveType = LocomotiveType::Wap7;
TC::CoachType TrainSelector::coachType = TC::CoachType::NONE;
TC::EOGType TrainSelector::eogType = TC::EOGType::NONE;
int TrainSelector::coachLimit = 0;
bool TrainSelector::Mission = false;
int TrainSelector::MissionsIndex = 0;

namespace {
engine::StaticReset staticReset("TrainSelector", [] { TrainSelector::RestoreDefaults(); });
}  // namespace

// With map A of three entries held, passing B clears A and then holds B; passing A again skips the
// clear, so its three entries survive.
void TrainSelector::Replace(std::shared_ptr<TextureMap>& held, std::shared_ptr<TextureMap> next) {
  if (!next) next = std::make_shared<TextureMap>();
  // Handing the held map back in must not empty the new selection.
  if (held && held != next && !held->empty()) held->clear();
  held = std::move(next);
}

std::shared_ptr<TextureMap> TrainSelector::LocomotiveTexture() { return locomotiveTexture; }
void TrainSelector::SetLocomotiveTexture(std::shared_ptr<TextureMap> map) { Replace(locomotiveTexture, std::move(map)); }
std::shared_ptr<TextureMap> TrainSelector::CoachTexture() { return coachTexture; }
void TrainSelector::SetCoachTexture(std::shared_ptr<TextureMap> map) { Replace(coachTexture, std::move(map)); }
std::shared_ptr<TextureMap> TrainSelector::EogTexture() { return eogTexture; }
void TrainSelector::SetEogTexture(std::shared_ptr<TextureMap> map) { Replace(eogTexture, std::move(map)); }

// Clears the maps in place and keeps the pointers; the end-of-train map and the chosen types are
// left alone.
void TrainSelector::Reset() {
  locomotiveTexture->clear();
  coachTexture->clear();
}

// Makes fresh maps instead of clearing the old ones, so a map handed out earlier keeps its
// entries.
void TrainSelector::RestoreDefaults() {
  locomotiveTexture = std::make_shared<TextureMap>();
  coachTexture = std::make_shared<TextureMap>();
  eogTexture = std::make_shared<TextureMap>();
  coachSfxModel.reset();
  hornSfxModel.reset();
  locomotiveType = LocomotiveType::Wap7;
  coachType = TC::CoachType::NONE;
  eogType = TC::EOGType::NONE;
  coachLimit = 0;
  Mission = false;
  MissionsIndex = 0;
}
