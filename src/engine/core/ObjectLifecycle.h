// Internal: the objects of one engine and the lifecycle calls the engine makes on their
// components (the order is stated in src/engine/README.md): creation, activation and
// deactivation, the start queue, the per-frame calls, and the teardown the destroy queue asks for.
#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Component;
class GameObject;
class Object;
class Scene;
class Transform;
class World;

class ObjectLifecycle {
 public:
  explicit ObjectLifecycle(World& world);
  ~ObjectLifecycle();

  // --- objects ---
  // A new object under `parent`, or a root of the scene that receives new objects. Inside a
  // build it is data (constructing) until its tree activates.
  GameObject* NewObject(std::string name, Transform* parent, std::unique_ptr<Transform> t);
  // Every object not yet freed, in creation order (destroyed and constructing ones excluded).
  std::vector<GameObject*> LiveObjects() const;
  // Live roots whose scene is `s`, in creation order (constructing ones included).
  std::vector<GameObject*> RootsOf(const Scene* s) const;
  void SetRootScene(GameObject* root, Scene* s);
  // `go` and everything below it, depth first.
  static std::vector<GameObject*> Subtree(GameObject* go);
  static bool IsConstructing(const GameObject* go);

  // --- activation ---
  void OnComponentAttached(GameObject* go, Component* c);
  void ActivateTree(GameObject* root);  // first activation of a built tree
  void OnActiveChanged(GameObject* go, bool nowActive);
  void OnEnabledChanged(Component* c);

  // --- per frame ---
  void RunStarts();
  void RunUpdate();
  void RunLateUpdate();
  void RunFixedUpdate();
  void SendApplicationFocus(bool focus);
  void SendApplicationPause(bool paused);

  // --- teardown, for the destroy queue ---
  // OnDisable then OnDestroy over a destroyed tree (skipping components in `toldAlready`),
  // and unhooks it from its parent.
  void TearDownTree(GameObject* go, const std::unordered_set<const Object*>& toldAlready);
  void TearDownComponent(Component* c);
  // Frees a component destroyed on its own.
  void FreeComponent(Component* c);
  // Frees every destroyed object and drops dead components from the awake order.
  void FreeDead();
  // Marks every live root destroyed (the engine's end).
  void DestroyAllRoots();

 private:
  void AwakeComponent(Component* c);
  void EnableComponent(Component* c);
  void DisableComponent(Component* c);
  void QueueStart(Component* c);
  void ActivateSubtree(GameObject* go);
  void DeactivateSubtree(GameObject* go);
  template <class F>
  static void ForEachUpdating(const std::vector<Component*>& list, const char* what, F fn);

  World& world_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> behaviours_;  // awake order; the dead dropped at FreeDead
  // The components of behaviours_ whose class has its own Update, LateUpdate or FixedUpdate,
  // in the same order: the per-frame passes walk only these.
  std::vector<Component*> updaters_, lateUpdaters_, fixedUpdaters_;
  std::vector<Ref<Component>> startQueue_;
};

}  // namespace engine
