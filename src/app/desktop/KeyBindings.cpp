/*
 * Works the on-screen controls from the keyboard by making pointer presses on them. Handle finds
 * the key's binding and Perform looks up the control by name, accepting it only if a press at its
 * centre would land on it. Buttons get a press, held controls keep a pointer down until key-up,
 * and sliders get a made-up tap or drag. heldPointers_ records the open presses, so Hold can end
 * them on key-up and ReleaseAll when focus goes. DrawHelp lists the same bindings and greys those
 * Available finds nothing for.
 */
#include "app/desktop/KeyBindings.h"

#include <algorithm>
#include <cctype>

#include "app/desktop/Painter.h"
#include "app/desktop/TextDrawer.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "game/driving/camera/DynamicCamera.h"
#include "game/driving/camera/DynamicCameraController.h"

namespace desktop {

using engine::GameObject;
using engine::Vector2;

namespace {

constexpr int kPointerBase = 1000;  // pointer ids of held shortcuts, clear of fingers and mouse
// In the slider's own value units, not a share of its range.
constexpr float kThrottleStep = 10.0f;

std::string Lower(std::string s) {
  // The cast matters: std::tolower is undefined for negative char values, which non-ASCII bytes
  // can be.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

struct Target {
  std::string name;  // exact name, or empty
  std::string part;  // a part of the name (any case), when name is empty
  int index = 0;
  std::string parent;  // when set, only a control whose parent has this name
};

// The control each action works.
Target TargetOf(KeyBindings::Action a) {
  using A = KeyBindings::Action;
  switch (a) {
    case A::ThrottleUp:
    case A::ThrottleDown:
    case A::ThrottleZero: return {"Throttle"};
    case A::Brake: return {"Brake"};
    // Both horns match the same word, and the index picks the first or second reachable one. With
    // a single horn on screen, Horn B finds nothing.
    case A::HornA: return {"", "horn", 0};
    case A::HornB: return {"", "horn", 1};
    case A::Pantograph: return {"PantographButton"};
    case A::Lamps: return {"MarkerLight"};
    case A::Flasher: return {"Flasher"};
    case A::Camera: return {"", "camera"};
    case A::OrbitBack: return {"OrbitBack"};
    case A::OrbitForward: return {"OrbitForward"};
    case A::Pause: return {"", "pause"};  // see PauseTargets
    // An empty part is found in every name, so this target would match any control. Available and
    // Perform therefore deal with TracksideCut before any lookup.
    case A::TracksideCut: return {};
  }
  return {};
}

// The orbit steps: the career camera rig names them "OrbitBack"/"OrbitForward", the custom-mode
// drive's camera menu "Previous"/"Next" under its "CameraSwitcher" (only there: a dialogue's
// "Next" is not a camera step).
std::vector<Target> TargetsOf(KeyBindings::Action a) {
  using A = KeyBindings::Action;
  if (a == A::OrbitBack) return {TargetOf(a), {"Previous", "", 0, "CameraSwitcher"}};
  if (a == A::OrbitForward) return {TargetOf(a), {"Next", "", 0, "CameraSwitcher"}};
  return {TargetOf(a)};
}

// Esc backs out one level before it pauses: the pause panel resumes, the photo preview closes,
// photo mode ends; only the drive itself is paused. The first of these a press reaches wins.
const std::vector<Target>& PauseTargets() {
  static const std::vector<Target> kTargets = {
      {"ResumeButton"}, {"ClosePreview"}, {"ExitPhotoMode"}, TargetOf(KeyBindings::Action::Pause)};
  return kTargets;
}

Vector2 ScreenPointOf(engine::RectTransform* rt, Vector2 normalized) {
  // The rect's own origin is added because it need not be zero: with x = -50 and width 200, 0.5
  // gives a local x of 50.
  engine::Rect r = rt->rect();
  return rt->LocalToScreen({r.x + r.width * normalized.x, r.y + r.height * normalized.y});
}

// Whether a press at the centre of `go` reaches it (not hidden, covered or off screen).
bool Reachable(GameObject* go) {
  auto* rt = dynamic_cast<engine::RectTransform*>(go->transform());
  if (!rt) return false;
  // Only the centre is tested, so a control covered there counts as unreachable even if its edges
  // show.
  GameObject* hit = engine::EventSystem::PressTargetAt(ScreenPointOf(rt, {0.5f, 0.5f}));
  return hit == go;
}

// The first reachable control a target names.
GameObject* FindTarget(const Target& t) {
  // With a parent set, only the two names are compared; part and index play no role.
  if (t.parent.empty()) return KeyBindings::FindControl(t.name, t.part, t.index);
  for (engine::Selectable* s : engine::FindObjectsOfType<engine::Selectable>()) {
    GameObject* go = s->gameObject();
    engine::Transform* up = go->transform()->parent();
    if (go->name == t.name && up && up->gameObject()->name == t.parent && Reachable(go)) return go;
  }
  return nullptr;
}

}  // namespace

const std::vector<KeyBindings::Binding>& KeyBindings::Bindings() {
  static const std::vector<Binding> kBindings = {
      {{SDLK_w, SDLK_UP}, "W / Up", "Throttle up", Action::ThrottleUp},
      {{SDLK_s, SDLK_DOWN}, "S / Down", "Throttle down", Action::ThrottleDown},
      {{SDLK_x}, "X", "Throttle to zero", Action::ThrottleZero},
      {{SDLK_b}, "B (hold)", "Brake", Action::Brake},
      {{SDLK_h}, "H (hold)", "Horn A", Action::HornA},
      {{SDLK_j}, "J (hold)", "Horn B", Action::HornB},
      {{SDLK_p}, "P", "Pantograph", Action::Pantograph},
      {{SDLK_l}, "L", "Lamps", Action::Lamps},
      {{SDLK_f}, "F", "Flasher", Action::Flasher},
      {{SDLK_c}, "C", "Next camera view", Action::Camera},
      {{SDLK_q}, "Q", "Orbit camera back along the train", Action::OrbitBack},
      {{SDLK_e}, "E", "Orbit camera forward along the train", Action::OrbitForward},
      {{SDLK_ESCAPE}, "Esc", "Pause / back", Action::Pause},
      {{SDLK_SPACE}, "Space", "Trackside camera: next shot", Action::TracksideCut},
  };
  return kBindings;
}

// Index counts reachable matches only: if the first of three is hidden, index 0 gives the second.
// An object with several Selectables counts once. An index past the end gives null, which the
// camera case in Perform uses to end its list.
GameObject* KeyBindings::FindControl(const std::string& name, const std::string& part, int index) {
  std::vector<GameObject*> found;
  const std::string want = Lower(part);
  for (engine::Selectable* s : engine::FindObjectsOfType<engine::Selectable>()) {
    GameObject* go = s->gameObject();
    bool match = name.empty() ? Lower(go->name).find(want) != std::string::npos : go->name == name;
    if (!match || std::find(found.begin(), found.end(), go) != found.end()) continue;
    if (Reachable(go)) found.push_back(go);
  }
  if (index < 0 || index >= static_cast<int>(found.size())) return nullptr;
  return found[static_cast<size_t>(index)];
}

bool KeyBindings::Available(Action a) {
  // This action presses no control, so it is available when an enabled controller has an active
  // camera.
  if (a == Action::TracksideCut) {
    for (auto* c : engine::FindObjectsOfType<DynamicCamera::DynamicCameraController>()) {
      DynamicCamera::DynamicCamera* cam = c->dynamicCamera();
      if (c->isActiveAndEnabled() && cam && cam->gameObject()->activeInHierarchy()) return true;
    }
    return false;
  }
  if (a == Action::Pause) return PauseControl() != nullptr;
  for (const Target& t : TargetsOf(a))
    if (FindTarget(t)) return true;
  return false;
}

GameObject* KeyBindings::PauseControl() {
  for (const Target& t : PauseTargets())
    if (GameObject* go = FindControl(t.name, t.part, t.index)) return go;
  return nullptr;
}

// Returns true only when a press began or ended. A repeated press of a held pointer is refused, so
// each id is listed once. Release needs no target, so it works even if the control has since been
// hidden. A refused PressDown records nothing, and the later key-up then does nothing.
bool KeyBindings::Hold(int pointer, GameObject* target, bool down) {
  auto held = std::find(heldPointers_.begin(), heldPointers_.end(), pointer);
  if (!down) {
    if (held == heldPointers_.end()) return false;
    heldPointers_.erase(held);
    engine::EventSystem::PointerUp(pointer);
    return true;
  }
  if (held != heldPointers_.end() || !target) return false;
  if (!engine::EventSystem::PressDown(target->transform()->path(), pointer)) return false;
  heldPointers_.push_back(pointer);
  return true;
}

// Turns the wanted value into a point on the track and presses there. On a 0 to 100 slider at 40,
// a delta of 10 gives 50, so the tap lands halfway along; at 95 the sum is clamped to 100 and the
// end drag is used. Zero is clamped too, so a 20 to 100 slider goes to 20.
bool KeyBindings::StepSlider(engine::Slider* s, float delta, bool toZero) {
  auto* rt = s->rectTransform();
  if (!rt) return false;
  float range = s->maxValue() - s->minValue();
  if (range <= 0) return false;
  float target = toZero ? std::clamp(0.0f, s->minValue(), s->maxValue()) : std::clamp(s->value() + delta, s->minValue(), s->maxValue());
  float t = (target - s->minValue()) / range;
  // Positions run from the left or bottom edge, so reversed sliders mirror the fraction: 0.3
  // becomes 0.7.
  if (s->direction == engine::Slider::Direction::RightToLeft || s->direction == engine::Slider::Direction::TopToBottom)
    t = 1 - t;
  bool horizontal = s->direction == engine::Slider::Direction::LeftToRight || s->direction == engine::Slider::Direction::RightToLeft;
  auto along = [&](float f) { return ScreenPointOf(rt, horizontal ? Vector2{f, 0.5f} : Vector2{0.5f, f}); };
  // One id serves all slider gestures, since each goes down and up again before returning.
  const int pointer = kPointerBase + 50;
  // A tap on the slider's track sets the value there. The ends are reached by pressing just
  // inside and dragging past the end, so they come out exact rather than a hair inside.
  if (t > 0.001f && t < 0.999f) {
    Vector2 p = along(t);
    // Tested before PointerDown, so a covered track leaves no pointer down.
    if (engine::EventSystem::PressTargetAt(p) != s->gameObject()) return false;
    engine::EventSystem::PointerDown(pointer, p);
    engine::EventSystem::PointerUp(pointer, p);
    return true;
  }
  bool top = t >= 0.5f;
  Vector2 start = along(top ? 0.99f : 0.01f), end = along(top ? 1.0f : 0.0f);
  Vector2 dir = end - start;
  float len = dir.magnitude();
  // Going past the end by more than the drag threshold makes the move count as a drag. On a
  // 400-pixel track starting at x = 100, the press is at 496 and the pointer ends 20 pixels plus
  // the threshold beyond 500. A track of no length skips the division.
  Vector2 past = len > 0 ? end + dir / len * (engine::EventSystem::kDragThreshold + 20.0f) : end;
  if (engine::EventSystem::PressTargetAt(start) != s->gameObject()) return false;
  engine::EventSystem::PointerDown(pointer, start);
  engine::EventSystem::PointerMove(pointer, past);
  engine::EventSystem::PointerUp(pointer, past);
  return true;
}

bool KeyBindings::Perform(Action a, bool down) {
  Target t = TargetOf(a);
  // A pointer per action lets a horn and the brake be held together.
  const int pointer = kPointerBase + static_cast<int>(a);
  switch (a) {
    case Action::ThrottleUp:
    case Action::ThrottleDown:
    case Action::ThrottleZero: {
      if (!down) return false;
      GameObject* go = FindControl(t.name);
      auto* s = go ? go->GetComponent<engine::Slider>() : nullptr;
      if (!s) return false;
      return StepSlider(s, a == Action::ThrottleUp ? kThrottleStep : -kThrottleStep, a == Action::ThrottleZero);
    }
    case Action::Brake: {
      // A brake button is held while the key is; a brake slider goes to full and back.
      if (!down && Hold(pointer, nullptr, false)) return true;
      GameObject* go = FindControl(t.name);
      if (!go) return false;
      // Key-down asks for exactly the distance left to the maximum; key-up sends the slider to
      // zero, not to its earlier value.
      if (auto* s = go->GetComponent<engine::Slider>()) return StepSlider(s, s->maxValue() - s->value(), !down);
      return down && Hold(pointer, go, true);
    }
    case Action::TracksideCut: return false;  // the game reads the key from Input
    case Action::Pause: {
      GameObject* go = down ? PauseControl() : nullptr;
      return go && engine::EventSystem::Press(go->transform()->path());
    }
    case Action::HornA:
    case Action::HornB:
      return Hold(pointer, down ? FindControl(t.name, t.part, t.index) : nullptr, down);
    case Action::Camera: {
      if (!down) return false;
      // The views are buttons named "...View"; when their list is closed, the camera menu
      // button ("...Camera...") opens it first.
      auto views = [] {
        std::vector<GameObject*> out;
        for (int i = 0;; ++i) {
          GameObject* go = FindControl("", "view", i);
          if (!go) break;
          out.push_back(go);
        }
        return out;
      };
      std::vector<GameObject*> list = views();
      if (list.empty()) {
        GameObject* menu = FindControl("", "camera");
        if (!menu || !engine::EventSystem::Press(menu->transform()->path())) return false;
        list = views();
        // The menu press worked but no view can be reached yet, so the key counts as handled and a
        // later press picks a view.
        if (list.empty()) return true;
      }
      // The remainder wraps the cursor to the current list, whose length may change between
      // presses: with three views the picks run 0, 1, 2, 0.
      GameObject* go = list[static_cast<size_t>(cameraCursor_++ % static_cast<int>(list.size()))];
      return engine::EventSystem::Press(go->transform()->path());
    }
    default: {
      if (!down) return false;
      // The first target found decides the result; a failed press on it does not try the next.
      for (const Target& each : TargetsOf(a))
        if (GameObject* go = FindTarget(each)) return engine::EventSystem::Press(go->transform()->path());
      return false;
    }
  }
}

bool KeyBindings::Handle(const SDL_KeyboardEvent& e) {
  if (e.keysym.sym == SDLK_F1) {
    if (e.type == SDL_KEYDOWN && !e.repeat) help_ = !help_;
    return true;
  }
  for (const Binding& b : Bindings()) {
    if (std::find(b.keys.begin(), b.keys.end(), e.keysym.sym) == b.keys.end()) continue;
    // Returning false lets the key travel on to Input, where the game reads it.
    if (b.action == Action::TracksideCut) return false;
    bool down = e.type == SDL_KEYDOWN;
    bool stepping = b.action == Action::ThrottleUp || b.action == Action::ThrottleDown;
    // Held keys repeat only the throttle steps; a held horn is one long press.
    if (e.repeat && !(down && stepping)) return true;
    // A miss is logged once per key press, not on repeats or key-up, and the key is still
    // consumed.
    if (!Perform(b.action, down) && down && !e.repeat)
      engine::Debug::Log(engine::Str("[Desktop] ", b.keyText, ": no ", b.label, " control to work here"));
    return true;
  }
  return false;
}

void KeyBindings::ReleaseAll() {
  // Loops over a copy because Hold erases from heldPointers_.
  for (int p : std::vector<int>(heldPointers_)) Hold(p, nullptr, false);
}

void KeyBindings::DrawHelp(Painter& p, TextDrawer& t) {
  if (!help_) return;
  const float h = static_cast<float>(p.height()), w = static_cast<float>(p.width());
  // Sizes follow the window height, with a floor for small ones. At 1920 x 1080 a row is 48.6
  // pixels and the panel 810 wide.
  const float row = std::max(14.0f, h * 0.045f);
  const auto& rows = Bindings();
  const float panelW = std::min(w * 0.9f, std::max(360.0f, h * 0.75f));
  const float panelH = row * (static_cast<float>(rows.size()) + 3.0f);
  const float x = w - panelW - row * 0.5f, y = row * 0.5f;
  p.FillRect(x, y, panelW, panelH, {0, 0, 0, 0.78f});
  TextBox title;
  title.text = "<b>Keys</b>  (F1 closes)";
  title.fontSize = row * 0.62f;
  title.alignment = engine::TextAnchor::MiddleLeft;
  title.width = panelW - row;
  title.height = row * 1.4f;
  t.DrawInRect(title, x + row * 0.5f, y + row * 0.3f);
  for (size_t i = 0; i < rows.size(); ++i) {
    // Looked up again on each draw, so the greying follows what is on screen.
    bool on = Available(rows[i].action);
    // The title ends 1.7 rows down, so the list starts at 1.9; the three extra rows in panelH
    // cover this and the bottom margin.
    float ry = y + row * (1.9f + static_cast<float>(i));
    TextBox key;
    key.text = rows[i].keyText;
    key.fontSize = row * 0.5f;
    key.style = engine::FontStyle::Bold;
    key.alignment = engine::TextAnchor::MiddleLeft;
    key.width = panelW * 0.42f;
    key.height = row;
    key.color = on ? engine::Color{1, 0.86f, 0.35f, 1} : engine::Color{0.55f, 0.55f, 0.55f, 1};
    t.DrawInRect(key, x + row * 0.5f, ry);
    TextBox label = key;
    label.text = on ? rows[i].label : std::string(rows[i].label) + " (not here)";
    label.style = engine::FontStyle::Normal;
    label.width = panelW * 0.55f;
    label.color = on ? engine::Color::white() : engine::Color{0.55f, 0.55f, 0.55f, 1};
    t.DrawInRect(label, x + panelW * 0.44f, ry);
  }
}

}  // namespace desktop
