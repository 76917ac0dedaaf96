/*
 * Adds an empty-list check and a log line to the shared core's Initialize, and a text tag to its
 * purchase.
 */
#include "game/services/selection/LocomotiveUiService.h"

void LocomotiveUiService::Initialize(const std::vector<LocomotiveUiModelPtr>& entries) {
  // Returning here leaves entries from an earlier call in place.
  if (entries.empty()) return;
  if (!core_.Initialize(entries)) engine::Debug::Log("Model Is Null");
}

void LocomotiveUiService::PurchaseViaCoins(const LocomotiveUiModelPtr& entry) {
  core_.Purchase(entry, "[LocomotiveUiService] ");
}
