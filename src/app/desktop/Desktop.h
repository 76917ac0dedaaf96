// The desktop front end: a window that draws the world and UI, takes mouse, touch and keys,
// and plays sound. Headless runs never touch it.
#pragma once

#include <optional>

namespace engine {
class Engine;
}

namespace desktop {

// True when a window can be opened (a display is present and the front end was built).
bool IsAvailable();
// Runs the engine in a window until it is closed, Application::Quit, or `seconds` pass.
int Run(engine::Engine& eng, std::optional<double> seconds);

}  // namespace desktop
