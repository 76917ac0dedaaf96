/*
 * Turns SDL mouse, touch and key events into engine input without losing a tap that falls between
 * two frames. Handle converts positions to screen pixels and passes presses and releases to
 * Change, which tells the engine at once or queues the change in the slot of that key, button or
 * finger. AfterFrame feeds one queued change per slot, so queued input stays stuck unless it keeps
 * being called. ReleaseAll uses the same slots, so its releases can be queued too.
 */
#include "app/desktop/InputBridge.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/ui/InputField.h"

namespace desktop {

using engine::KeyCode;
using engine::Vector2;

KeyCode MapKey(SDL_Keycode k) {
  // Letters, digits and F1 to F12 are mapped by offset, so those KeyCode runs must stay
  // consecutive: SDLK_c is 2 past SDLK_a and becomes A + 2.
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS: return KeyCode::Plus;
    case SDLK_MINUS:
    case SDLK_KP_MINUS: return KeyCode::Minus;
    default: return KeyCode::None;
  }
}

bool TypeIntoFocusedField(const SDL_Event& e) {
  engine::InputField* field = engine::InputField::Focused();
  if (!field) return false;
  if (e.type == SDL_TEXTINPUT) {
    field->AppendText(e.text.text);
    return true;
  }
  if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) return false;
  SDL_Keycode k = e.key.keysym.sym;
  bool editing = k == SDLK_BACKSPACE || k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_ESCAPE;
  // Printable keys arrive again as text; they are the field's, not the shortcuts'.
  bool printable = k >= SDLK_SPACE && k < SDLK_DELETE;
  // Arrows, Tab and function keys fall in neither group, so they still reach the shortcuts and
  // Input while a field is focused.
  if (!editing && !printable) return false;
  if (e.type == SDL_KEYDOWN) {
    if (k == SDLK_BACKSPACE) field->Backspace();
    else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) field->Submit();
    else if (k == SDLK_ESCAPE) field->DeactivateInputField();
  }
  return true;
}

void InputBridge::SetWindowSize(int w, int h) {
  // At least 1, because ToScreen divides by both sizes.
  windowW_ = std::max(1, w);
  windowH_ = std::max(1, h);
}

Vector2 InputBridge::ToScreen(float x, float y) const {
  float sw = static_cast<float>(engine::Screen::width()), sh = static_cast<float>(engine::Screen::height());
  // SDL's y grows downwards, so it is flipped. With an 800 x 600 window and a 1600 x 1200 Screen,
  // (200, 150) becomes (400, 900).
  return {x * sw / static_cast<float>(windowW_), sh - y * sh / static_cast<float>(windowH_)};
}

namespace {

// Applies or queues a change of one slot; `feed` tells Input.
template <class Slot, class Feed>
void Change(Slot& s, bool down, Vector2 p, Feed feed) {
  if (s.held == down) return;
  s.held = down;
  // Only the first change since the last AfterFrame goes straight through. For press, release,
  // press before one frame, the first press is fed now and the other two wait, one for each
  // following AfterFrame. A non-empty queue also forces queueing, which keeps the order.
  if (!s.changedThisFrame && s.queue.empty()) {
    s.fedDown = down;
    s.changedThisFrame = true;
    feed(down, p);
  } else {
    s.queue.push_back({down, p});
  }
}

// After a frame: every slot may take its next queued change.
template <class Paced, class Feed>
void Advance(Paced& paced, Feed feed) {
  for (auto it = paced.slots.begin(); it != paced.slots.end();) {
    auto& s = it->second;
    s.changedThisFrame = false;
    if (!s.queue.empty()) {
      auto c = s.queue.front();
      s.queue.erase(s.queue.begin());
      s.fedDown = c.down;
      s.changedThisFrame = true;
      feed(it->first, c.down, c.position);
    }
    // A slot fed in this call is kept even when released: its changedThisFrame mark must make a
    // new press before the next frame wait.
    if (!s.held && !s.fedDown && s.queue.empty() && !s.changedThisFrame) it = paced.slots.erase(it);
    else ++it;
  }
}

}  // namespace

void InputBridge::Finger(int id, bool down, Vector2 p) {
  Change(fingers_.slots[id], down, p, [&](bool d, Vector2 q) { engine::Input::FeedTouch(id, q, d); });
}

