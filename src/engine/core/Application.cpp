/*
 * Gives static access to one process-wide state record, which exists whether or not an engine is
 * running. Most calls just read or write it; focus and pause changes are also passed on to the
 * current world, if there is one. The quit signal is kept apart in an atomic, so a signal handler
 * touches nothing else.
 */
#include "engine/core/Application.h"

#include <atomic>

#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/core/detail/EngineState.h"

#ifndef TRAINSIM_VERSION
#define TRAINSIM_VERSION "0.1.0"
#endif

namespace engine {

namespace detail {
AppState& App() {
  // Created on first use, so other static initialisers may call it too.
  static AppState s;
  return s;
}
}  // namespace detail

std::string Application::persistentDataPath() { return detail::App().dataPath; }
std::string Application::streamingAssetsPath() { return detail::App().assetsPath; }
std::string Application::version() { return TRAINSIM_VERSION; }
std::string Application::productName() { return "trainsim"; }
std::string Application::identifier() { return "com.kestovarstudio.trainsim"; }
bool Application::isHeadless() { return detail::App().headless; }
bool Application::isFocused() { return detail::App().focused; }
bool Application::isPaused() { return detail::App().paused; }
int Application::targetFrameRate() { return detail::App().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { detail::App().targetFrameRate = fps; }
void Application::Quit() {
  if (Engine::HasCurrent()) Engine::Current().RequestQuit();
}

namespace {
// A plain atomic store is all a signal handler may do here; anything else (the engine, locks,
// allocation) waits for the loop to poll it.
std::atomic<int> quitSignal_{0};
// An atomic built on a lock could deadlock if the handler interrupted the thread holding it.
static_assert(std::atomic<int>::is_always_lock_free);
}  // namespace

void Application::QuitFromSignal(int signal) noexcept {
  int none = 0;
  // Stores only over 0: after signal 2, a later 15 leaves 2 in place. Relaxed order is enough
  // because no other data is published through the flag.
  quitSignal_.compare_exchange_strong(none, signal, std::memory_order_relaxed);
}
int Application::quitSignal() noexcept { return quitSignal_.load(std::memory_order_relaxed); }
void Application::ClearQuitSignal() noexcept { quitSignal_.store(0, std::memory_order_relaxed); }

void Application::SetFocus(bool hasFocus) {
  if (detail::App().focused == hasFocus) return;
  // Set before the world is told, so callbacks that ask isFocused see the new value.
  detail::App().focused = hasFocus;
  if (World* w = World::TryGet()) w->SendApplicationFocus(hasFocus);
}

void Application::SetPause(bool paused) {
  if (detail::App().paused == paused) return;
  detail::App().paused = paused;
  if (World* w = World::TryGet()) w->SendApplicationPause(paused);
}

int Screen::width() { return detail::App().screenWidth; }
int Screen::height() { return detail::App().screenHeight; }
void Screen::SetResolution(int w, int h) {
  // Each side is checked alone: SetResolution(0, 720) keeps the width and changes the height.
  if (w > 0) detail::App().screenWidth = w;
  if (h > 0) detail::App().screenHeight = h;
}

}  // namespace engine
