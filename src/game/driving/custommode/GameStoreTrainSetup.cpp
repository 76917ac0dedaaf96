/*
 * Assigns texture maps to the train's models in two passes. Start first applies the hand-off maps
 * at once, then starts a routine that loads the downloaded bundle and applies it from a callback.
 * Both passes find the locomotive through LocomotiveModel, so they dress the same entry as long as
 * the choice stays the same.
 */
#include "game/driving/custommode/GameStoreTrainSetup.h"

#include "engine/core/Debug.h"
#include "engine/core/StaticReset.h"
#include "engine/io/Texture2D.h"
#include "game/core/files/IFileService.h"
#include "game/core/ui/Toast.h"
#include "game/driving/audio/SoundPackPath.h"
#include "game/driving/custommode/CustomModeSelectionApi.h"
#include "game/driving/custommode/customMode.h"
#include "game/driving/train/DLCLoaderService.h"
#include "game/driving/train/TrainSelector.h"

using namespace engine;
using kestovarstudio::custommode::SelectionApi::CustomModeSelectionApi;

std::string GameStoreTrainSetup::locomotiveLivery;

namespace {
engine::StaticReset staticReset("GameStoreTrainSetup", [] { GameStoreTrainSetup::locomotiveLivery.clear(); });

// Gives null for an index outside the list: with three entries, 2 gives the last one, while 3 and
// -1 give null. The pointer refers into the list, so it must not be kept across a resize.
template <class List>
auto* Entry(List& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) ? &list[static_cast<size_t>(index)] : nullptr;
}
}  // namespace

void GameStoreTrainSetup::Awake() { _DLCLoader = std::make_shared<DLCLoaderService>(); }

void GameStoreTrainSetup::Start() {
  if (!customMode || !_DLCLoader) return;
  ApplyHandOffLiveries();
  if (!livery.empty()) WearDownloadedLivery();
}

// A store index of 0 or more wins over the saved choice. The caller must have checked customMode
// first.
const DLCTextureModel* GameStoreTrainSetup::LocomotiveModel() const {
  const int store = customMode->StoreLocomotiveIndex();
  auto* model = Entry(customMode->locomotiveDLCModels, store >= 0 ? store : CustomModeSelectionApi::currentLocomotive());
  return model ? &model->dLCTextureModel : nullptr;
}

void GameStoreTrainSetup::ApplyHandOffLiveries() {
  if (const DLCTextureModel* loco = LocomotiveModel())
    _DLCLoader->AssignTexture(*loco, *TrainSelector::LocomotiveTexture());
  const int store = customMode->StoreCoachIndex();
  // This return skips the generator car as well as the coach.
  if (store < 0 && CustomModeSelectionApi::coachLimit() <= 0) return;
  if (auto* coach = Entry(customMode->coachDLCModels, store >= 0 ? store : CustomModeSelectionApi::currentCoach()))
    _DLCLoader->AssignTexture(coach->dLCTextureModel, *TrainSelector::CoachTexture());
  // With a store coach set, the generator car's livery is left alone.
  if (store < 0 && CustomModeSelectionApi::GeneratorCarAvailable())
    if (auto* eog = Entry(eogTextureModels, CustomModeSelectionApi::currentGeneratorCar()))
      _DLCLoader->AssignTexture(*eog, *TrainSelector::EogTexture());
}

void GameStoreTrainSetup::WearDownloadedLivery() {
  const std::string name = livery;
  auto path = game::driving::SoundPackPath(name);
  auto fail = [name](const std::string& where) {
    Debug::LogWarning("[GameStoreTrainSetup] Livery " + name + " could not be read from " + where +
                      "; the locomotive keeps its look");
    Toast::Show(kLiveryFailedToast, false);
  };
  if (!path) {
    fail("the store (not a plain file name)");
    return;
  }
  // The load may finish after this component is gone, so the callback holds a Ref and tests it
  // before use.
  Ref<GameStoreTrainSetup> self = this;
  std::function<void(IFileService::AssetMap<Texture2D>)> onLoaded = [self, name](IFileService::AssetMap<Texture2D> map) {
    if (!self || !self->customMode) return;
    // The model is looked up again here, not captured, because the pointer leads into customMode's
    // list.
    const DLCTextureModel* loco = self->LocomotiveModel();
    if (!loco) return;
    self->_DLCLoader->AssignTexture(*loco, map);
    Debug::Log("[GameStoreTrainSetup] Livery " + name + " applied (" + std::to_string(map.size()) + " textures)");
  };
  StartRoutine(IFileService::LoadBundle<Texture2D>(*path, std::move(onLoaded), [fail, p = *path] { fail(p); }));
}
