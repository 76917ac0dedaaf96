/*
 * Defines the store's shared static values and registers a reset to an empty item, an empty list
 * and index 0.
 */
#include "game/flow/store/Storeitem.h"

#include "engine/core/StaticReset.h"

Storeitem::Store Storeitem::GetCurrentStore;
std::vector<Storeitem::Store> Storeitem::GetCurrentStoreItems;
int Storeitem::currentSelectedIndex = 0;

namespace {
engine::StaticReset staticReset("Storeitem", [] {
  Storeitem::GetCurrentStore = {};
  Storeitem::GetCurrentStoreItems.clear();
  Storeitem::currentSelectedIndex = 0;
});
}  // namespace
