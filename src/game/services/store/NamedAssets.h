// The assets of a bundle by name, in load order: a later asset with a name already present
// replaces the earlier one at the earlier one's place. Announcement packs play their clips in
// this order, so it is the bundle's manifest order, never the names' sort order.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

template <class T>
class NamedAssets {
 public:
  using Item = std::pair<std::string, std::shared_ptr<T>>;

  void Put(std::string name, std::shared_ptr<T> asset) {
    for (auto& item : items_) {
      if (item.first == name) {
        item.second = std::move(asset);
        return;
      }
    }
    items_.emplace_back(std::move(name), std::move(asset));
  }
  // The asset of that name, or null.
  std::shared_ptr<T> Find(const std::string& name) const {
    for (const auto& item : items_)
      if (item.first == name) return item.second;
    return nullptr;
  }
  bool Contains(const std::string& name) const {
    for (const auto& item : items_)
      if (item.first == name) return true;
    return false;
  }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const Item& operator[](std::size_t i) const { return items_[i]; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  // The assets alone, in order.
  std::vector<std::shared_ptr<T>> Values() const {
    std::vector<std::shared_ptr<T>> out;
    out.reserve(items_.size());
    for (const auto& item : items_) out.push_back(item.second);
    return out;
  }

 private:
  std::vector<Item> items_;
};
