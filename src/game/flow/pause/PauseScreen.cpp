/*
 * Builds the pause canvas with its two hidden halves, the pause panel and photo mode, and returns
 * the objects a caller needs to reach them. Each component is added before its widgets, because
 * the buttons and the slider bind handlers on it. The group builders then write the made objects
 * back into the component's fields, which is how the handlers later find what to show, hide or
 * read. PauseMenu and ScreenshotManager hold the same photo-mode object and driving controls, so
 * one can open photo mode and the other close it.
 */
#include "game/flow/pause/PauseScreen.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UiBuild.h"
#include "game/flow/pause/PauseMenu.h"
#include "game/flow/pause/ScreenshotManager.h"

using namespace engine;
namespace ui = engine::ui;

namespace game::flow {

namespace {

const Color kPanelColour{0.08f, 0.1f, 0.14f, 0.95f};
const Color kButtonColour{0.2f, 0.45f, 0.75f, 1};
const Color kQuietColour{0.3f, 0.3f, 0.3f, 1};

void BuildPausePanel(GameObject* canvas, PauseMenu* menu) {
  GameObject* panel = ui::MakeImage("PausePanel", canvas, {.stretch = true}, {.color = {0, 0, 0, 0.6f}})->gameObject();
  GameObject* content = ui::MakeImage("Panel", panel, {.size = {720, 640}}, {.color = kPanelColour})->gameObject();
  ui::MakeLabel("Title", content, {.anchor = ui::kTop, .pos = {0, -80}, .size = {600, 100}},
                {.text = "Paused", .fontSize = 60, .fontStyle = FontStyle::Bold});
  // With a height of 110 and centres 140 apart (90, -50, -190) the three buttons keep a gap of 30;
  // a taller size needs new positions.
  const Vector2 size{480, 110};
  ui::MakeButton("ResumeButton", content, {.pos = {0, 90}, .size = size},
                 {.caption = "Resume", .color = kButtonColour, .fontSize = 40, .onClick = ui::Call(menu, &PauseMenu::ResumeGame)});
  ui::MakeButton("PhotoModeButton", content, {.pos = {0, -50}, .size = size},
                 {.caption = "Photo Mode", .color = kButtonColour, .fontSize = 40,
                  .onClick = ui::Call(menu, &PauseMenu::OpenPhotoMode)});
  ui::MakeButton("MainMenuButton", content, {.pos = {0, -190}, .size = size},
                 {.caption = "Main Menu", .color = kQuietColour, .fontSize = 40, .onClick = ui::Call(menu, &PauseMenu::MainMenu)});
  // Backdrop and content are kept apart: the backdrop is switched on and off whole, while the
  // content alone is scaled, so the dimming does not grow with it.
  menu->pauesPanel = panel;
  menu->pauesChild = ui::RectOf(content);
  // The panel scales in from nothing each time it opens.
  ui::RectOf(content)->SetLocalScale(Vector3::zero());
  panel->SetActive(false);
}

// Everything here hangs under one group, because CaptureScreenShot hides that group to keep these
// controls out of the picture. A control added beside it would show up in the photo.
void BuildCaptureGroup(GameObject* photoGo, ScreenshotManager* photo) {
  GameObject* capture = ui::MakeRect("Capture", photoGo, {.stretch = true});
  ui::MakeButton("CaptureButton", capture, {.anchor = ui::kBottom, .pos = {0, 110}, .size = {200, 200}},
                 {.caption = "Capture", .color = {0.9f, 0.9f, 0.9f, 0.85f}, .captionColor = Color::black(),
                  .onClick = ui::Call(photo, &ScreenshotManager::CaptureScreenShot)});
  // The value 60 is just a start: ScreenshotManager moves the slider to the active camera's own
  // field of view each time photo mode is enabled. The bottom end is 20 degrees, the top 100.
  photo->fovSlider = ui::MakeSlider("FovSlider", capture, {.anchor = ui::kRight, .pos = {-120, 0}, .size = {80, 600}},
                                    {.min = kMinFov, .max = kMaxFov, .value = 60, .direction = Slider::Direction::BottomToTop,
                                     .onValueChanged = ui::Call(photo, &ScreenshotManager::ChangeFov)});
  ui::MakeButton("ResetFov", capture, {.anchor = ui::kRight, .pos = {-120, -380}, .size = {180, 80}},
                 {.caption = "Reset", .color = kQuietColour, .onClick = ui::Call(photo, &ScreenshotManager::ResetFov)});
  ui::MakeButton("ExitPhotoMode", capture, {.anchor = ui::kTopRight, .pos = {-130, -70}, .size = {220, 90}},
                 {.caption = "Back", .color = kQuietColour, .onClick = ui::Call(photo, &ScreenshotManager::DisablePhotoMode)});
  photo->captureScreenShotGui = capture->transform();
}

void BuildPreviewGroup(GameObject* photoGo, ScreenshotManager* photo) {
  GameObject* preview = ui::MakeImage("Preview", photoGo, {.stretch = true}, {.color = {0, 0, 0, 0.8f}})->gameObject();
  photo->screenShotPreview = ui::MakeRawImage("ScreenShot", preview, {.pos = {0, 60}, .size = {1280, 720}});
  ui::MakeButton("SaveButton", preview, {.anchor = ui::kBottom, .pos = {-170, 110}, .size = {300, 100}},
                 {.caption = "Save", .color = kButtonColour, .onClick = ui::Call(photo, &ScreenshotManager::SaveToGallery)});
  ui::MakeButton("ClosePreview", preview, {.anchor = ui::kBottom, .pos = {170, 110}, .size = {300, 100}},
                 {.caption = "Close", .color = kQuietColour,
                  .onClick = ui::Call(photo, &ScreenshotManager::DisableScreenShotPreviewGui)});
  photo->screenShotPreviewGui = preview->transform();
  // The capture group stays active under its hidden parent while the preview is off by itself, so
  // activating photo mode brings up the capture controls without an empty picture.
  preview->SetActive(false);
}

}  // namespace

PauseScreen BuildPauseScreen(GameObject* controls) {
  PauseScreen out;
  out.canvas = ui::MakeCanvas("PauseMenu", {.sortingOrder = kPauseCanvasSortingOrder});
  out.menu = out.canvas->AddComponent<PauseMenu>();
  out.menu->controls = controls;

  // Inside the controls' group the button disappears with them in photo mode. With null controls
  // it falls back to the canvas, so the drive can still be paused.
  ui::MakeButton("PauseButton", controls ? controls : out.canvas,
                 {.anchor = ui::kTopRight, .pos = {-310, -200}, .size = {180, 80}},
                 {.caption = "Pause", .color = kQuietColour, .onClick = ui::Call(out.menu, &PauseMenu::EnablePause)});
  BuildPausePanel(out.canvas, out.menu);

  // Photo mode lets presses through to the drive where it has no control of its own.
  GameObject* photoGo = ui::MakeRect("PhotoMode", out.canvas, {.stretch = true});
  out.photo = photoGo->AddComponent<ScreenshotManager>();
  out.photo->photoModeParent = photoGo;
  out.photo->controls = controls;
  BuildCaptureGroup(photoGo, out.photo);
  BuildPreviewGroup(photoGo, out.photo);
  out.menu->photoMode = photoGo;
  // Switched off after both groups are filled; activating it later is what makes ScreenshotManager
  // read the current camera.
  photoGo->SetActive(false);
  return out;
}

}  // namespace game::flow
