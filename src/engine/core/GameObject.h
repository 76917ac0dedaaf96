// GameObject: a named node of the scene tree that holds components.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;
class Transform;
class Scene;

class GameObject : public Object {
 public:
  // Creates an object in the scene being built (inside a scene or template builder) or else in
  // the active scene, under `parent` when given. The engine owns it; keep a Ref across frames.
  static GameObject* Create(std::string name, Transform* parent = nullptr);
  // Creates an object whose Transform is of type T (RectTransform for UI objects).
  template <class T>
  static GameObject* CreateWith(std::string name, Transform* parent = nullptr);

  ~GameObject() override;

  std::string tag = "Untagged";
  int layer = 0;

  Transform* transform() const { return transform_; }
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const {
    return activeVersion_ == hierarchyVersion_ ? activeCached_ : WorkOutActiveInHierarchy();
  }
  // Activating an object for the first time runs its components' Awake and OnEnable inside this
  // call; deactivating calls OnDisable and stops the routines of everything below it.
  void SetActive(bool value);
  bool CompareTag(const std::string& t) const { return tag == t; }
  // Changes with every change of an active flag or of a parent anywhere (for caches).
  static std::uint64_t HierarchyVersion() { return hierarchyVersion_; }
  Scene* scene() const;

  template <class T, class... A> T* AddComponent(A&&... args);
  template <class T> T* GetComponent() const;
  template <class T> std::vector<T*> GetComponents() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // First active object with this name (or path "A/B/C" from a root), anywhere.
  static GameObject* Find(std::string_view nameOrPath);
  static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

 private:
  friend class ObjectLifecycle;
  friend class Transform;
  explicit GameObject(std::string name);
  static GameObject* CreateInternal(std::string name, Transform* parent, std::unique_ptr<Transform> t);
  Component* AttachComponent(std::unique_ptr<Component> c);
  void CollectInChildren(std::vector<GameObject*>& out, bool includeInactive) const;

  // The last GetComponent answers (per-frame code asks the same few every frame); good while
  // no component was added or freed since, and the component found is alive.
  struct Lookup {
    const std::type_info* type = nullptr;
    void* found = nullptr;          // the T*, null for none
    Component* component = nullptr; // the same, as a component
    std::uint32_t version = 0;
  };
  void ComponentsChanged() { ++componentsVersion_; }
  bool WorkOutActiveInHierarchy() const;
  // Any change of an active flag or of a parent: every object's kept activeInHierarchy goes
  // stale at once (per-frame passes ask it of every component; changes are rare).
  static void HierarchyChanged() { ++hierarchyVersion_; }

  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::uint32_t componentsVersion_ = 1;
  mutable std::array<Lookup, 4> lookups_{};
  mutable std::uint8_t nextLookup_ = 0;
  bool activeSelf_ = true;
  mutable bool activeCached_ = true;
  mutable std::uint64_t activeVersion_ = 0;  // the hierarchy version activeCached_ holds for
  static inline std::uint64_t hierarchyVersion_ = 1;
  bool constructing_ = false;  // created by a builder whose tree is not yet activated
  Scene* scene_ = nullptr;     // meaningful on roots
};

// Moves the root of `obj` to the persistent set that survives scene loads.
void DontDestroyOnLoad(GameObject* obj);
template <class T>
void DontDestroyOnLoad(T* component) { DontDestroyOnLoad(component->gameObject()); }

// Every live component of type T, in creation order (active objects only unless asked).
template <class T> T* FindObjectOfType(bool includeInactive = false);
template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false);

}  // namespace engine

#include "engine/core/GameObject.inl"
