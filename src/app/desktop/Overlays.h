// What the game shows outside its canvases, drawn by the front end over the UI: the toasts
// posted to the toast sink (one at a time, in order, at the bottom of the screen, as the phone
// shows them), then a full-screen ad of the ad stand-in while one is showing.
#pragma once

#include <deque>
#include <string>

#include "sdk/android/ToastSink.h"

namespace desktop {

class Painter;
class TextDrawer;

// The toasts on screen for the running engine. It takes the sink's pending toasts every frame
// (from its own Draw hook, so a headless run's screenshot shows what a window would), and
// times them on unscaled engine time: a short toast stays 2 s, a long one 3.5 s.
class ToastQueue {
 public:
  static constexpr double kShortSeconds = 2.0;
  static constexpr double kLongSeconds = 3.5;
  static constexpr double kFadeSeconds = 0.25;

  ToastQueue();
  ~ToastQueue();
  ToastQueue(const ToastQueue&) = delete;
  ToastQueue& operator=(const ToastQueue&) = delete;

  // The running engine's queue (made, and its hook added, on first use).
  static ToastQueue& Get();

  // Takes what was posted and moves on to the next toast when one is due.
  void Update(double now);
  // The toast showing and its opacity 0..1; empty text when none.
  std::string currentText() const { return showing_ ? current_.text : std::string(); }
  float currentAlpha(double now) const;
  size_t waiting() const { return queue_.size(); }

 private:
  std::deque<android::ToastMessage> queue_;
  android::ToastMessage current_;
  bool showing_ = false;
  double shownAt_ = 0;
  long long hook_ = 0;
};

void DrawGameOverlays(Painter& painter, TextDrawer& text);

}  // namespace desktop
