// EventRouter: where each SDL event of the window goes, between frames.
//  - Quit (the window closed) -> Application::Quit.
//  - Focus gained or lost -> Application::SetFocus (components get OnApplicationFocus); on
//    loss everything held is released first, so no key, horn or drag stays down.
//  - Minimised -> Application::SetPause(true), restored -> SetPause(false); nothing is drawn
//    while minimised. Resized -> the resize callback (the window then sets the Screen size).
//  - Typing into a focused input field, then the driving shortcuts, then Input.
#pragma once

#include <SDL.h>

#include <functional>

namespace desktop {

class InputBridge;
class KeyBindings;

class EventRouter {
 public:
  EventRouter(InputBridge& input, KeyBindings& keys, std::function<void()> onResize = {});
  void Route(const SDL_Event& e);
  bool minimised() const { return minimised_; }

 private:
  InputBridge& input_;
  KeyBindings& keys_;
  std::function<void()> onResize_;
  bool minimised_ = false;
};

}  // namespace desktop
