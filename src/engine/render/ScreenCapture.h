// ScreenCapture: the last frame a front end drew. A front end that draws hands each finished
// frame to SubmitFrame (or installs a source that renders one on demand); without either, a
// capture is a blank opaque black frame of the screen's size.
#pragma once

#include <functional>
#include <memory>

namespace engine {

class Texture2D;

class ScreenCapture {
 public:
  // A new texture holding a copy of the last drawn frame (never the front end's own buffer).
  static std::shared_ptr<Texture2D> CaptureScreenshotAsTexture();

  // --- For front ends ---
  // Stores `frame` as the last drawn frame (copied).
  static void SubmitFrame(const Texture2D& frame);
  // A function that renders a frame on demand; tried before the last submitted frame. An
  // empty function removes it; a source returning null falls back to the submitted frame.
  static void SetFrameSource(std::function<std::shared_ptr<Texture2D>()> source);
  // Forgets the submitted frame and the source.
  static void Clear();
};

}  // namespace engine
