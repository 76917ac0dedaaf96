// The store screen as the catalogue tabs see it. The screen (GameStoreUi) lives in the store
// scene's flow module, above this one, so it derives from this class: `GameStoreUi::
// OnDownloadStart` is then this event, and the screen makes itself `Current` in its Awake
// (`GameStoreScreen::Current = this;`). A destroyed screen reads as no screen.
#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/services/store/GameStore.h"

class GameStoreScreen : public GameStore {
 public:
  // The store screen of the loaded store scene; empty when there is none.
  static engine::Ref<GameStoreScreen> Current;
  // Raised by the screen when an item may be downloaded (after its ad gate); the enabled
  // catalogue tab downloads it and answers through its own OnDownloadComplete.
  static engine::Event<Store> OnDownloadStart;

  // Shows one card per record (called by a tab once its records and thumbnails are ready).
  virtual void BuildSelectionUi(const std::vector<Store>& StoreItems) = 0;
};
