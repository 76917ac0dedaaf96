// The route build step that gives every route scene its in-drive interstitial slots
// (MidGameAd) and turns the layout's "adPreload" volumes into preload triggers that load an
// interstitial when the locomotive passes.
#pragma once

namespace game::routes {

struct RouteSceneObjects;

void RegisterAdSchedulingStep();
// The step's work on one built scene (for tests).
void AddAdScheduling(RouteSceneObjects& objects);

}  // namespace game::routes
