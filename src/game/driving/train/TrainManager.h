// TrainManager: the route scene's train builder, one per route scene.
//  - Awake: the first manager becomes Instance (a later one destroys its own object and does
//    nothing more); it makes the services, spawns the locomotive from TrainSelector, dresses
//    it, spawns and dresses the rake and couples it.
//  - Start: puts the train on track `trainTrackIndex` at `trainPosition` (a fraction of the
//    route), then raises OnLocomotiveSpawn and then OnCoachSpawn, so every locomotive
//    subscriber has finished before any coach subscriber runs. Subscribers subscribe in
//    OnEnable, which comes before any Start.
// Both events announce a train that exists: when the scene has no model for the chosen
// locomotive nothing is spawned, no rake is built, and neither event is raised.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/driving/train/CoachService.h"
#include "game/driving/train/DLCLoaderService.h"
#include "game/driving/train/LocomotiveService.h"

class TrainManager : public engine::Component {
 public:
  using ILocomotive = kestovarstudio::Trains::Locomotive::ILocomotive;
  using ICoach = kestovarstudio::Trains::Coach::ICoach;

  // Scene data.
  LocomotiveModelList Locomotives;
  CoachModelList Coaches;  // coaches and end-of-train vehicles together
  int trainTrackIndex = 0;
  float trainPosition = 0;

  std::shared_ptr<ILocomotive> Locomotive() const { return _locomotive; }
  std::shared_ptr<ICoach> Coach() const { return _coach; }

  static engine::Event<std::shared_ptr<ILocomotive>>& OnLocomotiveSpawn();
  static engine::Event<std::shared_ptr<ICoach>>& OnCoachSpawn();
  // The scene's manager; empty once it is destroyed.
  static engine::Ref<TrainManager> Instance;

  void Awake() override;
  void Start() override;

 private:
  std::shared_ptr<ILocomotive> _locomotive;
  std::shared_ptr<ICoach> _coach;
  std::shared_ptr<IDLCLoader> _dlcLoader;
  bool duplicate_ = false;
};
