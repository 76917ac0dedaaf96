/*
 * Models are indexed by type once at construction, and Spawn picks from that index, creates the
 * template and records the kit locomotive, its controller and the model on the service.
 * AssignTrack and ApplyTexture work on what Spawn recorded, so they do nothing until a spawn has
 * succeeded. The pantograph cycle keeps its own state and needs only the animators passed in.
 */
#include "game/driving/train/LocomotiveService.h"

#include "engine/anim/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "kits/railroad/Locomotive.h"
#include "kits/railroad/RouteManager.h"

using namespace engine;

namespace kestovarstudio::Trains::Locomotive {

LocomotiveService::LocomotiveService(const LocomotiveModelList& locomotiveModels, std::shared_ptr<IDLCLoader> dLCLoader)
    : _dlcLoader(std::move(dLCLoader)) {
  Initialize(locomotiveModels);
}

void LocomotiveService::Initialize(const LocomotiveModelList& models) {
  _currentPantographState = PantographState::NotConnected;
  _pantographAnimationDuration = 2.14f;
  for (const auto& model : models)
    if (model) AvailableLocomotives_.try_emplace(model->locomotiveType, model);  // the first of a type wins
}

void LocomotiveService::Spawn(LocomotiveType locomotiveType) {
  auto it = AvailableLocomotives_.find(locomotiveType);
  // An unknown type, like a failed instantiation below, returns before any member changes, so an
  // earlier locomotive stays current.
  if (it == AvailableLocomotives_.end()) return;
  const auto& model = it->second;
  GameObject* go = Instantiate(model->locomotive);
  if (!go) return;
  CurrentLocomotive_ = go->GetComponent<railroad::Locomotive>();
  if (!CurrentLocomotive_) Debug::LogWarning(Str("[LocomotiveService] Template '", model->locomotive.name(), "' has no kit locomotive"));
  locomotiveController_ = go->GetComponent<LocomotiveController>();
  // Recorded even when the template has no kit locomotive, so a caller tests CurrentLocomotive(),
  // not the model, to learn whether the spawn worked.
  CurrentLocomotiveModel_ = model;
}

void LocomotiveService::AssignTrack(int routeIndex, float positionAlongRails, bool applyCustomPositionAlongRails) {
  if (!CurrentLocomotive_) return;
  auto manager = railroad::RouteManager::Instance;
  if (!manager) {
    Debug::LogError("[LocomotiveService] The scene has no route manager; the train stays where it is");
    return;
  }
  // Set before ApplyRoute, whose arguments carry the flag for a custom position but not the
  // position itself.
  manager->positionAlongRails = positionAlongRails;
  manager->ApplyRoute(CurrentLocomotive_.get(), routeIndex, applyCustomPositionAlongRails);
}

void LocomotiveService::ApplyTexture(const TextureMap& textureData) {
  if (CurrentLocomotiveModel_ && _dlcLoader) _dlcLoader->AssignTexture(CurrentLocomotiveModel_->dLCTextureModel, textureData);
}

Routine LocomotiveService::TogglePantograph(Ref<Animator> frontPantograph, Ref<Animator> rearPantograph) {
  return PantographStep(weak_from_this(), std::move(frontPantograph), std::move(rearPantograph));
}

Routine LocomotiveService::PantographStep(std::weak_ptr<LocomotiveService> self, Ref<Animator> front, Ref<Animator> rear) {
  PantographState next;
  float wait;
  {
    // The strong pointer lives only inside this block, so the wait does not keep the service
    // alive; next and wait sit outside it to survive.
    auto s = self.lock();
    if (!s) co_return;
    // From RearPanto, for example, rearUp stays false and frontUp turns true; from FrontPanto both
    // stay false.
    bool rearUp = false, frontUp = false;
    switch (s->_currentPantographState) {
      case PantographState::NotConnected: rearUp = true; next = PantographState::RearPanto; break;
      case PantographState::RearPanto: frontUp = true; next = PantographState::FrontPanto; break;
      case PantographState::FrontPanto:
      default: next = PantographState::NotConnected; break;
    }
    if (rear) rear->SetBool(PANTOGRAPHKEY, rearUp);
    if (front) front->SetBool(PANTOGRAPHKEY, frontUp);
    wait = s->_pantographAnimationDuration;
  }
  co_await WaitForSeconds{wait};
  auto s = self.lock();
  if (!s) co_return;
  // Stored before the event is raised, so a subscriber that reads currentPantographState() already
  // sees the new value.
  s->_currentPantographState = next;
  if (s->onGetPantographState_.HasSubscribers()) s->onGetPantographState_.Invoke(next);
}

}  // namespace kestovarstudio::Trains::Locomotive
