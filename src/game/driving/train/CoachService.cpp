/*
 * Indexes the coach models by type, then builds a rake from them. Spawn picks the models and,
 * vehicle by vehicle, fills a list of wagons and a map of controllers. Connect and
 * RecalculateWagonOffset then act on the wagons, and ApplyTexture on the coach model Spawn chose,
 * so Spawn has to come first.
 */
#include "game/driving/train/CoachService.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/driving/train/TrainSelector.h"
#include "kits/railroad/Locomotive.h"
#include "kits/railroad/Wagon.h"

using namespace engine;

namespace kestovarstudio::Trains::Coach {

CoachService::CoachService(const CoachModelList& coachModels, std::shared_ptr<IDLCLoader> dLCLoader)
    : _dlcLoader(std::move(dLCLoader)) {
  Initialize(coachModels);
}

void CoachService::Initialize(const CoachModelList& models) {
  for (const auto& model : models) {
    if (!model) continue;
    // Each role is tested apart, so one model may serve as coach and as end vehicle; the first
    // model of a type wins.
    if (model->coachType != CoachType::NONE) AvailableCoach_.try_emplace(model->coachType, model);
    if (model->eogType != EOGType::NONE) AvailableEOG_.try_emplace(model->eogType, model);
  }
}

void CoachService::Spawn(int coachCount, CoachType coachType, EOGType eogType) {
  if (coachCount <= 0) return;
  std::shared_ptr<CoachModel> eog;
  if (eogType != EOGType::NONE) {
    auto it = AvailableEOG_.find(eogType);
    if (it != AvailableEOG_.end()) {
      eog = it->second;
      // The textures go onto materials that the template shares with its instances, so dressing
      // the model once here covers both end vehicles.
      if (_dlcLoader) _dlcLoader->AssignTexture(eog->coachDlcTextureModel, *TrainSelector::EogTexture());
    }
  }
  // A type of NONE, or one with no model, leaves CurrentCoach_ as it was; while that is still
  // null, only the end vehicles are built.
  if (coachType != CoachType::NONE) {
    auto it = AvailableCoach_.find(coachType);
    if (it != AvailableCoach_.end()) CurrentCoach_ = it->second;
  }
  // Runs before and after the coach loop, so a count of 2 with an end vehicle gives four vehicles,
  // keyed 0 to 3 when each template has a wagon and a controller.
  AddEOG(eog);
  if (CurrentCoach_)
    for (int i = 0; i < coachCount; ++i) AddVehicle(CurrentCoach_, "coach");
  AddEOG(eog);
}

void CoachService::AddEOG(const std::shared_ptr<CoachModel>& model) {
  if (model) AddVehicle(model, "end-of-train vehicle");
}

void CoachService::AddVehicle(const std::shared_ptr<CoachModel>& model, const char* role) {
  GameObject* go = Instantiate(model->coach);
  if (!go) return;
  auto* wagon = go->GetComponent<railroad::Wagon>();
  if (!wagon) {
    // It could never be pulled: it would stand at the origin for the whole drive.
    Debug::LogWarning(Str("[CoachService] Template '", model->coach.name(), "' has no kit wagon; the ", role, " is left out"));
    Destroy(go);
    return;
  }
  _tempCoachRef.emplace_back(wagon);
  // The key is the map's size before the insertion, so keys stay consecutive. A vehicle without a
  // controller uses up no key, and later keys then fall behind the indexes in _tempCoachRef.
  if (auto* controller = go->GetComponent<CoachController>())
    coaches_.emplace(static_cast<int>(coaches_.size()), controller);
  else
    Debug::LogWarning(Str("[CoachService] Template '", model->coach.name(), "' has no CoachController; the ", role,
                          " is coupled but not listed"));
}

void CoachService::Connect(Ref<railroad::Locomotive> locomotive) {
  // Coupling follows the wagons actually spawned, so a rake whose templates lack a
  // CoachController is still pulled rather than left at the origin.
  if (_tempCoachRef.empty()) return;
  if (!locomotive) {
    Debug::LogWarning(Str("[CoachService] No locomotive to couple ", _tempCoachRef.size(), " vehicles to"));
    return;
  }
  std::vector<GameObject*> objects;
  objects.reserve(_tempCoachRef.size());
  // A wagon destroyed since it was spawned reads as empty and is skipped; the others keep their
  // coupling order.
  for (const auto& w : _tempCoachRef)
    if (w) objects.push_back(w->gameObject());
  locomotive->AddWagons(objects);
  locomotive->CalculateWagonPositions();
  locomotive->RecalculateOffset();
}

void CoachService::RecalculateWagonOffset() {
  for (const auto& w : _tempCoachRef)
    if (w) w->RecalculateOffset();
}

void CoachService::ApplyTexture(const TextureMap& coachTextureData) {
  if (CurrentCoach_ && _dlcLoader) _dlcLoader->AssignTexture(CurrentCoach_->coachDlcTextureModel, coachTextureData);
}

}  // namespace kestovarstudio::Trains::Coach
