// Internal state shared by the engine's own files.
#pragma once

#include <string>

namespace engine {
class Engine;
namespace detail {

struct AppState {
  std::string dataPath;
  std::string assetsPath;
  bool headless = true;
  bool focused = true;
  bool paused = false;
  int targetFrameRate = -1;
  int screenWidth = 1920;
  int screenHeight = 1080;
};
AppState& App();

void MarkMainThread();
void DrainMainThreadQueue();
void ClearMainThreadQueue();
void FlushPrefsOnShutdown(Engine& engine);

}  // namespace detail
}  // namespace engine
