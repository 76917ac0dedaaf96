// App-wide start-up of analytics, crash reporting and push messaging (one per run, kept across
// scene loads). The dependency check answers on a worker thread; everything done from there
// (and from the messaging handlers, which may also come off the main thread) is an SDK switch,
// a subscription, the permission request or a log line: no game state is touched.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "sdk/analytics/Analytics.h"

class FirebaseInit : public engine::Component {
 public:
  // The one live instance.
  static engine::Ref<FirebaseInit> Instance;

  // Asks for "android.permission.POST_NOTIFICATIONS" unless it is granted already; the answer
  // is not awaited. Safe from any thread.
  static void RequestAndroidNotificationPermission();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  static void OnTokenReceived(const std::string& token);
  static void OnMessageReceived(const analytics::FirebaseMessage& message);
};
