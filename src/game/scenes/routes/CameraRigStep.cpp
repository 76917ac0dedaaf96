/*
 * Builds the driving cameras of a route scene from its canvas, main camera and camera nodes, then
 * ties the weather to them in two ways. A relay component forwards view selections to the
 * weather's own event, and three lookup functions let the weather ask the camera manager for its
 * cameras when it needs them. Both work through static members rather than pointers into one
 * scene.
 */
#include "game/scenes/routes/CameraRigStep.h"

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "game/driving/camera/CameraManager.h"
#include "game/driving/camera/CameraRig.h"
#include "game/driving/camera/CameraView.h"
#include "game/driving/camera/DynamicCamera.h"
#include "game/driving/world/LoadWeatherPreset.h"
#include "game/scenes/routes/RouteBuilder.h"
#include "kits/orbit_camera/SmoothOrbitCam.h"

using namespace engine;

namespace game::routes {

namespace {

// Passes the camera menu's choices on to the weather, which moves its rain with the view.
class CameraSelectionRelay : public Component {
 public:
  void OnEnable() override {
    // The event is static and can outlast this component, so the subscription is kept and dropped
    // on disable.
    sub_ = CameraView::OnCameraSelected().Subscribe([](CameraModelType type, Transform* view) {
      LoadWeatherPreset::CameraSelected().Invoke(static_cast<int>(type), view);
    });
  }
  void OnDisable() override { sub_.Reset(); }

 private:
  Subscription sub_;
};

// Null while no manager exists; the lookups below then return a null camera.
CameraManager::ICameraSystem* Rig() { return CameraManager::Instance ? CameraManager::Instance->CameraSystem() : nullptr; }

// The weather looks its cameras up when a view is chosen, through the scene's camera manager.
void WeatherCamerasFromRig() {
  LoadWeatherPreset::cameraSource.dynamicCamera = []() -> Camera* {
    auto* rigSystem = Rig();
    auto dynamic = rigSystem ? rigSystem->GetDynamicCamera() : nullptr;
    return dynamic ? dynamic->camera() : nullptr;
  };
  LoadWeatherPreset::cameraSource.masterCamera = []() -> Camera* {
    auto* rigSystem = Rig();
    return rigSystem ? rigSystem->GetMasterCamera().get() : nullptr;
  };
  LoadWeatherPreset::cameraSource.orbitCamera = []() -> Camera* {
    auto* rigSystem = Rig();
    auto orbit = rigSystem ? rigSystem->GetSmoothOrbitCam() : nullptr;
    return orbit ? orbit->GetComponentInChildren<Camera>(true) : nullptr;
  };
}

}  // namespace

void RegisterCameraRigStep() {
  AddRouteBuildStep("CameraRig", [](RouteSceneObjects& o) {
    driving::CameraRigSetup setup;
    setup.canvas = o.canvas;
    setup.orbitCamera = o.mainCamera;
    setup.nodeLayer = kCameraNodeLayer;
    setup.environmentLayer = kEnvironmentLayer;
    // Objects and layout entries pair by index, so the loop stops at the shorter list: 5 objects
    // with 4 entries give 4 nodes. Without a layout no nodes are added.
    for (size_t i = 0; i < o.cameraNodes.size() && o.layout && i < o.layout->cameraNodes.size(); ++i) {
      const CameraNodeData& d = o.layout->cameraNodes[i];
      setup.nodes.push_back({o.cameraNodes[i], d.fov, d.lookAtTarget, d.fixed});
    }
    driving::CameraRig rig = driving::BuildCameraRig(setup);
    rig.manager->gameObject()->AddComponent<CameraSelectionRelay>();
    WeatherCamerasFromRig();
  });
}

}  // namespace game::routes
