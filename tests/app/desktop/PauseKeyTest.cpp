// Esc in the window pauses the drive and backs out of the pause menu and photo mode; a photo
// taken in photo mode is the frame really drawn, without the capture button.
#include <gtest/gtest.h>

#include <filesystem>

#include "DesktopFixture.h"
#include "app/desktop/KeyBindings.h"
#include "engine/core/Files.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiBuild.h"
#include "engine/render/Camera.h"
#include "game/scenes/routes/RouteScenes.h"
#include "game/flow/pause/PauseMenu.h"
#include "game/flow/pause/PauseScreen.h"
#include "game/flow/pause/ScreenshotManager.h"

using namespace engine;

namespace {

class PauseKeyTest : public DesktopTest {
 protected:
  void SetUp() override {
    SceneManager::ClearBuildList();
    SceneManager::AddToBuild("Drive", [this] {
      MakeCamera();
      GameObject* canvas = ui::MakeCanvas("Canvas");
      controls_ = ui::MakeRect("Controls", canvas, {.stretch = true});
      screen_ = game::flow::BuildPauseScreen(controls_);
    });
    SceneManager::LoadScene("Drive");
    Step();
    ASSERT_TRUE(screen_.menu);
  }
  void TearDown() override { desktop::RemoveOffscreenCapture(); }

  void Esc() {
    SDL_KeyboardEvent e{};
    e.keysym.sym = SDLK_ESCAPE;
    e.type = SDL_KEYDOWN;
    EXPECT_TRUE(keys_.Handle(e));
    e.type = SDL_KEYUP;
    keys_.Handle(e);
  }
  bool paused() const { return screen_.menu->pauesPanel->activeSelf(); }
  bool inPhotoMode() const { return screen_.photo->gameObject()->activeSelf(); }
  bool previewShown() const { return screen_.photo->screenShotPreviewGui->gameObject()->activeSelf(); }
  void OpenPhotoMode() {
    screen_.menu->EnablePause();
    RunFor(0.5);
    ASSERT_TRUE(EventSystem::Press("PauseMenu/PausePanel/Panel/PhotoModeButton"));
    RunFor(0.5);
  }

  desktop::KeyBindings keys_;
  game::flow::PauseScreen screen_;
  GameObject* controls_ = nullptr;
};

TEST_F(PauseKeyTest, EscPausesThenBacksOutOneLevelAtATime) {
  EXPECT_TRUE(desktop::KeyBindings::Available(desktop::KeyBindings::Action::Pause));
  Esc();
  EXPECT_TRUE(paused());
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  RunFor(0.5);  // the panel has scaled in
  Esc();
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  RunFor(0.5);
  EXPECT_FALSE(paused());

  OpenPhotoMode();
  ASSERT_TRUE(inPhotoMode());
  EXPECT_FALSE(desktop::KeyBindings::FindControl("PauseButton"));  // it went with the controls
  ASSERT_TRUE(EventSystem::Press("PauseMenu/PhotoMode/Capture/CaptureButton"));
  Step(2);
  ASSERT_TRUE(previewShown());
  Esc();
  EXPECT_FALSE(previewShown());
  EXPECT_TRUE(inPhotoMode());
  Esc();
  EXPECT_FALSE(inPhotoMode());
  EXPECT_TRUE(controls_->activeSelf());
  Esc();
  EXPECT_TRUE(paused());
}

TEST_F(PauseKeyTest, PhotoIsTheDrawnFrameWithoutTheCaptureButton) {
  desktop::InstallOffscreenCapture();
  OpenPhotoMode();
  // A point on the capture button, clear of its caption, near the bottom of the screen.
  const int x = kW / 2 - 10, y = kH - 8;
  auto withButton = Frame();
  ASSERT_TRUE(withButton);
  ASSERT_GT(withButton->GetPixel(x, y).r, 150) << "the capture button is drawn there";

  ASSERT_TRUE(EventSystem::Press("PauseMenu/PhotoMode/Capture/CaptureButton"));
  Step(2);
  auto shot = screen_.photo->outputTexture();
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width(), kW);
  EXPECT_EQ(shot->height(), kH);
  EXPECT_LT(shot->GetPixel(x, y).r, 100) << "the camera's background, not the button";

  screen_.photo->SaveToGallery();
  const std::filesystem::path file = screen_.photo->lastSavedPhoto();
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(file.parent_path(), dataDir() / ScreenshotManager::kPhotoFolder);
  auto bytes = ReadBinaryFile(file);
  ASSERT_TRUE(bytes);
  auto decoded = Texture2D::Decode(*bytes);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width(), kW);
  EXPECT_EQ(decoded->GetPixel(x, y), shot->GetPixel(x, y));
}

// A route scene as the game builds it: the pause menu sits over the driving screen, and photo
// mode works the camera the rig has on, found through the scene's camera manager.
TEST_F(DesktopTest, RouteScenePhotoModeWorksTheRigsActiveCamera) {
  SceneManager::AddToBuild("Boot", [] {});
  SceneManager::AddToBuild("UI", [] {});
  game::RegisterRouteScenes();
  SceneManager::LoadScene("Ayodhya");
  Step();
  auto* menu = FindObjectOfType<PauseMenu>();
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->controls.get(), GameObject::Find("Canvas")->transform()->Find("Controls")->gameObject());
  ASSERT_TRUE(menu->controls->transform()->Find("PauseButton"));

  menu->EnablePause();
  RunFor(0.5);
  menu->OpenPhotoMode();
  Step();
  auto* photo = FindObjectOfType<ScreenshotManager>();
  ASSERT_TRUE(photo);
  Camera* cam = photo->currentCam();
  ASSERT_TRUE(cam);
  EXPECT_TRUE(cam->gameObject()->activeInHierarchy());
  const float fov = cam->fieldOfView;
  photo->fovSlider->SetValue(game::flow::kMinFov);
  EXPECT_FLOAT_EQ(cam->fieldOfView, game::flow::kMinFov);
  photo->DisablePhotoMode();
  EXPECT_FLOAT_EQ(cam->fieldOfView, fov);
}

}  // namespace
