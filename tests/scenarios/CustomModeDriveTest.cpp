/*
 * Builds the custom-mode train in route scenes and checks its make-up, controls and livery. Each
 * test sets the static TrainSelector choice, then LoadRoute switches custom mode on, loads the
 * scene and steps one frame. The scene leaves its result in the static customModeModules, which
 * the tests read for the locomotive, the wagons and the pantograph state. Buttons are pressed by
 * scene path, either from a timed script or directly. The livery test also writes bundles into the
 * data directory, where the drive looks them up by name.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "TestEngine.h"
#include "app/cli/RouteLaunch.h"
#include "app/cli/ScriptRunner.h"
#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/BundleWriter.h"
#include "engine/io/Texture2D.h"
#include "engine/render/Material.h"
#include "engine/ui/EventSystem.h"
#include "engine/anim/Animator.h"
#include "game/driving/custommode/CustomModeSelectionApi.h"
#include "game/driving/audio/CoachAudioController.h"
#include "game/driving/controls/DrivingScreen.h"
#include "game/driving/custommode/GameStoreTrainSetup.h"
#include "game/driving/custommode/LocomotiveController.h"
#include "game/driving/custommode/customModeModules.h"
#include "game/driving/train/TrainManager.h"
#include "game/driving/train/TrainSelector.h"
#include "game/scenes/boot/GameScenes.h"
#include "game/scenes/routes/TrainTemplates.h"
#include "kits/railroad/Locomotive.h"
#include "kits/railroad/Wagon.h"
#include "sdk/android/ToastSink.h"

using kestovarstudio::custommode::modules::customModeModules;
namespace TC = kestovarstudio::Trains::Coach;

namespace {

// Gives each test the same starting train, a Wap7 with four LHB coaches and LHB_EOG.
class CustomModeDrive : public testing_support::EngineTest {
 protected:
  // The toast sink and the train choice are static and outlive a test, so they are set afresh
  // here; otherwise a test would see what the one before it left.
  CustomModeDrive() {
    android::ToastSink::Clear();
    game::RegisterGameScenes();
    TrainSelector::locomotiveType = LocomotiveType::Wap7;
    TrainSelector::coachType = TC::CoachType::LHB;
    TrainSelector::eogType = TC::EOGType::LHB_EOG;
    TrainSelector::coachLimit = 4;
  }

  void LoadRoute(const std::string& route, const std::string& livery = "") {
    // Has to come before LoadScene, because the scene reads the mode and the livery name when it
    // builds the train.
    app::ChooseCustomMode(true, livery);
    auto load = engine::SceneManager::LoadScene(route);
    // A fatal assertion in a helper leaves only the helper, so the calling test goes on and its
    // own checks on the locomotive must stop it.
    ASSERT_FALSE(load->failed);
    Step();
  }

  std::filesystem::path LiveryPath(const std::string& name) {
    return dataDir() / "KestovarStore" / "KestovarBundle" / name;
  }

  // The material is fetched by name on each call rather than kept, so a check sees the texture it
  // has at that moment.
  static std::shared_ptr<engine::Material> BodyMaterial() { return game::routes::TrainMaterial("Wap7/Body"); }
};

}  // namespace

// Pantograph up from the start-up panel, the lamps, headlight and horn, then away under a
// 30 km/h throttle, and a look through photo mode; the HUD reports the custom-mode train.
TEST_F(CustomModeDrive, ScriptRaisesThePantographAndDrivesAway) {
  std::vector<std::string> errors;
  // Each line is a time in seconds and an action. The pantograph comes first because the
  // CustomControls panel does not exist until it is raised, so an earlier press there would be a
  // script failure. The throttle is set at 6 s and not touched again, which leaves 34 s to settle
  // at 30 km/h before the quit.
  auto script = app::ParseScript(R"(
1    press Canvas/EngineStart/PantographButton
4    press Canvas/CustomControls/MarkerLight
4.5  press Canvas/CustomControls/Flasher
5    press Canvas/CustomControls/HeadLight
5.5  press Canvas/CustomControls/Horn
6    slider Canvas/CustomControls/Throttle 30
7    press Canvas/CameraSwitcher/CameraListButton
8    press Canvas/CameraSwitcher/CameraList/Cabin
30   press Canvas/CustomControls/PauseButton
31   press PauseMenu/PausePanel/Panel/PhotoModeButton
32   press PauseMenu/PhotoMode/Capture/ExitPhotoMode
40   quit
)",
                                 "custom drive", &errors);
  ASSERT_TRUE(script) << (errors.empty() ? "" : errors[0]);
  LoadRoute("Ayodhya");
  // Custom mode has to replace the career train, not add to it.
  EXPECT_FALSE(TrainManager::Instance) << "the career train was built too";
  engine::Ref<railroad::Locomotive> loco = customModeModules::locomotive;
  ASSERT_TRUE(loco);
  EXPECT_EQ(app::RouteBuildProblem("Ayodhya"), "");
  EXPECT_FALSE(engine::GameObject::Find("Canvas/CustomControls")) << "controls shown before the pantograph";
  // Four coaches plus two generator cars, which the count of 4 does not include.
  ASSERT_EQ(customModeModules::wagons.size(), 6u);
  for (const auto& wagon : customModeModules::wagons) {
    auto* sound = wagon->gameObject()->GetComponentInChildren<CoachAudioController>();
    ASSERT_TRUE(sound);
    // Compares identity: each wagon's sound has to point at this very locomotive.
    EXPECT_EQ(sound->locomotive.get(), loco.get()) << "the rolling sound does not follow the train";
  }

  app::ScriptRunner runner(std::move(*script));
  // The script quits at 40 s, so reaching 60 s means it stalled.
  ASSERT_TRUE(RunUntil([&] { return eng().quitRequested(); }, 60));
  EXPECT_TRUE(runner.failures().empty()) << runner.failures().front();

  EXPECT_TRUE(loco->enginesOn);
  EXPECT_NEAR(loco->speed, 30.0f, 0.5f);
  EXPECT_EQ(customModeModules::pantographState, PantographState::RearPanto);
  EXPECT_FALSE(engine::GameObject::Find("Canvas/EngineStart"));
  // Photo mode gave back this train's controls, not the career train's.
  EXPECT_TRUE(engine::GameObject::Find("Canvas/CustomControls"));
  // Photo mode hides and restores a control panel, and bringing back the career one would leave
  // two sets of controls.
  EXPECT_FALSE(engine::GameObject::Find("Canvas/Controls"));
  EXPECT_TRUE(customModeModules::emissionTween.IsActive()) << "the flasher was not started";
  auto* controls = loco->gameObject()->GetComponent<LocomotiveController>();
  ASSERT_TRUE(controls);
  // The script presses the headlight button once, and the lamp was lit before that, so one press
  // has to leave it off.
  EXPECT_FALSE(controls->headLights[0]->activeSelf()) << "the headlight was not switched off";
  // The lamp button put out the marker lamps the scene's start had lit.
  auto marker = game::routes::TrainMaterial(game::driving::kMarkerLampMaterial);
  // Black emission is how an unlit lamp looks; the material is shared by name, so it can be read
  // without finding the lamp object.
  EXPECT_EQ(marker->GetColor("_EmissionColor"), engine::Color(0, 0, 0, 1));
  // The line prints one decimal, so this is stricter than the 0.5 km/h tolerance above.
  EXPECT_NE(app::DriveReport::Line().find("speed   30.0 km/h"), std::string::npos) << app::DriveReport::Line();
}

// Every route scene builds the custom-mode train the hand-off record asks for.
TEST_F(CustomModeDrive, EveryRouteBuildsTheChosenTrain) {
  struct Case {
    const char* route;
    LocomotiveType loco;
    TC::CoachType coach;
    TC::EOGType eog;
    int count;
    // The expected number of vehicles behind the locomotive, generator cars included.
    int wagons;
  };
  // The wagon counts show the rule: 4 LHB coaches with LHB_EOG make 4 + 2 = 6, 3 ICF coaches with
  // no EOG make 3, and with no coaches the ICF_SLR choice adds nothing, so 0.
  const Case cases[] = {
      {"Ayodhya", LocomotiveType::Wap7, TC::CoachType::LHB, TC::EOGType::LHB_EOG, 4, 6},
      {"Mumbai", LocomotiveType::Wdm, TC::CoachType::ICF, TC::EOGType::NONE, 3, 3},
      {"AutoMaticWaterPlant", LocomotiveType::Wap4, TC::CoachType::NONE, TC::EOGType::ICF_SLR, 0, 0},
  };
  // The routes load one after another in the same engine, so the falling counts 6, 3, 0 would also
  // expose wagons left over from the scene before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.route);
    TrainSelector::locomotiveType = c.loco;
    TrainSelector::coachType = c.coach;
    TrainSelector::eogType = c.eog;
    TrainSelector::coachLimit = c.count;
    LoadRoute(c.route);
    ASSERT_TRUE(customModeModules::locomotive);
    // The locomotive object is named after its type, which shows that the right model was built
    // and not just some locomotive.
    EXPECT_EQ(customModeModules::locomotive->gameObject()->name, ToString(c.loco));
    EXPECT_EQ(static_cast<int>(customModeModules::wagons.size()), c.wagons);
    EXPECT_EQ(app::RouteBuildProblem(c.route), "");
    EXPECT_FALSE(TrainManager::Instance);
  }
}

// A stored double-heading choice couples the second locomotive first; it rides as a wagon and
// raises its pantographs with the leading one.
TEST_F(CustomModeDrive, DoubleHeadedTrainRaisesBothLocomotivesPantographs) {
  // The choice is stored, and the scene reads it while building, so it must be set before
  // LoadRoute.
  kestovarstudio::custommode::SelectionApi::CustomModeSelectionApi::doubleheading(true);
  LoadRoute("Ayodhya");
  // The second locomotive adds one to the usual 4 + 2.
  ASSERT_EQ(customModeModules::wagons.size(), 7u);
  auto second = customModeModules::wagons.front();
  ASSERT_TRUE(second);
  EXPECT_EQ(second.get(), customModeModules::secondaryLocomotive.get());
  // The tag "Loco" is for the leading locomotive; the second must not be taken for it.
  EXPECT_NE(second->gameObject()->tag, "Loco");
  ASSERT_TRUE(engine::EventSystem::Press("Canvas/EngineStart/PantographButton"));
  // Gives the pantographs time to rise before their state and the engines are read.
  RunFor(3);
  auto* controls = second->gameObject()->GetComponent<LocomotiveController>();
  ASSERT_TRUE(controls);
  // Read from the second locomotive's own animator: a single button press has to reach both.
  EXPECT_TRUE(controls->pantographAnimator->GetBool("pantoUp"));
  EXPECT_TRUE(customModeModules::locomotive->enginesOn);
  EXPECT_EQ(app::RouteBuildProblem("Ayodhya"), "");
}

// A downloaded livery is worn; one whose bundle cannot be read leaves the built-in look with a
// toast, and the drive starts all the same.
TEST_F(CustomModeDrive, DownloadedLiveryIsWornAndAnUnreadableOneFallsBack) {
  std::filesystem::create_directories(LiveryPath("").parent_path() / "KestovarBundle");
  // A plain colour in a lossless PNG comes back exactly, so one pixel is enough to recognise the
  // livery.
  engine::Texture2D red(8, 8, engine::Color32{200, 10, 10, 255});
  std::string error;
  engine::Bytes bundle =
      engine::BuildBundle({{"Wap7_Body", engine::AssetKind::Texture, "Wap7_Body.png", red.EncodeToPNG()}}, &error);
  ASSERT_FALSE(bundle.empty()) << error;
  ASSERT_TRUE(engine::WriteFileAtomic(LiveryPath("RedWap7"), bundle));
  // Bytes that do not form a bundle, so the file exists but opening it fails. "Missing" below
  // covers the other failure, no file at all.
  ASSERT_TRUE(engine::WriteFileAtomic(LiveryPath("Broken"), engine::Bytes{'n', 'o', 't', ' ', 'z', 'i', 'p'}));

  struct Case {
    const char* livery;
    bool worn;
  };
  // The worn livery goes first on purpose for the checks: the two failing cases then also show
  // that its red did not stay on the body material.
  for (const Case& c : {Case{"RedWap7", true}, Case{"Broken", false}, Case{"Missing", false}}) {
    SCOPED_TRACE(c.livery);
    // Otherwise the failure toast of "Broken" would still be the last one when "Missing" starts
    // and would pass for its own.
    android::ToastSink::Clear();
    LoadRoute("Ayodhya", c.livery);
    RunFor(1.0);
    ASSERT_TRUE(customModeModules::locomotive) << "the drive did not start";
    // The bundle opens on worker threads: stepped frames outrun it on a busy machine, so wait
    // in real time until the livery is on or its failure is told.
    const auto settled = [&] {
      // Each check gives the worker threads a millisecond of real time, since simulated frames
      // alone could use up the limit before the bundle is read.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      auto t = BodyMaterial()->mainTexture();
      const bool red = t && t->GetPixel(0, 0) == engine::Color32{200, 10, 10, 255};
      // The two outcomes have different end signs. A failed livery changes nothing on the body, so
      // only its toast tells that the attempt is over.
      return c.worn ? red : android::ToastSink::LastText() == GameStoreTrainSetup::kLiveryFailedToast;
    };
    EXPECT_TRUE(RunUntil(settled, 30));
    auto texture = BodyMaterial()->mainTexture();
    ASSERT_TRUE(texture);
    // Works both ways: the body has to be red when the livery is worn and must not be red when it
    // fell back.
    EXPECT_EQ(texture->GetPixel(0, 0) == (engine::Color32{200, 10, 10, 255}), c.worn);
    EXPECT_EQ(android::ToastSink::LastText(), c.worn ? "" : GameStoreTrainSetup::kLiveryFailedToast);
  }
}
