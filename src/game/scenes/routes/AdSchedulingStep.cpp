/*
 * Adds one ads object to a built route scene, then hangs a load request on the trigger volumes
 * whose layout kind asks for it. The ads object is made even when there is no layout.
 */
#include "game/scenes/routes/AdSchedulingStep.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/scenes/routes/RouteBuilder.h"
#include "game/scenes/routes/RouteLayout.h"
#include "game/services/ads/AdPreloadTrigger.h"
#include "game/services/ads/AdsLoader.h"
#include "game/services/ads/MidGameAd.h"

namespace game::routes {

void AddAdScheduling(RouteSceneObjects& o) {
  auto* go = engine::GameObject::Create("AdsScheduling");
  go->AddComponent<MidGameAd>();
  auto* loader = go->AddComponent<AdsLoader>();
  if (!o.layout) return;
  // The builder makes one object per layout volume, in the layout's order.
  size_t n = std::min(o.layout->volumes.size(), o.volumes.size());
  // The listeners hold a checked reference rather than the raw pointer, so a trigger that fires
  // after the loader is gone does nothing.
  engine::Ref<AdsLoader> target = loader;
  for (size_t i = 0; i < n; ++i) {
    if (o.layout->volumes[i].kind != "adPreload" || !o.volumes[i]) continue;
    auto* trigger = o.volumes[i]->AddComponent<AdPreloadTrigger>();
    trigger->OnAdLoad.AddPersistentListener([target] {
      if (target) target->LoadInterstitialAd();
    });
  }
}

void RegisterAdSchedulingStep() { AddRouteBuildStep("AdScheduling", AddAdScheduling); }

}  // namespace game::routes
