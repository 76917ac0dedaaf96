// The base of everything a scene holds: game objects and their components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Ref.h"

namespace engine {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::string name;

  // Unique for the run; never reused.
  long long GetInstanceID() const { return instanceId_; }
  // False from the moment Destroy is called on this object (or on what owns it).
  bool IsAlive() const { return life_->alive; }
  const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }
  // Counts every Destroy mark ever made, so a cache of who is alive knows when to look again.
  static std::uint64_t Deaths() { return deaths_; }

 protected:
  void MarkDead() {
    if (life_->alive) ++deaths_;
    life_->alive = false;
  }
  friend class DestroyQueue;

 private:
  std::shared_ptr<LifeToken> life_;
  long long instanceId_;
  static inline std::uint64_t deaths_ = 0;
};

template <class T>
Ref<T>::Ref(T* target) : life_(target ? target->lifeToken() : nullptr), ptr_(target) {}

// Marks `obj` destroyed at once and frees it at the end of the frame. Destroying a
// GameObject destroys its children and components; destroying a component removes only it.
void Destroy(Object* obj);
// The same, after `delaySeconds` of scaled time.
void Destroy(Object* obj, float delaySeconds);
template <class T>
void Destroy(const Ref<T>& r) { Destroy(static_cast<Object*>(r.get())); }

}  // namespace engine
