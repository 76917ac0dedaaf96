// The app-open ad scheduler: one per run, on an object of the boot scene, kept across scene
// loads (a later copy destroys its own object).
//
// It shows an app-open ad once when the ad network reports ready (ungated), and again whenever
// the app comes back from the background (minimised and restored, or the window regaining focus
// after losing it) when the remote switch, the session limit and `canShowAppOpen` allow it.
// Only one show attempt runs at a time; each attempt carries a generation so a late close
// callback of an older attempt changes nothing, and a failsafe ends an attempt whose close
// callback never comes (a failed show calls nothing back), so resumes are never blocked for good.
//
// The ad overlay clears `canShowAppOpen` while a rewarded or interstitial flow runs and sets it
// again a few seconds after it, by EnableAppOpenAfterDelay run on the overlay.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class AppOpenAds : public engine::Component {
 public:
  static engine::Ref<AppOpenAds> Instance;

  // Whether an app-open ad may show on resume.
  bool canShowAppOpen = true;
  bool CanShowAppOpen() const { return canShowAppOpen; }
  void CanShowAppOpen(bool v) { canShowAppOpen = v; }

  // The attempt guard: idle (false, 0) or attempting.
  bool isAttemptingShow = false;
  static constexpr std::int32_t MAX_SHOW_ATTEMPTS = 3;
  std::int32_t showAttemptCount = 0;
  static constexpr float SHOW_ATTEMPT_FAILSAFE_TIMEOUT = 30;  // scaled seconds
  engine::RoutineHandle showFailsafeCoroutine;
  std::int32_t showAttemptGeneration = 0;
  float lastAppOpenShowAttemptTime = -999;  // unscaled seconds
  static constexpr float MIN_SECONDS_BETWEEN_RESUME_SHOWS = 0;

  // Routine for the caller to run on its own object: waits `delay` seconds of scaled time, then
  // sets canShowAppOpen (when this scheduler still lives). It ends with the caller's object.
  engine::Routine EnableAppOpenAfterDelay(float delay);

  // One guarded show attempt; the resume routine ends in it.
  void ShowAppOpenAd();
  // Ends the attempt of `generation`; a callback of an older attempt is ignored.
  void OnShowAttemptFinished(std::int32_t generation);
  // The first app-open ad of the run, when the ad network reports ready.
  void ShowAppOpenAdOnInit();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationPause(bool paused) override;

 private:
  // The app came back from the background: start the settle routine when the gates allow.
  void OnResume();
  engine::Routine ShowAppOpenAdAfterResumeSettles();
  engine::Routine ShowAttemptFailsafe(std::int32_t generation);
  // The remote switch is on and the session count has reached its limit.
  static bool ResumeGatesOpen();

  engine::Subscription sdkInit_;
  // Set when focus is lost or the app is paused; a return clears it, so a restore that brings
  // both a pause end and a focus gain counts as one resume.
  bool inBackground_ = false;
};
