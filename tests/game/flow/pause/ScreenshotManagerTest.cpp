// Photo mode: the active camera's field of view, the capture without its button, and the
// photo kept as a PNG in the data folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "TestEngine.h"
#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/io/Texture2D.h"
#include "engine/render/Camera.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiBuild.h"
#include "game/driving/camera/CameraController.h"
#include "game/flow/pause/PauseMenu.h"
#include "game/flow/pause/PauseScreen.h"
#include "game/flow/pause/ScreenshotManager.h"

using namespace engine;
using PhotoCamera = ScreenshotManager::CameraType;

namespace {

// Each test gets the real pause screen with two cameras of different fields of view, 50 and 70, so
// a value that ends up on the wrong camera is noticed.
class ScreenshotManagerTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    SceneManager::ClearBuildList();
    SceneManager::AddToBuild("Drive", [this] {
      GameObject* canvas = ui::MakeCanvas("Canvas");
      controls_ = ui::MakeRect("Controls", canvas, {.stretch = true});
      screen_ = game::flow::BuildPauseScreen(controls_);
      // The orbit camera's component sits on a child; the cab camera's on its own object.
      orbit_ = GameObject::Create("Orbit");
      orbitCam_ = GameObject::Create("Lens", orbit_->transform())->AddComponent<Camera>();
      orbitCam_->fieldOfView = 50;
      cab_ = GameObject::Create("Cab");
      cabCam_ = cab_->AddComponent<Camera>();
      cabCam_->fieldOfView = 70;
      // The order matters: when both objects are active, the first entry is the one photo mode
      // works.
      screen_.photo->cameras = {{orbit_, PhotoCamera::ORBIT}, {cab_, PhotoCamera::CABIN}};
    });
    SceneManager::LoadScene("Drive");
    Step();
    ASSERT_TRUE(screen_.photo);
  }
  // ScreenCapture is used through static calls, so a frame source would outlast its test. One of
  // them captures a local variable by reference and must not be called after that test ends.
  void TearDown() override { ScreenCapture::Clear(); }

  ScreenshotManager* photo() { return screen_.photo; }
  // Photo mode is entered from the pause, as a player would do it, and a frame then passes before
  // a test uses it.
  void OpenPhotoMode() {
    screen_.menu->EnablePause();
    screen_.menu->OpenPhotoMode();
    Step();
  }
  // A capture taken and shown in the preview.
  void Capture() {
    // A failed assertion in a helper ends only the helper, not the test that called it. The two
    // frames after the press let the picture be taken and shown.
    ASSERT_TRUE(EventSystem::Press("PauseMenu/PhotoMode/Capture/CaptureButton"));
    Step(2);
    ASSERT_TRUE(photo()->outputTexture());
  }
  std::filesystem::path photoFolder() { return dataDir() / ScreenshotManager::kPhotoFolder; }

  game::flow::PauseScreen screen_;
  GameObject* controls_ = nullptr;
  GameObject *orbit_ = nullptr, *cab_ = nullptr;
  Camera *orbitCam_ = nullptr, *cabCam_ = nullptr;
};

TEST_F(ScreenshotManagerTest, FieldOfViewWorksTheFirstActiveCamera) {
  struct Case {
    const char* name;
    bool orbitOn, cabOn;
    int expected;  // 0 none, 1 orbit, 2 cab
  };
  const Case cases[] = {
      {"orbit first, through its child", true, true, 1},
      {"cab when the orbit camera is off", false, true, 2},
      {"none active", false, false, 0},
  };
  for (const Case& c : cases) {
    // Both cameras are set back so that one case cannot pass or fail on values left by the one
    // before.
    SCOPED_TRACE(c.name);
    orbitCam_->fieldOfView = 50;
    cabCam_->fieldOfView = 70;
    orbit_->SetActive(c.orbitOn);
    cab_->SetActive(c.cabOn);
    OpenPhotoMode();
    Camera* want = c.expected == 1 ? orbitCam_ : c.expected == 2 ? cabCam_ : nullptr;
    EXPECT_EQ(photo()->currentCam(), want);

    // With no active camera the slider still moves and ResetFov still runs. The checks at the end
    // of the loop then show that neither camera was touched.
    photo()->fovSlider->SetValue(30);  // ChangeFov through the slider's listener
    if (want) {
      EXPECT_FLOAT_EQ(want->fieldOfView, 30);
    }
    // The reset goes back to the value the camera had when photo mode opened. In the second case
    // the cab camera goes from 70 to 30 and back to 70.
    photo()->ResetFov();
    if (want) {
      EXPECT_FLOAT_EQ(want->fieldOfView, c.expected == 1 ? 50 : 70);
    }
    // The value is changed once more, so that the restoration on leaving is not merely the effect
    // of the reset above.
    photo()->fovSlider->SetValue(90);
    photo()->DisablePhotoMode();  // the drive gets its own field of view back
    EXPECT_FLOAT_EQ(orbitCam_->fieldOfView, 50);
    EXPECT_FLOAT_EQ(cabCam_->fieldOfView, 70);
    EXPECT_TRUE(controls_->activeSelf());
  }
}

