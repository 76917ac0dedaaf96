// Keyboard, mouse and touch state for the current frame. Front ends and scripted input feed
// it with the Set*/Feed* calls at any time; the frame loop applies what was fed at step 2, so
// "went down this frame" holds for exactly one frame.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class KeyCode {
  None, Space, Return, Escape, Backspace, Tab,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  LeftShift, RightShift, LeftControl, RightControl, Plus, Minus, Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;       // screen pixels, origin bottom-left
  Vector2 deltaPosition;  // since the last frame
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  static bool GetKey(KeyCode k);
  static bool GetKeyDown(KeyCode k);
  static bool GetKeyUp(KeyCode k);
  static bool anyKey();

  static int touchCount();
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();

  static Vector2 mousePosition();   // screen pixels, origin bottom-left
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector2 mouseScrollDelta();

  // --- Feeding (front ends, scripts, tests) ---
  static void SetKey(KeyCode k, bool down);
  static void SetMousePosition(Vector2 p);
  static void SetMouseButton(int button, bool down);
  static void AddScroll(Vector2 delta);
  // Begins, moves or ends a touch; the phase for the frame is derived from what was fed.
  static void FeedTouch(int fingerId, Vector2 position, bool down);
  // Forgets every key, button and touch (focus lost, tests).
  static void ResetAll();

  // Called by the frame loop at step 2.
  static void BeginFrame();
};

}  // namespace engine
