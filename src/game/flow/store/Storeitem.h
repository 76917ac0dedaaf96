// What the store screen shares between its screens: the records of the built cards, the item
// of the download screen and the index of the pressed card. Static, reset with every engine.
#pragma once

#include <vector>

#include "game/services/store/SavedContentModels.h"
#include "game/services/store/StoreModel.h"

class Storeitem {
 public:
  using Store = kestovarstudio::GameStoreModel::Store;

  static Store GetCurrentStore;
  static std::vector<Store> GetCurrentStoreItems;
  static int currentSelectedIndex;
};
