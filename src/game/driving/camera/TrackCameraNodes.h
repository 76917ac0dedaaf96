// TrackCameraNodes: hands a route's fixed camera nodes to the locomotive that the scene's
// TrainManager spawns (the locomotive template cannot know the route it will run on). It acts
// on OnLocomotiveSpawn, so the controller has its fixed shots before the rig starts it on
// OnCoachSpawn. A locomotive that brings fixed nodes of its own keeps them.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace DynamicCamera {

class DynamicCameraNode;

class TrackCameraNodes : public engine::Component {
 public:
  // Scene data.
  std::vector<engine::Ref<DynamicCameraNode>> fixedNodes;

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Subscription spawn_;
};

}  // namespace DynamicCamera
