// InputBridge: SDL's events into engine::Input, between frames.
//  - The left mouse button is a touch (finger 0), as the game was made for touch: clicks and
//    drags reach the event system as presses and moves, and touch look-around sees drags.
//    The other buttons, the wheel and the pointer position go to Input's mouse state.
//  - Real touches (SDL finger events) are fingers 1 to 97 (a touch beyond that is ignored); the
//    mouse events SDL makes up from them are ignored. Pointer ids above them belong to others
//    (the engine's own presses, scripts, the shortcuts: see README.md), so a script running in
//    the window never shares a finger with the player.
//  - A press and its release that arrive before the same frame would cancel out in Input's
//    per-frame state (the frame would see neither); the release is held back one frame.
//  - Focus loss releases everything held, so no key or horn stays down.
#pragma once

#include <SDL.h>

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Math.h"

namespace desktop {

// The engine key for an SDL key, or KeyCode::None.
engine::KeyCode MapKey(SDL_Keycode key);

// Typing into the focused input field: SDL text events add their characters, Backspace takes
// one away, Return submits, Escape leaves the field. Returns true when the event was typing (it
// then goes no further: a field being typed in takes the keys from the shortcuts).
bool TypeIntoFocusedField(const SDL_Event& e);

class InputBridge {
 public:
  static constexpr int kMouseFinger = 0;
  static constexpr int kFirstTouchFinger = 1;
  static constexpr int kLastTouchFinger = 97;

  // Window size in SDL's event coordinates; positions are scaled from it to the Screen size.
  void SetWindowSize(int w, int h);
  // Feeds one event; returns true when it was input.
  bool Handle(const SDL_Event& e);
  // Call after each engine frame: feeds the releases held back for it.
  void AfterFrame();
  // Releases every key, button and finger held (focus lost).
  void ReleaseAll();

  // Screen point (origin bottom-left, Screen pixels) of a window position.
  engine::Vector2 ToScreen(float windowX, float windowY) const;

 private:
  // Per key, button or finger: state changes reach Input at most one per frame, so every
  // press and every release is seen by some frame, in order.
  template <class K>
  struct Paced {
    struct Change { bool down; engine::Vector2 position; };
    struct Slot {
      bool held = false;       // as the player holds it now
      bool fedDown = false;    // as Input was last told
      bool changedThisFrame = false;
      std::vector<Change> queue;
    };
    std::map<K, Slot> slots;
  };
  void Finger(int id, bool down, engine::Vector2 p);
  void FingerMove(int id, engine::Vector2 p);
  void Key(engine::KeyCode k, bool down);
  void Button(int b, bool down);
  int FingerFor(SDL_FingerID id, bool create);

  int windowW_ = 1, windowH_ = 1;
  Paced<int> fingers_;
  Paced<engine::KeyCode> keys_;
  Paced<int> buttons_;
  std::map<SDL_FingerID, int> touchIds_;
};

}  // namespace desktop
