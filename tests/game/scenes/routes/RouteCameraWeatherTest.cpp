// The camera menu and the weather together in a built route scene: the rain falls around
// whichever view the player picks.
#include <gtest/gtest.h>

#include "RouteSceneFixture.h"
#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "game/core/ui/UsefulApi.h"
#include "game/driving/camera/CameraManager.h"
#include "game/driving/camera/CameraView.h"
#include "game/driving/camera/DynamicCamera.h"
#include "game/driving/train/TrainManager.h"
#include "game/driving/train/TrainSelector.h"
#include "game/driving/world/LoadWeatherPreset.h"
#include "game/scenes/routes/RouteScenes.h"
#include "kits/orbit_camera/SmoothOrbitCam.h"
#include "kits/rain/Rain.h"

using namespace engine;
using kestovarstudio::Trains::Camera::CameraType;
using kestovarstudio::Utils::UsefullAPI::UsefulApi;

namespace {

class RouteCameraWeather : public RouteSceneFixture {
 protected:
  // WeatherPreset is static and would otherwise carry this test's weather into the next one.
  ~RouteCameraWeather() override { UsefulApi::WeatherPreset.reset(); }
  // The preset is set before the load, so the scene is built and stepped with the weather already
  // chosen.
  void Drive(WeatherType weather) {
    auto preset = std::make_shared<WeatherPreset>();
    preset->weatherType = weather;
    UsefulApi::WeatherPreset = preset;
    SceneManager::LoadScene("Ayodhya");
    Step(2);
  }
  static rain::Rain* Rain() { return FindObjectOfType<rain::Rain>(true); }
};

TEST_F(RouteCameraWeather, RainFollowsTheViewChosenOnTheMenu) {
  Drive(WeatherType::Rain);
  auto* view = FindObjectOfType<CameraView>();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(CameraManager::Instance);
  auto* rig = CameraManager::Instance->CameraSystem();
  ASSERT_TRUE(Rain());
  Camera* orbit = rig->GetSmoothOrbitCam()->GetComponent<Camera>();
  EXPECT_EQ(Rain()->camera.get(), orbit);  // the orbit view chosen at the spawn

  // No Step separates a choice from its check, so SelectCamera itself must hand the new camera to
  // the rain before it returns.
  view->SelectCamera(CameraType::CABIN);
  EXPECT_EQ(Rain()->camera.get(), rig->GetMasterCamera().get());
  view->SelectCamera(CameraType::DYNAMIC_CAMERA);
  EXPECT_EQ(Rain()->camera.get(), rig->GetDynamicCamera()->camera());
  // Going back must yield the very camera read at the start, not just some orbit camera.
  view->SelectCamera(CameraType::ORBIT);
  EXPECT_EQ(Rain()->camera.get(), orbit);
}

TEST_F(RouteCameraWeather, DryWeatherLeavesTheRainWhereItIs) {
  Drive(WeatherType::Clear);
  auto* view = FindObjectOfType<CameraView>();
  ASSERT_NE(view, nullptr);
  // The reference is whatever the rain holds after the load; choosing the cabin, which moves the
  // rain in the test above, must leave it unchanged here.
  Camera* before = Rain()->camera.get();
  view->SelectCamera(CameraType::CABIN);
  EXPECT_EQ(Rain()->camera.get(), before);
}

}  // namespace