// The custom-mode drive has no rig manager: photo mode works the camera its camera menu shows.
TEST_F(ScreenshotManagerTest, WithoutAListTheCustomModeCameraMenuProvidesTheCameras) {
  // An empty list makes the photo manager fall back on the camera menu created next.
  photo()->cameras.clear();
  auto* menu = GameObject::Create("CameraMenu")->AddComponent<CameraController>();
  ::Cameras orbitEntry, cabEntry;
  orbitEntry.camera = orbit_;
  orbitEntry.cameraType = ::CameraType::ORBIT;
  cabEntry.camera = cab_;
  cabEntry.cameraType = ::CameraType::CABIN;
  menu->cameras = {orbitEntry, cabEntry};
  // With the orbit object off, its entry is passed over although it comes first. The camera is
  // chosen anew at each opening, so switching it on again below changes the result.
  orbit_->SetActive(false);
  OpenPhotoMode();
  EXPECT_EQ(photo()->currentCam(), cabCam_);
  photo()->DisablePhotoMode();
  orbit_->SetActive(true);
  OpenPhotoMode();
  EXPECT_EQ(photo()->currentCam(), orbitCam_);  // through its child, as in the rig
}

TEST_F(ScreenshotManagerTest, CaptureGrabsTheFrameWithoutItsButtonsIntoThePreview) {
  OpenPhotoMode();
  // Starts as true, so it can only become false if the frame source ran and found the buttons
  // hidden.
  bool buttonsInFrame = true;
  ScreenCapture::SetFrameSource([&] {
    buttonsInFrame = photo()->captureScreenShotGui->gameObject()->activeInHierarchy();
    // The alpha of 7 is deliberately not opaque: the stored picture must report 255 instead.
    return std::make_shared<Texture2D>(8, 4, Color32{10, 20, 30, 7});
  });
  Capture();
  EXPECT_FALSE(buttonsInFrame);
  const auto& shot = photo()->outputTexture();
  EXPECT_EQ(shot->width(), 8);
  EXPECT_EQ(shot->GetPixel(3, 2).a, 255);  // an RGB picture
  // The preview shows the very texture that outputTexture returns, not a copy, so both references
  // have to be dropped on leaving.
  EXPECT_EQ(photo()->screenShotPreview->texture, shot);
  EXPECT_TRUE(photo()->screenShotPreviewGui->gameObject()->activeSelf());

  ASSERT_TRUE(EventSystem::Press("PauseMenu/PhotoMode/Preview/ClosePreview"));
  EXPECT_TRUE(photo()->captureScreenShotGui->gameObject()->activeSelf());
  EXPECT_FALSE(photo()->screenShotPreviewGui->gameObject()->activeSelf());

  // Leaving photo mode lets go of the picture.
  photo()->DisablePhotoMode();
  EXPECT_FALSE(photo()->outputTexture());
  EXPECT_FALSE(photo()->screenShotPreview->texture);
}

TEST_F(ScreenshotManagerTest, SaveKeepsADecodablePngUnderANewNameEachTime) {
  // The file name is built from the clock down to the second, so a fixed clock makes it
  // predictable: 18 hours, 5 minutes and 9 seconds become 180509.
  clock_->Set(std::chrono::sys_days{std::chrono::year{2026} / 12 / 27} + std::chrono::hours{18} +
              std::chrono::minutes{5} + std::chrono::seconds{9});
  OpenPhotoMode();
  photo()->SaveToGallery();  // nothing captured yet: nothing saved
  EXPECT_FALSE(std::filesystem::exists(photoFolder()));

  ScreenCapture::SetFrameSource([] {
    auto t = std::make_shared<Texture2D>(6, 3, Color32{200, 100, 50, 255});
    // One pixel in the last column and row differs from the rest, so a flipped or cropped picture
    // would not decode to a blue value of 3 there.
    t->SetPixel(5, 2, Color32{1, 2, 3, 255});
    return t;
  });
  Capture();
  ASSERT_TRUE(EventSystem::Press("PauseMenu/PhotoMode/Preview/SaveButton"));
  const std::filesystem::path first = photoFolder() / "Photo-20261227-180509.png";
  EXPECT_EQ(photo()->lastSavedPhoto(), first);
  auto bytes = ReadBinaryFile(first);
  ASSERT_TRUE(bytes);
  auto decoded = Texture2D::Decode(*bytes);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width(), 6);
  EXPECT_EQ(decoded->height(), 3);
  EXPECT_EQ(decoded->GetPixel(5, 2).b, 3);
  EXPECT_TRUE(log_->Contains("[ScreenshotManager] Photo saved: "));

  // The clock has not moved, so the plain name is taken and the second photo gets the suffix -2.
  photo()->SaveToGallery();  // the same second: a name of its own, the first photo kept
  EXPECT_EQ(photo()->lastSavedPhoto(), photoFolder() / "Photo-20261227-180509-2.png");
  EXPECT_TRUE(std::filesystem::exists(first));
}

TEST_F(ScreenshotManagerTest, SaveIntoABlockedFolderFailsWithALogLine) {
  // A plain file now stands where the photo folder belongs, so the folder cannot be created and
  // the save has to fail.
  ASSERT_TRUE(WriteFileAtomic(photoFolder(), std::string_view("not a folder")));
  OpenPhotoMode();
  Capture();
  photo()->SaveToGallery();
  EXPECT_TRUE(photo()->lastSavedPhoto().empty());
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "[ScreenshotManager] Photo not saved to "));
  // The file in the way must be left as it was. If it were gone, value_or would give an empty
  // string and the comparison would fail.
  EXPECT_EQ(ReadTextFile(photoFolder()).value_or(""), "not a folder");
}

}  // namespace
