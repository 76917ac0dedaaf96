/*
 * Sends each SDL event down one path. Quit and window changes act on the engine directly; the rest
 * is offered to the focused text field, then the shortcuts, then plain input, and the first taker
 * ends it.
 */
#include "app/desktop/EventRouter.h"

#include "app/desktop/InputBridge.h"
#include "app/desktop/KeyBindings.h"
#include "engine/core/Application.h"

namespace desktop {

EventRouter::EventRouter(InputBridge& input, KeyBindings& keys, std::function<void()> onResize)
    : input_(input), keys_(keys), onResize_(std::move(onResize)) {}

void EventRouter::Route(const SDL_Event& e) {
  if (e.type == SDL_QUIT) {
    engine::Application::Quit();
    return;
  }
  if (e.type == SDL_WINDOWEVENT) {
    switch (e.window.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (onResize_) onResize_();
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED: engine::Application::SetFocus(true); break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        // Both releases come before SetFocus(false), so focus callbacks run after the releases
        // have been issued.
        input_.ReleaseAll();
        keys_.ReleaseAll();
        engine::Application::SetFocus(false);
        break;
      case SDL_WINDOWEVENT_MINIMIZED:
        minimised_ = true;
        engine::Application::SetPause(true);
        break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
        // A window can be maximised without having been minimised, so the pause is lifted only if
        // this router set it.
        if (minimised_) {
          minimised_ = false;
          engine::Application::SetPause(false);
        }
        if (onResize_) onResize_();
        break;
      default: break;
    }
    return;
  }
  if (TypeIntoFocusedField(e)) return;
  if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && keys_.Handle(e.key)) return;
  input_.Handle(e);
}

}  // namespace desktop
