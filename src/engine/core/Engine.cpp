/*
 * Sets up an engine with its data folder, log, clock, random seed and world, runs its frames and
 * takes it all down again. g_current points to the running engine, and each engine puts back the
 * one before it, so nested engines must be destroyed in reverse order. Step runs one frame, from
 * queued main-thread work through input, fixed steps, updates and routines to cleanup, with hooks
 * called in between. RunFor, RunUntil and RunRealtime are loops around Step that end once a quit
 * is requested.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/core/DestroyQueue.h"
#include "engine/core/Files.h"
#include "engine/core/Input.h"
#include "engine/core/ObjectLifecycle.h"
#include "engine/core/Random.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/StaticReset.h"
#include "engine/core/World.h"
#include "engine/core/detail/EngineState.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
}

std::filesystem::path ResolveDataFolder(const std::filesystem::path& explicitDir) {
  if (!explicitDir.empty()) return explicitDir;
  // A variable that is set but empty counts as unset.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "trainsim";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "trainsim";
  return std::filesystem::current_path() / "trainsim-data";
}

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
  previous_ = g_current;
  // Set before the rest, so that code called further down can already use Current().
  g_current = this;
  dataDir_ = ResolveDataFolder(options_.dataDir);
  // With an error code, a folder that cannot be created does not throw here.
  std::error_code ec;
  std::filesystem::create_directories(dataDir_ / "logs", ec);
  Debug::SetConsoleEcho(options_.logToConsole);
  if (options_.logToFile) Debug::SetLogFile((dataDir_ / "logs" / "trainsim.log").string());
  // Every folder the game writes into lies below the data folder.
  if (int n = SweepStaleTempFiles(dataDir_); n > 0)
    Debug::Log(Str("[Files] Removed ", n, " stale temporary file(s) of interrupted saves under ", dataDir_.string()));
  if (options_.clock) Clock::SetCurrent(options_.clock);
  Random::InitState(options_.seed != 0 ? options_.seed
                                       : static_cast<std::uint64_t>(
                                             std::chrono::steady_clock::now().time_since_epoch().count()));
  detail::AppState& app = detail::App();
  app = detail::AppState{};
  app.dataPath = dataDir_.string();
  app.assetsPath = options_.assetsDir.string();
  app.headless = options_.headless;
  detail::MarkMainThread();
  detail::ClearMainThreadQueue();
  Input::ResetAll();
  world_ = new World(*this);
  // Last, so that a reset may reach anything of this engine.
  ResetRegisteredStatics();
}

Engine::~Engine() {
  // Every OnDisable/OnDestroy runs while services still exist, and while world() still answers.
  delete world_;
  world_ = nullptr;
  // Placed between the two teardowns: the objects are gone, the services still exist.
  detail::FlushPrefsOnShutdown(*this);
  // A service's destructor that asks for one already gone finds none, as it would in the map.
  byIndex_.clear();
  // A key is listed after its service is constructed. A service that asks for another in its
  // constructor therefore comes later in the list and is destroyed first, while the other still
  // exists.
  for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) services_.erase(*it);
  detail::ClearMainThreadQueue();
  if (options_.clock) Clock::SetCurrent(nullptr);
  Debug::CloseLogFile();
  g_current = previous_;
}

std::size_t Engine::NextServiceIndex() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

void Engine::Remember(std::size_t index, HolderBase* holder) {
  // Indexes are shared by all engines of the process, so the first one seen here may be 7. The
  // vector then grows to 8, and the null entries read as services not made yet.
  if (index >= byIndex_.size()) byIndex_.resize(index + 1, nullptr);
  byIndex_[index] = holder;
}

Engine& Engine::Current() {
  if (!g_current) {
    std::fprintf(stderr, "engine: no engine is running\n");
    std::abort();
  }
  return *g_current;
}
bool Engine::HasCurrent() { return g_current != nullptr; }

Engine::HookId Engine::AddHook(FramePhase phase, std::function<void()> fn) {
  // Ids start at 1, so 0 never names a hook.
  HookId id = ++nextHook_;
  hooks_.push_back({phase, {id, std::move(fn)}});
  return id;
}

void Engine::RemoveHook(HookId id) {
  // Only emptied, because RunHooks may be walking the list by index; Step erases empty entries at
  // the frame's end.
  for (auto& h : hooks_)
    if (h.second.first == id) h.second.second = nullptr;
}

void Engine::RunHooks(FramePhase phase) {
  // A hook added during the walk lands past n and waits until its phase next runs.
  size_t n = hooks_.size();
  for (size_t i = 0; i < n; ++i)
    if (hooks_[i].first == phase && hooks_[i].second.second) {
      auto fn = hooks_[i].second.second;  // a hook may add or remove hooks
      fn();
    }
}

void Engine::Step(double dt) {
  if (dt < 0) dt = 0;
  World& w = *world_;
  FrameTime& t = w.frame;
  ObjectLifecycle& objects = w.objects();
  inFrame_ = true;

  t.phase = LoopPhase::Dispatch;
  detail::DrainMainThreadQueue();
  RunHooks(FramePhase::FrameStart);

  t.phase = LoopPhase::Input;
  Input::BeginFrame();
  t.frameCount++;
  t.unscaledDeltaTime = static_cast<float>(dt);
  t.deltaTime = static_cast<float>(dt * t.timeScale);
  t.time += t.deltaTime;
  t.unscaledTime += dt;

  t.phase = LoopPhase::Fixed;
  objects.RunStarts();  // Start comes before a component's first FixedUpdate as well as its first Update
  t.fixedAccumulator += t.deltaTime;
  // With a fixed step of 0.02 and a scaled delta of 0.05, two rounds run and 0.01 is carried to
  // the next frame. The 1e-9 accepts a sum that rounding left just short.
  while (t.fixedAccumulator + 1e-9 >= t.fixedDeltaTime && t.timeScale > 0) {
    t.fixedAccumulator -= t.fixedDeltaTime;
    t.fixedTime += t.fixedDeltaTime;
    t.inFixedStep = true;
    objects.RunFixedUpdate();
    RunHooks(FramePhase::PhysicsStep);
    t.inFixedStep = false;
  }

  t.phase = LoopPhase::Update;
  // Run again, because the fixed steps and their hooks may have added components.
  objects.RunStarts();
  objects.RunUpdate();

  t.phase = LoopPhase::Routines;
  w.routines().Resume(false);

  t.phase = LoopPhase::Tweens;
  RunHooks(FramePhase::Tweens);

  t.phase = LoopPhase::LateUpdate;
  objects.RunLateUpdate();
  RunHooks(FramePhase::Draw);

  t.phase = LoopPhase::EndOfFrame;
  w.routines().Resume(true);

  t.phase = LoopPhase::Cleanup;
  // Comes before Sweep, so that what falls due in this frame is also torn down in it.
  w.destroys().FireDelayed();
  w.destroys().Sweep();
  w.scenes().AdvanceLoads();
  RunHooks(FramePhase::FrameEnd);
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [](auto& h) { return !h.second.second; }), hooks_.end());

  t.phase = LoopPhase::Idle;
  inFrame_ = false;
}

void Engine::RunFor(double seconds) {
  // The 1e-9 keeps rounding from adding a frame: 0.1 seconds at 0.02 takes five steps even if they
  // sum to slightly less.
  double end = world_->frame.unscaledTime + seconds - 1e-9;
  while (world_->frame.unscaledTime < end && !quitRequested_) Step(steppedDt);
}

bool Engine::RunUntil(const std::function<bool()>& pred, double maxSeconds) {
  // A condition that already holds costs no frame.
  if (pred()) return true;
  double end = world_->frame.unscaledTime + maxSeconds - 1e-9;
  while (world_->frame.unscaledTime < end && !quitRequested_) {
    Step(steppedDt);
    if (pred()) return true;
  }
  return pred();
}

void Engine::RunRealtime(const std::function<bool()>& keepRunning) {
  using clock = std::chrono::steady_clock;
  auto last = clock::now();
  while (!quitRequested_) {
    int fps = Application::targetFrameRate();
    // A target of zero or less runs at 60.
    if (fps <= 0) fps = 60;
    auto frame = std::chrono::duration<double>(1.0 / fps);
    auto now = clock::now();
    double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    Step(std::min(dt, 0.1));  // a long stall (debugger, suspend) is not replayed as one huge step
    if (keepRunning && !keepRunning()) break;
    auto spent = clock::now() - now;
    // At 60 frames a second a frame lasts about 16.7 ms, so a step of 5 ms is followed by about
    // 11.7 ms of sleep, and one longer than the frame by none.
    if (spent < frame) std::this_thread::sleep_for(frame - spent);
  }
}

}  // namespace engine
