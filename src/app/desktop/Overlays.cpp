/*
 * Feeds posted toasts through a queue and paints the current one over the UI. A Draw-phase hook
 * runs Update, which collects new messages and decides which one is showing; DrawGameOverlays only
 * reads that state. Both read unscaled time, so a toast's age and its fade share one clock.
 */
#include "app/desktop/Overlays.h"

#include <algorithm>

#include "app/desktop/Painter.h"
#include "app/desktop/TextDrawer.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace desktop {

ToastQueue::ToastQueue() {
  hook_ = engine::Engine::Current().AddHook(engine::FramePhase::Draw, [this] { Update(engine::Time::UnscaledTime()); });
}

ToastQueue::~ToastQueue() {
  if (engine::Engine::HasCurrent()) engine::Engine::Current().RemoveHook(hook_);
}

ToastQueue& ToastQueue::Get() { return engine::Engine::Current().Service<ToastQueue>(); }

void ToastQueue::Update(double now) {
  for (auto& t : android::ToastSink::TakePending()) queue_.push_back(std::move(t));
  if (showing_) {
    double len = current_.duration == android::ToastSink::LENGTH_LONG ? kLongSeconds : kShortSeconds;
    // Expiry and the next start happen in one call, so waiting toasts follow without an empty
    // frame.
    if (now - shownAt_ >= len) showing_ = false;
  }
  if (!showing_ && !queue_.empty()) {
    current_ = queue_.front();
    queue_.pop_front();
    showing_ = true;
    shownAt_ = now;
  }
}

float ToastQueue::currentAlpha(double now) const {
  if (!showing_) return 0.0f;
  double len = current_.duration == android::ToastSink::LENGTH_LONG ? kLongSeconds : kShortSeconds;
  double t = now - shownAt_;
  // For a short toast, age 0.125 s gives 0.501 and age 1.9 s gives 0.4. The added 0.001 keeps age
  // 0 above zero, which DrawToast would skip.
  double a = std::min({1.0, t / kFadeSeconds + 0.001, (len - t) / kFadeSeconds});
  return static_cast<float>(std::clamp(a, 0.0, 1.0));
}

namespace {

void DrawToast(Painter& p, TextDrawer& t) {
  ToastQueue& q = ToastQueue::Get();
  std::string text = q.currentText();
  if (text.empty()) return;
  float alpha = q.currentAlpha(engine::Time::UnscaledTime());
  if (alpha <= 0) return;
  const float h = static_cast<float>(p.height()), w = static_cast<float>(p.width());
  const float px = std::max(10.0f, h * 0.03f);
  auto [tw, th] = t.Measure(text, static_cast<int>(px));
  float boxW = std::min(w * 0.9f, static_cast<float>(tw) + px * 2.0f);
  float boxH = static_cast<float>(th) + px;
  // True once the 90% cap bites: with w and h 1000, px is 30 and text wider than 840 gets the
  // taller box.
  if (tw > boxW - px * 2.0f) boxH = static_cast<float>(th) * 2.2f + px;  // wraps onto a second line
  float x = (w - boxW) * 0.5f, y = h * 0.86f - boxH;
  p.FillRect(x, y, boxW, boxH, {0.2f, 0.2f, 0.2f, 0.88f * alpha});
  TextBox box;
  box.text = text;
  box.rich = false;
  box.fontSize = px;
  box.width = boxW - px;
  box.height = boxH;
  box.color = {1, 1, 1, alpha};
  t.DrawInRect(box, x + px * 0.5f, y);
}

}  // namespace

void DrawGameOverlays(Painter& painter, TextDrawer& text) { DrawToast(painter, text); }

}  // namespace desktop
