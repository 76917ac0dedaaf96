// AdEvent<Args...>: an event of an ad (paid, impression, clicked, ...). The network raises it on
// its report thread; handlers may be added and removed from any thread, and from inside a
// handler of the same event (a handler added during a raise is first called by the next raise;
// one removed during a raise is not called by it).
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace adnetwork {

template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;
  using HandlerId = long long;

  AdEvent() = default;
  AdEvent(const AdEvent&) = delete;
  AdEvent& operator=(const AdEvent&) = delete;

  // Returns an id for Remove. An empty handler is ignored (id 0).
  HandlerId Add(Handler fn) {
    if (!fn) return 0;
    std::lock_guard<std::mutex> lock(mu_);
    HandlerId id = ++nextId_;
    items_.push_back(std::make_shared<Item>(id, std::move(fn)));
    return id;
  }
  void Remove(HandlerId id) {
    std::lock_guard<std::mutex> lock(mu_);
    for (auto it = items_.begin(); it != items_.end(); ++it)
      if ((*it)->id == id) {
        (*it)->alive = false;
        items_.erase(it);
        return;
      }
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mu_);
    for (auto& item : items_) item->alive = false;
    items_.clear();
  }
  bool HasHandlers() const {
    std::lock_guard<std::mutex> lock(mu_);
    return !items_.empty();
  }

  // Calls the handlers present when the raise began, outside the lock.
  void Invoke(Args... args) const {
    std::vector<std::shared_ptr<Item>> snapshot;
    {
      std::lock_guard<std::mutex> lock(mu_);
      snapshot = items_;
    }
    for (auto& item : snapshot)
      if (item->alive) item->fn(args...);
  }

 private:
  struct Item {
    Item(HandlerId i, Handler f) : id(i), fn(std::move(f)) {}
    HandlerId id;
    Handler fn;
    std::atomic<bool> alive{true};
  };
  mutable std::mutex mu_;
  std::vector<std::shared_ptr<Item>> items_;
  HandlerId nextId_ = 0;
};

}  // namespace adnetwork
