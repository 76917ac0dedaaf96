/*
 * Keeps input in two copies: feeding calls write g_fed under the mutex, and queries read g_frame
 * without it. BeginFrame carries the fed state over once per frame, so answers stay the same until
 * its next call, and key and button edges come from comparing with the previous frame. Queries
 * must therefore not overlap BeginFrame or ResetAll on another thread.
 */
#include "engine/core/Input.h"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>

namespace engine {

namespace {
constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
struct Fed {
  std::array<bool, kKeys> keys{};
  std::array<bool, 3> buttons{};
  Vector2 mouse;
  Vector2 scroll;
  std::map<int, std::pair<Vector2, bool>> fingers;  // id -> position, down
};
struct Frame {
  std::array<bool, kKeys> keys{}, prevKeys{};
  std::array<bool, 3> buttons{}, prevButtons{};
  Vector2 mouse;
  Vector2 scroll;
  std::vector<Touch> touches;
  std::map<int, Vector2> lastTouch;
};
std::mutex g_mu;
Fed g_fed;
Frame g_frame;
// Keeps the index inside the arrays: Count or anything beyond it lands on the last slot, that of
// Minus.
size_t K(KeyCode k) { return std::min(static_cast<size_t>(k), kKeys - 1); }
}  // namespace

bool Input::GetKey(KeyCode k) { return g_frame.keys[K(k)]; }
bool Input::GetKeyDown(KeyCode k) { return g_frame.keys[K(k)] && !g_frame.prevKeys[K(k)]; }
bool Input::GetKeyUp(KeyCode k) { return !g_frame.keys[K(k)] && g_frame.prevKeys[K(k)]; }
bool Input::anyKey() {
  return std::any_of(g_frame.keys.begin(), g_frame.keys.end(), [](bool b) { return b; });
}
int Input::touchCount() { return static_cast<int>(g_frame.touches.size()); }
Touch Input::GetTouch(int i) {
  if (i < 0 || i >= touchCount()) return {};
  return g_frame.touches[static_cast<size_t>(i)];
}
// The reference stays, but its contents are replaced by the next BeginFrame or ResetAll.
const std::vector<Touch>& Input::touches() { return g_frame.touches; }
Vector2 Input::mousePosition() { return g_frame.mouse; }
bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && g_frame.buttons[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonDown(int b) {
  return b >= 0 && b < 3 && g_frame.buttons[static_cast<size_t>(b)] && !g_frame.prevButtons[static_cast<size_t>(b)];
}
bool Input::GetMouseButtonUp(int b) {
  return b >= 0 && b < 3 && !g_frame.buttons[static_cast<size_t>(b)] && g_frame.prevButtons[static_cast<size_t>(b)];
}
Vector2 Input::mouseScrollDelta() { return g_frame.scroll; }

void Input::SetKey(KeyCode k, bool down) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_fed.keys[K(k)] = down;
}
void Input::SetMousePosition(Vector2 p) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_fed.mouse = p;
}
void Input::SetMouseButton(int b, bool down) {
  if (b < 0 || b >= 3) return;
  std::lock_guard<std::mutex> lock(g_mu);
  g_fed.buttons[static_cast<size_t>(b)] = down;
}
void Input::AddScroll(Vector2 d) {
  std::lock_guard<std::mutex> lock(g_mu);
  // Adds up between frames: two calls with (0, 1) give that frame a scroll of (0, 2).
  g_fed.scroll += d;
}
void Input::FeedTouch(int fingerId, Vector2 position, bool down) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_fed.fingers[fingerId] = {position, down};
}
void Input::ResetAll() {
  std::lock_guard<std::mutex> lock(g_mu);
  g_fed = Fed{};
  // Clears the previous-frame arrays as well, so a key held until now reports no GetKeyUp, and a
  // touch vanishes without an Ended phase.
  g_frame = Frame{};
}

void Input::BeginFrame() {
  std::lock_guard<std::mutex> lock(g_mu);
  // Must run before the new keys are copied in, or both arrays would match and no press or release
  // would ever show.
  g_frame.prevKeys = g_frame.keys;
  g_frame.keys = g_fed.keys;
  g_frame.prevButtons = g_frame.buttons;
  g_frame.buttons = g_fed.buttons;
  g_frame.mouse = g_fed.mouse;
  g_frame.scroll = g_fed.scroll;
  g_fed.scroll = {};
  std::vector<Touch> touches;
  std::map<int, Vector2> last;
  for (auto it = g_fed.fingers.begin(); it != g_fed.fingers.end();) {
    int id = it->first;
    auto [pos, down] = it->second;
    auto prev = g_frame.lastTouch.find(id);
    // lastTouch holds just the fingers that were down in the previous frame, so presence there
    // means the touch continues.
    bool wasDown = prev != g_frame.lastTouch.end();
    Touch t;
    t.fingerId = id;
    t.position = pos;
    if (down) {
      t.deltaPosition = wasDown ? pos - prev->second : Vector2{};
      // A finger fed at (10, 10) is Began; fed again at (13, 10) it is Moved with delta (3, 0);
      // with no further feed it stays in the map and becomes Stationary.
      t.phase = !wasDown ? TouchPhase::Began : (t.deltaPosition == Vector2{} ? TouchPhase::Stationary : TouchPhase::Moved);
      last[id] = pos;
      touches.push_back(t);
      ++it;
    } else {
      // A finger pressed and lifted between two frames was never reported, so it gets no Ended
      // either.
      if (wasDown) {
        t.deltaPosition = pos - prev->second;
        t.phase = TouchPhase::Ended;
        touches.push_back(t);
      }
      it = g_fed.fingers.erase(it);
    }
  }
  g_frame.touches = std::move(touches);
  g_frame.lastTouch = std::move(last);
}

}  // namespace engine
