#include "game/scenes/routes/CameraRigStep.h"

#include "game/driving/camera/CameraRig.h"
#include "game/scenes/routes/RouteBuilder.h"

namespace game::routes {

void RegisterCameraRigStep() {
  AddRouteBuildStep("CameraRig", [](RouteSceneObjects& o) {
    driving::CameraRigSetup setup;
    setup.canvas = o.canvas;
    setup.orbitCamera = o.mainCamera;
    setup.nodeLayer = kCameraNodeLayer;
    setup.environmentLayer = kEnvironmentLayer;
    for (size_t i = 0; i < o.cameraNodes.size() && o.layout && i < o.layout->cameraNodes.size(); ++i) {
      const CameraNodeData& d = o.layout->cameraNodes[i];
      setup.nodes.push_back({o.cameraNodes[i], d.fov, d.lookAtTarget, d.fixed});
    }
    driving::BuildCameraRig(setup);
  });
}

}  // namespace game::routes
