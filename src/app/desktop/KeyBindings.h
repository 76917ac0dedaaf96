// KeyBindings: keyboard shortcuts for the driving controls, and the help overlay (F1) that
// lists them. Filled in below.
#pragma once

#include <SDL.h>

namespace desktop {

class Painter;
class TextDrawer;

class KeyBindings {
 public:
  // Returns true when the key was a shortcut (it then does not reach Input).
  bool Handle(const SDL_KeyboardEvent& e);
  void AfterFrame() {}
  void ReleaseAll() {}
  void DrawHelp(Painter& p, TextDrawer& t);
  bool helpShown() const { return help_; }

 private:
  bool help_ = false;
};

}  // namespace desktop
