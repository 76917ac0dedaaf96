#include "app/desktop/KeyBindings.h"

#include "app/desktop/Painter.h"
#include "app/desktop/TextDrawer.h"

namespace desktop {

bool KeyBindings::Handle(const SDL_KeyboardEvent& e) {
  if (e.keysym.sym == SDLK_F1) {
    if (e.type == SDL_KEYDOWN && !e.repeat) help_ = !help_;
    return true;
  }
  return false;
}

void KeyBindings::DrawHelp(Painter&, TextDrawer&) {}

}  // namespace desktop
