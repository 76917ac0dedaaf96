// Facts about the running application and the screen.
#pragma once

#include <string>

#include "engine/core/Event.h"

namespace engine {

class Application {
 public:
  static std::string persistentDataPath();   // the data folder, no trailing slash
  static std::string streamingAssetsPath();  // the shipped assets/ folder
  static std::string version();
  static std::string productName();
  static std::string identifier();
  static bool isHeadless();
  static bool isFocused();
  static bool isPaused();

  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);  // -1 or 0: the platform default (60)

  // Ends the real-time loop after the current frame.
  static void Quit();

  // A quit asked for by a signal (SIGINT, SIGTERM, SIGHUP). Safe from a signal handler and from
  // any thread: it only records `signal` in a lock-free flag, which whoever runs the frame loop
  // polls and turns into Quit (the first signal recorded is kept).
  static void QuitFromSignal(int signal) noexcept;
  // The signal recorded by QuitFromSignal, 0 when none has been since ClearQuitSignal.
  static int quitSignal() noexcept;
  static void ClearQuitSignal() noexcept;

  // Front ends report focus and minimise here; components get OnApplicationFocus/Pause.
  static void SetFocus(bool hasFocus);
  static void SetPause(bool paused);
};

class Screen {
 public:
  static int width();
  static int height();
  static void SetResolution(int width, int height);  // front ends call this on resize
};

}  // namespace engine
