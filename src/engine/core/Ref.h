// Weak handles to engine objects. A Ref reads empty from the moment its target is destroyed
// (marked, not yet freed), so code that keeps one across frames never touches a dead object.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

// Shared between an object and every Ref to it; flipped to false by Destroy.
struct LifeToken {
  bool alive = true;
};

class Object;

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target);  // NOLINT: implicit on purpose, so `Ref<X> r = this;` reads naturally
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : life_(other.token()), ptr_(other.rawUnchecked()) {}

  // The target, or nullptr once it is destroyed.
  T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  void reset() { life_.reset(); ptr_ = nullptr; }

  template <class U>
  bool operator==(const Ref<U>& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* p) const { return get() == p; }

  // For conversions between Ref types; not for use by game code.
  const std::shared_ptr<LifeToken>& token() const { return life_; }
  T* rawUnchecked() const { return ptr_; }

 private:
  std::shared_ptr<LifeToken> life_;
  T* ptr_ = nullptr;
};

// Ref<T> to the same object, or empty when it is not a T.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
  return Ref<T>(dynamic_cast<T*>(r.get()));
}

}  // namespace engine
