// The engine instance: owns the world (objects, scenes, routines), the per-engine services,
// and runs the frame loop. One engine is current at a time; tests make one per test.
// The frame loop's order is stated in src/engine/README.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Clock;
class World;

struct EngineOptions {
  std::filesystem::path dataDir;    // empty: DataFolder::Resolve("")
  std::filesystem::path assetsDir;  // the shipped assets folder
  bool headless = true;
  std::uint64_t seed = 0;           // 0: seeded from the time
  std::shared_ptr<Clock> clock;     // null: system clock
  bool logToConsole = true;
  bool logToFile = true;
};

// Points in the frame where other modules plug in (see the README for the full order).
enum class FramePhase {
  FrameStart,    // after the main-thread dispatcher, before input and time (HTTP polling)
  PhysicsStep,   // after each round of FixedUpdate (trigger detection)
  Tweens,        // after routines
  Draw,          // after LateUpdate (front ends)
  FrameEnd,      // after deferred destruction and scene activation
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();  // destroys every object (OnDisable/OnDestroy), saves prefs, releases services
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool HasCurrent();

  const EngineOptions& options() const { return options_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }

  // --- Running ---
  // One frame of `dt` unscaled seconds.
  void Step(double dt);
  void Step() { Step(steppedDt); }
  // Steps frames of `steppedDt` until `seconds` of unscaled time have passed.
  void RunFor(double seconds);
  // Steps until pred() is true (checked after each frame) or `maxSeconds` pass; returns pred().
  bool RunUntil(const std::function<bool()>& pred, double maxSeconds);
  // Runs frames paced to Application::targetFrameRate until Application::Quit or the
  // predicate (checked each frame, when given) returns false.
  void RunRealtime(const std::function<bool()>& keepRunning = {});
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  double steppedDt = 0.02;
  bool inFrame() const { return inFrame_; }

  // Internal: this engine's objects, scenes and routines (null until it is made).
  World* world() const { return world_; }

  // --- Extension points ---
  using HookId = long long;
  HookId AddHook(FramePhase phase, std::function<void()> fn);
  void RemoveHook(HookId id);

  // A per-engine service of type T, made on first use and destroyed with the engine, after
  // every object (in reverse order of creation). T needs a default constructor.
  template <class T>
  T& Service() {
    std::size_t i = ServiceIndex<T>();
    if (i < byIndex_.size() && byIndex_[i]) return static_cast<Holder<T>*>(byIndex_[i])->value;
    auto key = std::type_index(typeid(T));
    auto it = services_.find(key);
    if (it == services_.end()) {
      auto holder = std::make_unique<Holder<T>>();
      T* raw = &holder->value;
      serviceOrder_.push_back(key);
      Remember(i, holder.get());
      services_.emplace(key, std::move(holder));
      return *raw;
    }
    return static_cast<Holder<T>*>(it->second.get())->value;
  }
  template <class T>
  T* FindService() {
    std::size_t i = ServiceIndex<T>();
    if (i < byIndex_.size() && byIndex_[i]) return &static_cast<Holder<T>*>(byIndex_[i])->value;
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : &static_cast<Holder<T>*>(it->second.get())->value;
  }

 private:
  struct HolderBase { virtual ~HolderBase() = default; };
  template <class T> struct Holder : HolderBase { T value; };
  // Services are asked for many times a frame: each type gets a small number once per
  // process, and the engine keeps its services by that number beside the map.
  static std::size_t NextServiceIndex();
  template <class T>
  static std::size_t ServiceIndex() {
    static const std::size_t index = NextServiceIndex();
    return index;
  }
  void Remember(std::size_t index, HolderBase* holder);
  void RunHooks(FramePhase phase);

  EngineOptions options_;
  std::filesystem::path dataDir_;
  bool quitRequested_ = false;
  bool inFrame_ = false;
  std::vector<std::pair<FramePhase, std::pair<HookId, std::function<void()>>>> hooks_;
  HookId nextHook_ = 0;
  std::unordered_map<std::type_index, std::unique_ptr<HolderBase>> services_;
  std::vector<std::type_index> serviceOrder_;
  std::vector<HolderBase*> byIndex_;  // by ServiceIndex; null once its service is gone
  Engine* previous_ = nullptr;
  // Owned; a plain pointer so that it stays reachable while the world tears down (an OnDestroy
  // may still create or destroy objects).
  World* world_ = nullptr;
};

// Where the game keeps its files: `explicitDir` when given, else $XDG_DATA_HOME/trainsim,
// else ~/.local/share/trainsim.
std::filesystem::path ResolveDataFolder(const std::filesystem::path& explicitDir);

}  // namespace engine
