// Internal: the state one engine keeps for its objects, scenes and routines. Only the engine's
// own files include this; everything else goes through GameObject, Component, SceneManager.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

namespace engine {

class Engine;

enum class LoopPhase { Idle, Dispatch, Input, Fixed, Update, Routines, Tweens, LateUpdate, EndOfFrame, Cleanup };

class World {
 public:
  explicit World(Engine& engine);
  ~World();
  static World& Get();
  static World* TryGet();

  // --- objects ---
  GameObject* NewObject(std::string name, Transform* parent, std::unique_ptr<Transform> t);
  void OnComponentAttached(GameObject* go, Component* c);
  void ActivateTree(GameObject* root);  // first activation of a built tree
  void OnActiveChanged(GameObject* go, bool nowActive);
  void OnEnabledChanged(Component* c);
  void MarkDestroyed(Object* obj);
  void DestroyLater(Object* obj, float delay);
  void SweepDestroyed();
  void FireDelayedDestroys();
  std::vector<GameObject*> LiveObjects() const;
  void DestroyEverything();

  // --- build scopes: objects created inside are data until ActivateTree ---
  void BeginBuild(Scene* target);
  void EndBuild();
  bool building() const { return buildDepth_ > 0; }
  // A built object hung under an object that is already live: it wakes with the outermost build
  // (its scene, or the template's Instantiate), or is destroyed if that scene is dropped.
  void NoteAttached(GameObject* go);
  void ActivateAttached(Scene* target);
  void DiscardAttached(Scene* target);
  static bool IsConstructing(const GameObject* go) { return go->constructing_; }

  // --- lifecycle per frame ---
  void RunStarts();
  void RunUpdate();
  void RunLateUpdate();
  void RunFixedUpdate();
  void SendApplicationFocus(bool focus);
  void SendApplicationPause(bool paused);

  // --- routines ---
  RoutineHandle StartRoutine(Component* owner, Routine r);
  void StopRoutine(RoutineHandle h);
  void StopRoutinesOf(Component* owner);
  void StopRoutinesUnder(GameObject* root);
  void StopRoutinesOfDead();
  bool IsRoutineRunning(RoutineHandle h) const;
  void ResumeRoutines(bool endOfFrame);
  size_t routineCount() const { return routines_.size(); }

  // --- scenes ---
  Scene* activeScene() const { return activeScene_; }
  Scene* persistentScene() const { return persistent_.get(); }
  Scene* creationScene() const;
  void MoveToPersistent(GameObject* root);
  std::shared_ptr<AsyncOperation> RequestLoad(int buildIndex, const std::string& requestedName, bool async);
  void AdvanceSceneLoads();
  std::vector<GameObject*> RootsOf(const Scene* s) const;

  // --- time ---
  double time = 0, unscaledTime = 0, fixedTime = 0;
  float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1;
  float fixedDeltaTime = 0.02f;
  double fixedAccumulator = 0;
  bool inFixedStep = false;
  long long frameCount = 0;
  LoopPhase phase = LoopPhase::Idle;

  Engine& engine;

 private:
  struct RoutineSlot {
    long long id;
    Ref<Component> owner;
    Component* ownerRaw;
    Routine::Handle root;
    bool stopped = false;
  };
  void Advance(RoutineSlot& s, bool endOfFrame, bool immediate);
  bool Ready(Routine::promise_type& p, bool endOfFrame, bool immediate) const;
  void DestroyRoutineFrames(RoutineSlot& s);
  template <class F>
  static void ForEachUpdating(const std::vector<Component*>& list, const char* what, F fn);
  void AwakeComponent(Component* c);
  void EnableComponent(Component* c);
  void DisableComponent(Component* c);
  void ActivateSubtree(GameObject* go);
  void DeactivateSubtree(GameObject* go);
  void ActivateScene(Scene* scene);
  void FreeObject(GameObject* go);

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> behaviours_;      // awake order; nulls compacted at sweep
  std::vector<Ref<Component>> startQueue_;
  std::vector<Object*> destroyQueue_;
  struct Delayed { Ref<Object> target; double at; };
  std::vector<Delayed> delayed_;
  std::vector<std::unique_ptr<RoutineSlot>> routines_;
  long long nextRoutineId_ = 0;
  bool resuming_ = false;

  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* activeScene_ = nullptr;
  std::unique_ptr<Scene> persistent_;
  long long nextSceneHandle_ = 0;
  int buildDepth_ = 0;
  std::vector<Scene*> buildTargets_;

  struct PendingLoad {
    std::shared_ptr<AsyncOperation> op;
    int buildIndex;
    bool async;
    long long requestedFrame;
    std::unique_ptr<Scene> built;  // built, waiting for activation
  };
  std::unique_ptr<PendingLoad> pending_;
  std::vector<std::unique_ptr<Scene>> retiredScenes_;
  bool switching_ = false;  // inside ActivateScene: a load asked for now waits for the switch
  std::vector<std::unique_ptr<PendingLoad>> supersededInBuild_;  // superseded by their own builder
  struct Attached { Ref<GameObject> go; Scene* target; };
  std::vector<Attached> attached_;  // superseded mid-frame; freed with their objects
  bool destroyingEverything_ = false;
};

}  // namespace engine
