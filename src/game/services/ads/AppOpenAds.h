// The app-open ad scheduler: one per run, on an object of the boot scene, kept across scene
// loads (a later copy destroys its own object).
//
// So far it holds the gate the ad overlay works: `canShowAppOpen` is cleared while a rewarded
// or interstitial flow runs and set again a few seconds after it, by EnableAppOpenAfterDelay
// run on the overlay. The show-on-start and show-on-resume scheduling builds on this gate.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class AppOpenAds : public engine::Component {
 public:
  static inline engine::Ref<AppOpenAds> Instance;

  // Whether an app-open ad may show on resume.
  bool canShowAppOpen = true;
  bool CanShowAppOpen() const { return canShowAppOpen; }
  void CanShowAppOpen(bool v) { canShowAppOpen = v; }

  // Routine for the caller to run on its own object: waits `delay` seconds of scaled time, then
  // sets canShowAppOpen (when this scheduler still lives). It ends with the caller's object.
  engine::Routine EnableAppOpenAfterDelay(float delay);

  void Awake() override;
  void OnDestroy() override;
};
