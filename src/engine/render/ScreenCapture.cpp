/*
 * Keeps one submitted frame and one optional frame source on the current engine, and answers a
 * capture from the source first, then the stored frame, then a black texture.
 */
#include "engine/render/ScreenCapture.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/io/Texture2D.h"

namespace engine {

namespace {
struct CaptureState {
  std::shared_ptr<Texture2D> last;
  std::function<std::shared_ptr<Texture2D>()> source;
};
CaptureState& S() { return Engine::Current().Service<CaptureState>(); }

std::shared_ptr<Texture2D> Copy(const Texture2D& t) {
  auto out = std::make_shared<Texture2D>(t.width(), t.height());
  out->pixels() = t.pixels();
  out->name = t.name;
  return out;
}
}  // namespace

std::shared_ptr<Texture2D> ScreenCapture::CaptureScreenshotAsTexture() {
  auto& s = S();
  if (s.source)
    if (auto frame = s.source()) return Copy(*frame);
  // Copied again on the way out, so a caller that edits its capture leaves the stored frame
  // unchanged for the next one.
  if (s.last) return Copy(*s.last);
  return std::make_shared<Texture2D>(Screen::width(), Screen::height(), Color32{0, 0, 0, 255});
}

void ScreenCapture::SubmitFrame(const Texture2D& frame) { S().last = Copy(frame); }

void ScreenCapture::SetFrameSource(std::function<std::shared_ptr<Texture2D>()> source) { S().source = std::move(source); }

void ScreenCapture::Clear() {
  S().last.reset();
  S().source = nullptr;
}

}  // namespace engine
