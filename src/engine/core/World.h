// Internal: the state one engine keeps for its objects, scenes and routines, as parts that each
// own their share. Only the engine's own files include this; everything else goes through
// GameObject, Component, SceneManager.
//
//   ObjectLifecycle   the objects, awake order and start queue; Awake/OnEnable/OnDisable, updates
//   DestroyQueue      Destroy now and later; the end-of-frame teardown and free
//   RoutineScheduler  running routines: start, stop, resume each frame
//   BuildScopes       which builder runs now (its tree is data until activation)
//   SceneLoader       the build list, loaded scenes, pending loads, the sceneLoaded event
#pragma once

#include <memory>

#include "engine/core/FrameTime.h"

namespace engine {

class Engine;
class ObjectLifecycle;
class DestroyQueue;
class RoutineScheduler;
class BuildScopes;
class SceneLoader;

class World {
 public:
  explicit World(Engine& engine);
  ~World();  // destroys every object (OnDisable/OnDestroy) while the world is still reachable
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The current engine's world; Get aborts when no engine runs.
  static World& Get();
  static World* TryGet();

  Engine& engine;
  FrameTime frame;

  ObjectLifecycle& objects() { return *objects_; }
  DestroyQueue& destroys() { return *destroys_; }
  RoutineScheduler& routines() { return *routines_; }
  BuildScopes& builds() { return *builds_; }
  SceneLoader& scenes() { return *scenes_; }

  void SendApplicationFocus(bool focus);
  void SendApplicationPause(bool paused);
  // Destroys every object, pending scene and routine (the engine's end).
  void DestroyEverything();

 private:
  // Declared in the order they are made; freed in reverse, so the objects go first.
  std::unique_ptr<BuildScopes> builds_;
  std::unique_ptr<SceneLoader> scenes_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::unique_ptr<DestroyQueue> destroys_;
  std::unique_ptr<ObjectLifecycle> objects_;
};

}  // namespace engine
