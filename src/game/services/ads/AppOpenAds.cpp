#include "game/services/ads/AppOpenAds.h"

#include "engine/core/GameObject.h"

using namespace engine;

void AppOpenAds::Awake() {
  if (Instance && Instance.get() != this) {
    Destroy(gameObject());
    return;
  }
  Instance = this;
  DontDestroyOnLoad(gameObject());
}

void AppOpenAds::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

Routine AppOpenAds::EnableAppOpenAfterDelay(float delay) {
  // Runs on another object, which may outlive this one.
  Ref<AppOpenAds> self = this;
  co_await WaitForSeconds{delay};
  if (self) self->canShowAppOpen = true;
}