void InputBridge::FingerMove(int id, Vector2 p) {
  auto it = fingers_.slots.find(id);
  if (it == fingers_.slots.end() || !it->second.held) return;
  auto& s = it->second;
  // The last queued change matches `held`, so for a held finger with a queue it is a press, and
  // moving its position cannot alter a release.
  if (s.queue.empty()) {
    if (s.fedDown) engine::Input::FeedTouch(id, p, true);
  } else {
    s.queue.back().position = p;  // the queued press starts where the pointer now is
  }
}

void InputBridge::Key(KeyCode k, bool down) {
  if (k == KeyCode::None) return;
  Change(keys_.slots[k], down, {}, [&](bool d, Vector2) { engine::Input::SetKey(k, d); });
}

void InputBridge::Button(int b, bool down) {
  Change(buttons_.slots[b], down, {}, [&](bool d, Vector2) { engine::Input::SetMouseButton(b, d); });
}

int InputBridge::FingerFor(SDL_FingerID id, bool create) {
  auto it = touchIds_.find(id);
  if (it != touchIds_.end()) return it->second;
  // A move or lift of an unknown finger gets no number, so Handle drops it.
  if (!create) return -1;
  // The smallest free number from 1, so ids stay small and are reused as a device's are.
  int n = kFirstTouchFinger;
  auto taken = [&](int v) {
    for (auto& [k, used] : touchIds_)
      if (used == v) return true;
    return false;
  };
  while (taken(n)) ++n;
  if (n > kLastTouchFinger) return -1;
  touchIds_[id] = n;
  return n;
}

bool InputBridge::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      Vector2 p = ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      engine::Input::SetMousePosition(p);
      FingerMove(kMouseFinger, p);
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;
      Vector2 p = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      engine::Input::SetMousePosition(p);
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (e.button.button == SDL_BUTTON_LEFT) {
        Finger(kMouseFinger, down, p);
        return true;
      }
      // Right is Input's button 1 and middle is 2; extra buttons are swallowed.
      int b = e.button.button == SDL_BUTTON_RIGHT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
      if (b >= 0) Button(b, down);
      return true;
    }
    case SDL_MOUSEWHEEL:
      engine::Input::AddScroll({static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives touch positions as fractions of the window, so they are scaled to window units
      // before ToScreen.
      Vector2 p = ToScreen(e.tfinger.x * static_cast<float>(windowW_), e.tfinger.y * static_cast<float>(windowH_));
      int id = FingerFor(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (id < 0) return true;
      if (e.type == SDL_FINGERDOWN) Finger(id, true, p);
      else if (e.type == SDL_FINGERMOTION) FingerMove(id, p);
      else {
        Finger(id, false, p);
        // The number is free at once, even if its release is still queued. A new touch that takes
        // it shares the slot, so its press lines up behind that release.
        touchIds_.erase(e.tfinger.fingerId);
      }
      return true;
    }
    case SDL_KEYDOWN:
      if (!e.key.repeat) Key(MapKey(e.key.keysym.sym), true);
      return true;
    case SDL_KEYUP:
      Key(MapKey(e.key.keysym.sym), false);
      return true;
    default:
      return false;
  }
}

void InputBridge::AfterFrame() {
  Advance(fingers_, [](int id, bool d, Vector2 p) { engine::Input::FeedTouch(id, p, d); });
  Advance(keys_, [](KeyCode k, bool d, Vector2) { engine::Input::SetKey(k, d); });
  Advance(buttons_, [](int b, bool d, Vector2) { engine::Input::SetMouseButton(b, d); });
}

void InputBridge::ReleaseAll() {
  std::vector<std::pair<int, Vector2>> held;
  for (auto& [id, s] : fingers_.slots)
    if (s.held) held.emplace_back(id, Vector2{});
  for (auto& [id, p] : held) {
    // A finger is released where Input last had it, so the release adds no jump; the mouse
    // position serves when Input lists no such touch.
    Vector2 last = engine::Input::mousePosition();
    for (const engine::Touch& t : engine::Input::touches())
      if (t.fingerId == id) last = t.position;
    Finger(id, false, last);
  }
  // Later moves or lifts of these touches find no number and are ignored until the finger goes
  // down again.
  touchIds_.clear();
  std::vector<KeyCode> keys;
  for (auto& [k, s] : keys_.slots)
    if (s.held) keys.push_back(k);
  for (KeyCode k : keys) Key(k, false);
  std::vector<int> buttons;
  for (auto& [b, s] : buttons_.slots)
    if (s.held) buttons.push_back(b);
  for (int b : buttons) Button(b, false);
}

}  // namespace desktop
