// Events and callbacks.
//  - Event<Args...>: a static multicast event of a class. Subscribe returns an RAII
//    Subscription; Invoke calls the subscribers present when the raise began, skipping any
//    removed during the raise (so a handler may unsubscribe itself or others safely).
//  - SceneEvent<Args...>: the event fields that scene data binds (Button::onClick, ...):
//    persistent listeners (bound by builders) run first, then code-added ones;
//    RemoveAllListeners removes only the code-added ones.
//  - Invoke(cb, args...): calls a std::function callback when it is set.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
struct SubscriberList {
  struct Entry {
    long long id;
    bool alive;
  };
  virtual ~SubscriberList() = default;
  virtual void Remove(long long id) = 0;
};
}  // namespace detail

// Removes its handler when reset or destroyed. Move-only.
class Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<detail::SubscriberList> list, long long id) : list_(std::move(list)), id_(id) {}
  Subscription(Subscription&& o) noexcept : list_(std::move(o.list_)), id_(o.id_) { o.id_ = 0; }
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      Reset();
      list_ = std::move(o.list_);
      id_ = o.id_;
      o.id_ = 0;
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  void Reset() {
    if (id_ != 0)
      if (auto l = list_.lock()) l->Remove(id_);
    id_ = 0;
    list_.reset();
  }
  bool active() const { return id_ != 0 && !list_.expired(); }

 private:
  std::weak_ptr<detail::SubscriberList> list_;
  long long id_ = 0;
};

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() : state_(std::make_shared<State>()) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  [[nodiscard]] Subscription Subscribe(Handler fn) {
    long long id = ++state_->nextId;
    state_->entries.push_back(std::make_shared<Item>(Item{id, true, std::move(fn)}));
    return Subscription(state_, id);
  }

  void Invoke(Args... args) const {
    auto snapshot = state_->entries;  // copies of shared_ptrs: handlers stay alive for this raise
    for (auto& item : snapshot)
      if (item->alive && item->fn) item->fn(args...);
  }
  void operator()(Args... args) const { Invoke(args...); }

  bool HasSubscribers() const { return !state_->entries.empty(); }
  int SubscriberCount() const { return static_cast<int>(state_->entries.size()); }
  // Drops every subscriber (for tests that reuse static events).
  void Clear() {
    for (auto& e : state_->entries) e->alive = false;
    state_->entries.clear();
  }

 private:
  struct Item {
    long long id;
    bool alive;
    Handler fn;
  };
  struct State : detail::SubscriberList {
    std::vector<std::shared_ptr<Item>> entries;
    long long nextId = 0;
    void Remove(long long id) override {
      auto it = std::find_if(entries.begin(), entries.end(), [id](auto& e) { return e->id == id; });
      if (it != entries.end()) {
        (*it)->alive = false;
        entries.erase(it);
      }
    }
  };
  std::shared_ptr<State> state_;
};

template <class... Args>
class SceneEvent {
 public:
  using Handler = std::function<void(Args...)>;

  // Bound by scene data; survives RemoveAllListeners.
  void AddPersistentListener(Handler fn) { persistent_.push_back(std::make_shared<Handler>(std::move(fn))); }
  void AddListener(Handler fn) { added_.push_back(std::make_shared<Handler>(std::move(fn))); }
  // Removes the code-added listeners only.
  void RemoveAllListeners() { added_.clear(); }
  int persistentCount() const { return static_cast<int>(persistent_.size()); }
  int listenerCount() const { return static_cast<int>(added_.size()); }

  void Invoke(Args... args) const {
    auto p = persistent_;
    auto a = added_;
    for (auto& h : p)
      if (*h) (*h)(args...);
    for (auto& h : a)
      if (*h) (*h)(args...);
  }

 private:
  std::vector<std::shared_ptr<Handler>> persistent_;
  std::vector<std::shared_ptr<Handler>> added_;
};

// Calls `cb` with `args` when it holds a function; an empty callback is an absent one.
template <class F, class... A>
void Invoke(const F& cb, A&&... args) {
  if (cb) cb(std::forward<A>(args)...);
}

}  // namespace engine
