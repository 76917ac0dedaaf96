// EventSystem: turns presses into UI events. A press at a screen point goes to the topmost
// graphic there that is a raycast target (highest canvas sorting order first, then what draws
// last); from that graphic the event goes up to the nearest object with a handler for it.
// Inactive objects, disabled canvases or raycasters, canvas groups that do not block raycasts
// and graphics with raycastTarget off are passed through. Controls that are not interactable
// receive the event and ignore it.
//
// Pointers are numbered: the mouse is kMouse, touches use their finger id. A click is a press
// and a release on the same click handler. A pointer that moves more than kDragThreshold pixels
// while pressed starts a drag on the nearest drag handler (a slider, a scroll view).
//
// Put an EventSystem component in a scene to feed it from Input (mouse button 0 and touches);
// the static calls work without one (tests, scripted input). Press-by-path presses the centre
// of an object's rectangle through the same checks, so a covered, inactive or
// non-interactable button does not react.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/GraphicRaycaster.h"

namespace engine {

class EventSystem : public Component {
 public:
  static constexpr int kMouse = -1;
  static constexpr float kDragThreshold = 10.0f;  // screen pixels

  // Feeds the pointer calls below from Input each frame.
  void Update() override;

  // Every hit at a screen point, topmost first.
  static std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);
  // The topmost hit object, or null.
  static GameObject* TopmostAt(Vector2 screenPoint);
  // The object a click at this point reaches (nearest click or pointer-down handler above the
  // topmost hit), or null.
  static GameObject* PressTargetAt(Vector2 screenPoint);

  // --- Pointers (screen pixels, origin bottom-left) ---
  // Returns whether a handler received the press.
  static bool PointerDown(int pointerId, Vector2 screenPoint);
  static void PointerMove(int pointerId, Vector2 screenPoint);
  // Returns whether a click was delivered (press and release on one click handler).
  static bool PointerUp(int pointerId, Vector2 screenPoint);
  // Ends the pointer where it last was.
  static bool PointerUp(int pointerId);
  // A press and release at one point; returns whether a click was delivered.
  static bool Click(Vector2 screenPoint);
  static bool IsPointerDown(int pointerId);
  // Whether any pointer is down over a UI graphic (the game ignores world touches then).
  static bool IsPointerOverGameObject();

  // --- By object path ("Canvas/Home/PlayButton") ---
  // The screen point at `normalized` (0..1 of the object's rectangle; centre by default);
  // empty when the object is missing or inactive.
  static std::optional<Vector2> ScreenPointOf(std::string_view path, Vector2 normalized = {0.5f, 0.5f});
  // Clicks the object. Returns true only when the press reached it (it is the topmost target
  // at its centre, on screen) and its handler is interactable; otherwise logs why not.
  static bool Press(std::string_view path);
  // Presses and holds the object with `pointerId` (release with PointerUp); same checks and
  // result as Press.
  static bool PressDown(std::string_view path, int pointerId = 100);
};

}  // namespace engine
