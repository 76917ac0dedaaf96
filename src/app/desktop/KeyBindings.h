// KeyBindings: keyboard shortcuts for the driving controls, and the help overlay (F1) that
// lists them. A shortcut works the control on screen through the event system, exactly as a
// tap on it would: a hidden, covered or non-interactable control does not react (the event
// system logs why). Controls are found by name among the active ones, so the same keys serve
// every scene that has them; the overlay dims the keys whose control the scene lacks.
//
//   W / Up, S / Down   throttle demand up or down by 10 (the "Throttle" slider); held keys repeat
//   X                  throttle demand to 0
//   B (held)           brake: holds a "Brake" button, or moves a "Brake" slider to full
//   H (held)           horn A, J (held) horn B: the first and second button named "Horn..."
//   Space              not a shortcut: it reaches the game, whose trackside camera cuts to its
//                      next shot on it (listed on the overlay all the same)
//   P                  pantograph ("PantographButton")
//   L                  lamps ("MarkerLight"), F flasher ("Flasher")
//   C                  next camera view: the next button named "...View..." (the menu button
//                      named "...Camera..." opens their list first when it is closed)
//   Q, E               orbit camera back or forward along the train ("OrbitBack", "OrbitForward";
//                      in the custom-mode drive "Previous", "Next" of its "CameraSwitcher")
//   Esc                pause (a button named "Pause..."); with the pause menu or photo mode
//                      up, back instead: "ResumeButton", else "ClosePreview", else
//                      "ExitPhotoMode"
//   F1                 this list
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Slider;
}  // namespace engine

namespace desktop {

class Painter;
class TextDrawer;

class KeyBindings {
 public:
  enum class Action {
    ThrottleUp, ThrottleDown, ThrottleZero, Brake, HornA, HornB, Pantograph, Lamps, Flasher, Camera, OrbitBack, OrbitForward, Pause,
    TracksideCut  // the game's own key: passed on to Input, never taken
  };
  struct Binding {
    std::vector<SDL_Keycode> keys;
    const char* keyText;
    const char* label;
    Action action;
  };
  static const std::vector<Binding>& Bindings();

  // Returns true when the key is a shortcut (it then does not reach Input). Every key works one
  // action: a key the game reads itself is never also a shortcut.
  bool Handle(const SDL_KeyboardEvent& e);
  // Lets go of held shortcuts (focus lost).
  void ReleaseAll();
  void AfterFrame() {}

  void DrawHelp(Painter& p, TextDrawer& t);
  bool helpShown() const { return help_; }
  void SetHelpShown(bool on) { help_ = on; }

  // Whether the running scene has the control an action works (for the overlay and tests).
  static bool Available(Action a);
  // Runs an action once; `down` false ends a held one. Returns whether it reached its control.
  bool Perform(Action a, bool down);

  // The active object whose name is `name` (or contains `part` when `name` is empty) and that
  // a press would reach; the `index`-th in creation order among those that match.
  static engine::GameObject* FindControl(const std::string& name, const std::string& part = "", int index = 0);
  // What Esc presses now: the first reachable of the pause menu's and photo mode's way back,
  // else the pause button; null when the scene has none.
  static engine::GameObject* PauseControl();

 private:
  bool StepSlider(engine::Slider* s, float delta, bool toZero);
  bool Hold(int pointer, engine::GameObject* target, bool down);

  bool help_ = false;
  int cameraCursor_ = 0;
  std::vector<int> heldPointers_;
};

}  // namespace desktop
