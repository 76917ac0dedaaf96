// The pause menu and photo mode of a route scene, built as scene data (call it inside a scene
// builder):
//
//   <controls>/"PauseButton"       opens the pause panel (it goes with the driving controls)
//   "PauseMenu"                    canvas over the driving screen, with PauseMenu
//     "PausePanel"                 dimmed backdrop, hidden
//       "Panel"                    the content that scales in and out: "Title",
//                                  "ResumeButton", "PhotoModeButton", "MainMenuButton"
//     "PhotoMode"                  photo mode (ScreenshotManager), hidden
//       "Capture"                  "CaptureButton", "FovSlider" (field of view, degrees),
//                                  "ResetFov", "ExitPhotoMode"
//       "Preview"                  hidden until a capture: "ScreenShot" (the picture),
//                                  "SaveButton", "ClosePreview"
//
// The object paths are those that input scripts and the window's keys press.
#pragma once

namespace engine {
class GameObject;
}
class PauseMenu;
class ScreenshotManager;

namespace game::flow {

struct PauseScreen {
  engine::GameObject* canvas = nullptr;
  PauseMenu* menu = nullptr;
  ScreenshotManager* photo = nullptr;
};

// `controls` is the driving controls' group (hidden in photo mode); the pause button is made in
// it. Without it the button goes on the pause canvas.
PauseScreen BuildPauseScreen(engine::GameObject* controls);

inline constexpr int kPauseCanvasSortingOrder = 100;  // over the driving screen, under dialogs
inline constexpr float kMinFov = 20, kMaxFov = 100;   // the photo slider's range, degrees

}  // namespace game::flow
