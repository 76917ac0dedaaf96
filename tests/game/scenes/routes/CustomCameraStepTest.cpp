// The custom-mode camera menu as the builder lays it out: the start view, the paths a player or
// a script presses, and the entries the missions count on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestEngine.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/driving/camera/CameraController.h"
#include "game/driving/camera/CameraSwithc.h"
#include "game/driving/camera/DynamicCamera.h"
#include "game/driving/custommode/customModeModules.h"
#include "game/scenes/routes/CustomCameraStep.h"
#include "kits/orbit_camera/SmoothOrbitCam.h"
#include "kits/railroad/Locomotive.h"
#include "kits/railroad/Wagon.h"

namespace {

using namespace engine;
using kestovarstudio::custommode::modules::customModeModules;

// Loads a small route scene with a locomotive, two wagons and a canvas, and lets the builder add
// the camera menu to it. The result in `built` is filled while the scene loads, so a test has to
// call Load before it reads any of it.
class CustomCameraStepTest : public testing_support::EngineTest {
 protected:
  // A fixed resolution keeps the menu's layout, and with it where the presses land, the same on
  // every machine.
  CustomCameraStepTest() { Screen::SetResolution(1920, 1080); }

  void Load() {
    SceneManager::AddToBuild("Boot", [] {});
    SceneManager::AddToBuild("Route", [this] {
      GameObject* loco = GameObject::Create("Loco");
      customModeModules::locomotive = loco->AddComponent<railroad::Locomotive>();
      // The train lists are static and outlast a scene, so wagons of an earlier test are removed
      // first; otherwise wagons[0] would not be the one created here.
      customModeModules::wagons.clear();
      for (int i = 0; i < 2; ++i)
        customModeModules::wagons.emplace_back(
            GameObject::Create("Wagon " + std::to_string(i))->AddComponent<railroad::Wagon>());
      GameObject* canvas = ui::MakeCanvas("Canvas");
      GameObject::Create("EventSystem")->AddComponent<EventSystem>();
      GameObject* mainCamera = GameObject::Create("Main Camera");
      mainCamera->AddComponent<Camera>();
      game::routes::CustomCameraSetup setup;
      setup.canvas = canvas;
      setup.orbitCamera = mainCamera;
      // The train is set up before this call because the orbit view is expected to start on the
      // locomotive.
      built = game::routes::BuildCustomCameraSwitcher(setup);
    });
    SceneManager::LoadScene("Route");
    Step();
  }

  // Gives false when the control cannot be pressed, for example while it is hidden; the tests use
  // that as an expected answer too.
  static bool Press(const std::string& path) {
    bool pressed = EventSystem::Press("Canvas/CameraSwitcher/" + path);
    return pressed;
  }

  game::routes::CustomCameraSwitcher built;
};

TEST_F(CustomCameraStepTest, StartsOnTheOrbitViewWithTheMenuClosed) {
  Load();
  ASSERT_TRUE(built.controller);
  std::vector<CameraType> types;
  // The order is compared as well as the content, because missions pick views by index. Counted
  // from 0, entry 8 is STATIONVIEW, and the set {0, 1, 3, 4, 5, 6, 7} leaves out DRIVE,
  // STATIONVIEW and SIDEVIEW.
  for (const Cameras& c : built.controller->cameras) types.push_back(c.cameraType);
  // The shunting mission allows {0, 1, 3, 4, 5, 6, 7} with its shunter and cuts to entry 8.
  EXPECT_EQ(types, (std::vector<CameraType>{CameraType::ORBIT, CameraType::CABIN, CameraType::DRIVE,
                                            CameraType::DOORVIEW, CameraType::DOORVIEWRIGHT, CameraType::REVERSE,
                                            CameraType::DYNAMICCAMERA, CameraType::FRONT, CameraType::STATIONVIEW,
                                            CameraType::SIDEVIEW}));
  // One camera in all means that the other views' cameras do not render beside the orbit view at
  // the start.
  EXPECT_EQ(Camera::allCameras().size(), 1u);
  EXPECT_TRUE(built.orbitCamera->activeSelf());
  EXPECT_EQ(built.orbitCamera->GetComponent<orbit_camera::SmoothOrbitCam>()->target.get(),
            customModeModules::locomotive->transform());
  EXPECT_EQ(built.controller->cameraName->text, "Orbit");
  EXPECT_FALSE(built.controller->cameraList->activeSelf());
  EXPECT_FALSE(built.controller->dynamicCameraSwitch->gameObject()->activeSelf());
  EXPECT_FALSE(Press("CameraList/Cabin"));  // the menu is closed
}

TEST_F(CustomCameraStepTest, MenuPressesSwitchViewsAndStepTheOrbitAlongTheTrain) {
  Load();
  // The list is opened once and stays open while views change, so the later entries are pressed
  // without opening it again.
  ASSERT_TRUE(Press("CameraListButton"));
  ASSERT_TRUE(Press("CameraList/Cinematic"));
  EXPECT_TRUE(built.dynamicCamera->activeSelf());
  EXPECT_FALSE(built.orbitCamera->activeSelf());
  EXPECT_EQ(built.controller->cameraName->text, "Cinematic");
  EXPECT_TRUE(built.controller->dynamicCameraSwitch->gameObject()->activeSelf());
  EXPECT_FALSE(Press("Next"));  // hidden outside the orbit view

  // The cab mount comes from the train; this one has none, so the view stays.
  ASSERT_TRUE(Press("CameraList/Cabin"));
  // A successful press only says that the button took it; whether the view changed has to be
  // checked on the camera objects.
  EXPECT_TRUE(built.dynamicCamera->activeSelf());

  ASSERT_TRUE(Press("CameraList/Station"));
  EXPECT_TRUE(built.stationCamera->activeSelf());
  ASSERT_TRUE(Press("CameraList/Orbit"));
  EXPECT_TRUE(built.orbitCamera->activeSelf());
  // The orbit view steps along the train with the locomotive at index 0 and the first wagon at 1:
  // Next goes from 0 to 1 and targets wagons[0], and Previous returns to 0.
  ASSERT_TRUE(Press("Next"));
  EXPECT_EQ(built.orbitCamera->GetComponent<orbit_camera::SmoothOrbitCam>()->target.get(),
            customModeModules::wagons[0]->transform());
  ASSERT_TRUE(Press("Previous"));
  EXPECT_EQ(built.switcher->currentIndex, 0);
}

}  // namespace
