#include "game/scenes/boot/BootSelection.h"

#include "engine/core/GameObject.h"
#include "game/services/selection/BaseAudioDB.h"
#include "game/services/selection/BaseSoundPackInstaller.h"
#include "game/services/selection/BuiltInCatalogue.h"
#include "game/services/selection/CoachDB.h"
#include "game/services/selection/EOGDB.h"
#include "game/services/selection/LocomotiveDB.h"

namespace game {

void BuildSelectionCatalogues() {
  using engine::GameObject;
  GameObject::Create("LocomotiveDB")->AddComponent<LocomotiveDB>()->locomotiveUiModel = selection::BuiltInLocomotives();
  GameObject::Create("CoachDB")->AddComponent<CoachDB>()->coachUiModel = selection::BuiltInCoaches();
  GameObject::Create("EOGDB")->AddComponent<EOGDB>()->_eogModel = selection::BuiltInEndOfTrainSets();
  GameObject* audio = GameObject::Create("BaseAudioDB");
  auto* db = audio->AddComponent<BaseAudioDB>();
  db->locomotiveBaseHorns = selection::BuiltInBaseHorns();
  db->coachBaseTrackSounds = selection::BuiltInBaseTrackSounds();
  // Beside the catalogue it reads, so it goes with the kept copy; a second copy's installer
  // is destroyed with its object before it starts.
  audio->AddComponent<BaseSoundPackInstaller>();
}

}  // namespace game
