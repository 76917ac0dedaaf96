// The desktop front end: a window that draws the world and UI, takes mouse, touch and keys,
// and plays sound. Headless runs never open a window; they can still draw frames off-screen
// (screenshots, ScreenCapture) with the same drawing code.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace engine {
class Engine;
class Texture2D;
}

namespace desktop {

// True when a window can be opened (a display is present and the front end was built).
bool IsAvailable();
// Runs the engine in a window until it is closed, Application::Quit, or `seconds` pass.
int Run(engine::Engine& eng, std::optional<double> seconds);

// The current frame of the running engine drawn off-screen at `width` x `height` pixels
// (the Screen size when 0), as RGBA; null when the front end was not built or SDL fails.
std::shared_ptr<engine::Texture2D> RenderOffscreen(int width = 0, int height = 0);

// Makes ScreenCapture return frames drawn off-screen on demand (headless runs; the window
// installs this itself). Removed with RemoveOffscreenCapture.
void InstallOffscreenCapture();
void RemoveOffscreenCapture();

// A PNG of the frame drawn once `atSeconds` of unscaled time have passed, written at the end
// of that frame's drawing. Only a new or regular file is written: a device, folder or symbolic
// link at `file` fails the job (at once when it is there already) and is left untouched.
struct ScreenshotJob {
  std::string file;
  double atSeconds = 0;
  bool done = false;   // tried (written or failed)
  bool written = false;
  std::string error;   // why not, when done and not written
};
std::shared_ptr<ScreenshotJob> ScheduleScreenshot(engine::Engine& eng, std::string file, double atSeconds);

}  // namespace desktop
