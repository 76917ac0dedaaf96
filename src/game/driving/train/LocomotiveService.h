// The locomotive service of a route scene's train: spawns the chosen locomotive, dresses it,
// puts it on its track and runs the pantograph cycle
//   NotConnected -> RearPanto -> FrontPanto -> NotConnected,
// one step per TogglePantograph: the animators' "pantoUp" flags are set at once (rear first),
// the new state is stored and announced 2.14 s later, when the pantograph has moved. A toggle
// started during that wait repeats the same step, so callers wait for the event.
#pragma once

#include <map>
#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/driving/train/IDLCLoader.h"
#include "game/driving/train/LocomotiveController.h"
#include "game/driving/train/LocomotiveModel.h"

namespace engine {
class Animator;
}
namespace railroad {
class Locomotive;
class Wagon;
}  // namespace railroad

namespace kestovarstudio::Trains::Locomotive {

class ILocomotive {
 public:
  virtual ~ILocomotive() = default;

  virtual engine::Event<PantographState>& OnGetPantographState() = 0;
  virtual engine::Ref<railroad::Locomotive> CurrentLocomotive() const = 0;
  virtual engine::Ref<railroad::Wagon> CurrentLocomotiveWagon() const = 0;
  virtual std::shared_ptr<LocomotiveModel> CurrentLocomotiveModel() const = 0;
  virtual engine::Ref<LocomotiveController> locomotiveController() const = 0;
  virtual void Spawn(LocomotiveType locomotiveType) = 0;
  virtual void AssignTrack(int routeIndex, float positionAlongRails, bool applyCustomPositionAlongRails) = 0;
  virtual void ApplyTexture(const TextureMap& textureData) = 0;
  virtual engine::Routine TogglePantograph(engine::Ref<engine::Animator> frontPantograph,
                                           engine::Ref<engine::Animator> rearPantograph) = 0;
};

class LocomotiveService : public ILocomotive, public std::enable_shared_from_this<LocomotiveService> {
 public:
  static constexpr const char* PANTOGRAPHKEY = "pantoUp";

  LocomotiveService(const LocomotiveModelList& locomotiveModels, std::shared_ptr<IDLCLoader> dLCLoader);

  engine::Event<PantographState>& OnGetPantographState() override { return onGetPantographState_; }
  engine::Ref<railroad::Locomotive> CurrentLocomotive() const override { return CurrentLocomotive_; }
  engine::Ref<railroad::Wagon> CurrentLocomotiveWagon() const override { return CurrentLocomotiveWagon_; }
  std::shared_ptr<LocomotiveModel> CurrentLocomotiveModel() const override { return CurrentLocomotiveModel_; }
  engine::Ref<LocomotiveController> locomotiveController() const override { return locomotiveController_; }
  const std::map<LocomotiveType, std::shared_ptr<LocomotiveModel>>& AvailableLocomotives() const {
    return AvailableLocomotives_;
  }
  PantographState currentPantographState() const { return _currentPantographState; }
  float pantographAnimationDuration() const { return _pantographAnimationDuration; }

  void Spawn(LocomotiveType locomotiveType) override;
  void AssignTrack(int routeIndex, float positionAlongRails, bool applyCustomPositionAlongRails) override;
  void ApplyTexture(const TextureMap& textureData) override;
  // Run it as a routine on a component of the caller (the driving controls).
  engine::Routine TogglePantograph(engine::Ref<engine::Animator> frontPantograph,
                                   engine::Ref<engine::Animator> rearPantograph) override;

 private:
  void Initialize(const LocomotiveModelList& models);
  // A free function's frame, so a service dropped during the wait is never touched.
  static engine::Routine PantographStep(std::weak_ptr<LocomotiveService> self, engine::Ref<engine::Animator> front,
                                        engine::Ref<engine::Animator> rear);

  engine::Ref<railroad::Locomotive> CurrentLocomotive_;
  engine::Ref<railroad::Wagon> CurrentLocomotiveWagon_;  // nothing sets it
  std::shared_ptr<LocomotiveModel> CurrentLocomotiveModel_;
  engine::Ref<LocomotiveController> locomotiveController_;
  std::map<LocomotiveType, std::shared_ptr<LocomotiveModel>> AvailableLocomotives_;
  std::shared_ptr<IDLCLoader> _dlcLoader;
  PantographState _currentPantographState = PantographState::NotConnected;
  float _pantographAnimationDuration = 2.14f;
  engine::Event<PantographState> onGetPantographState_;
};

}  // namespace kestovarstudio::Trains::Locomotive
