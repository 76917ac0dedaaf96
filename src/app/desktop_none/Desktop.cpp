/*
 * Answers the desktop calls in a build without a drawing front end: each returns failure or an
 * empty result at once, or does nothing.
 */
#include "app/desktop/Desktop.h"

namespace desktop {

bool IsAvailable() { return false; }
int Run(engine::Engine&, std::optional<double>) { return 1; }
std::shared_ptr<engine::Texture2D> RenderOffscreen(int, int) { return nullptr; }
void InstallOffscreenCapture() {}
void RemoveOffscreenCapture() {}

std::shared_ptr<ScreenshotJob> ScheduleScreenshot(engine::Engine&, std::string file, double atSeconds) {
  auto job = std::make_shared<ScreenshotJob>();
  job->file = std::move(file);
  job->atSeconds = atSeconds;
  // Finished from the start, so a caller waiting on the job sees the error.
  job->done = true;
  job->error = "this build has no drawing front end (SDL2 was not found)";
  return job;
}

}  // namespace desktop
