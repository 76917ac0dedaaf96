// The coach service of a route scene's train: builds the rake
//   [end vehicle] coach x coachCount [end vehicle]
// (end vehicles only with an end-of-train type; nothing at all for a count of 0), couples it
// to the locomotive and dresses the coaches. GetCoach keys the vehicles that carry a
// CoachController 0, 1, 2, ... in coupling order; the last key is the rear vehicle.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "game/driving/train/CoachController.h"
#include "game/driving/train/IDLCLoader.h"
#include "game/driving/train/LocomotiveModel.h"

namespace railroad {
class Locomotive;
class Wagon;
}  // namespace railroad

namespace kestovarstudio::Trains::Coach {

class ICoach {
 public:
  virtual ~ICoach() = default;
  virtual const std::map<int, engine::Ref<CoachController>>& GetCoach() const = 0;
  virtual void Spawn(int coachCount, CoachType coachType, EOGType eogType) = 0;
  virtual void Connect(engine::Ref<railroad::Locomotive> locomotive) = 0;
  virtual void RecalculateWagonOffset() = 0;
  virtual void ApplyTexture(const TextureMap& coachTextureData) = 0;
};

class CoachService : public ICoach {
 public:
  CoachService(const CoachModelList& coachModels, std::shared_ptr<IDLCLoader> dLCLoader);

  const std::map<CoachType, std::shared_ptr<CoachModel>>& AvailableCoach() const { return AvailableCoach_; }
  const std::map<EOGType, std::shared_ptr<CoachModel>>& AvailableEOG() const { return AvailableEOG_; }
  std::shared_ptr<CoachModel> CurrentCoach() const { return CurrentCoach_; }
  const std::map<int, engine::Ref<CoachController>>& GetCoach() const override { return coaches_; }
  // Every spawned vehicle that is coupled (or waits to be), in coupling order.
  const std::vector<engine::Ref<railroad::Wagon>>& wagons() const { return _tempCoachRef; }

  void Spawn(int coachCount, CoachType coachType, EOGType eogType) override;
  void Connect(engine::Ref<railroad::Locomotive> locomotive) override;
  void RecalculateWagonOffset() override;
  void ApplyTexture(const TextureMap& coachTextureData) override;

 private:
  void Initialize(const CoachModelList& models);
  void AddEOG(const std::shared_ptr<CoachModel>& model);
  // Instantiates `model`'s template at the origin; appends its wagon, and its controller when
  // it has one.
  void AddVehicle(const std::shared_ptr<CoachModel>& model, const char* role);

  std::map<CoachType, std::shared_ptr<CoachModel>> AvailableCoach_;
  std::map<EOGType, std::shared_ptr<CoachModel>> AvailableEOG_;
  std::shared_ptr<CoachModel> CurrentCoach_;
  std::map<int, engine::Ref<CoachController>> coaches_;
  std::vector<engine::Ref<railroad::Wagon>> _tempCoachRef;
  std::shared_ptr<IDLCLoader> _dlcLoader;
};

}  // namespace kestovarstudio::Trains::Coach
