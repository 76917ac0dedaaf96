/*
 * Looks up the player's locomotive afresh on each call, so a change of locomotive is seen at once,
 * and passes banners to the message popup.
 */
#include "game/driving/world/TrackSide.h"

#include "game/core/ui/Message.h"
#include "game/core/ui/Popup.h"
#include "game/driving/train/TrainManager.h"
#include "kits/railroad/Locomotive.h"

namespace trackside {

railroad::Locomotive* PlayerLocomotive() {
  if (!TrainManager::Instance) return nullptr;
  auto service = TrainManager::Instance->Locomotive();
  return service ? service->CurrentLocomotive().get() : nullptr;
}

bool PlayerStanding() {
  railroad::Locomotive* loco = PlayerLocomotive();
  // Exact comparison: a creep of 0.01 still counts as moving.
  return loco && loco->speed == 0.0f;
}

void ShowBanner(const std::string& heading, const std::string& text, float seconds) {
  if (Message* m = Popup<Message>::Setup()) m->Show(heading, text, seconds);
}

}  // namespace trackside
