// PauseMenu: the pause panel of a route scene. Opening it stops the drive (time scale 0, and
// the audio listener paused so the train's sounds hold too); from it the player resumes, goes
// to photo mode, or leaves for the main menu behind an interstitial. See README.md.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <functional>

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

class PauseMenu : public engine::Component {
 public:
  // --- Scene data ---
  engine::Ref<engine::GameObject> pauesPanel;     // the pause panel
  engine::Ref<engine::RectTransform> pauesChild;  // its content, scaled in and out
  engine::Ref<engine::GameObject> photoMode;      // the photo-mode panel
  engine::Ref<engine::GameObject> controls;       // the driving controls

  static constexpr float kPanelSeconds = 0.4f;  // scale in or out, unscaled time

  // --- Button handlers ---
  void EnablePause();
  void ResumeGame();
  // Closes the panel (the drive goes on) and shows photo mode without the driving controls.
  void OpenPhotoMode();
  // Unpauses, clears the drive's selections and leaves for the main menu behind an
  // interstitial; the exit runs once however often the button is pressed.
  void MainMenu();

  bool leaving() const { return leaving_; }

  // A drive that goes while paused (its scene replaced) gives the sound back: the listener's
  // pause outlives scenes.
  void OnDestroy() override;

 private:
  // true: shows the panel, scales it in, stops the drive. false: scales it out (hiding it at
  // the end), restarts the drive, then runs OnComplete at once.
  void TogglePauesPannel(bool state, std::function<void()> OnComplete = {});
  void OnComplete();
  void SetDriveRunning(bool running);

  bool leaving_ = false;
  bool exitStarted_ = false;
  bool holding_ = false;  // this menu paused the listener
};
