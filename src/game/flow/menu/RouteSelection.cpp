/*
 * Remembers the route picked on the route screen and, on confirmation, reports it and switches to
 * the custom-mode screen.
 */
#include "game/flow/menu/RouteSelection.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "sdk/analytics/Analytics.h"

engine::Ref<RouteSelection> RouteSelection::Instance;

namespace {
engine::StaticReset staticReset("RouteSelection", [] { RouteSelection::Instance.reset(); });
}  // namespace

void RouteSelection::Awake() {
  if (Instance && Instance.get() != this) {
    engine::Destroy(gameObject());
    return;
  }
  Instance = this;
}

void RouteSelection::OnDestroy() {
  // A duplicate destroyed by Awake also ends up here; without the comparison it would clear the
  // reference to the picker that stays.
  if (Instance.get() == this) Instance.reset();
}

void RouteSelection::getRoutename(std::string name) { routeName = std::move(name); }

void RouteSelection::SelectRoute() {
  if (routeName.empty()) return;
  analytics::FirebaseAnalytics::LogEvent("selected_Route", "Route", routeName);
  if (RouteScreen) RouteScreen->SetActive(false);
  if (CustomModeScreen) CustomModeScreen->SetActive(true);
}
