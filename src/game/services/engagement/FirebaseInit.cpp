/*
 * Start asks for a dependency check, and its callback turns on the analytics services, subscribes
 * the two messaging handlers and requests the notification permission, in that order. The
 * subscriptions sit in a lock-guarded store outside the component, so they stay when the component
 * is destroyed. Awake and OnDestroy only keep the single instance.
 */
#include "game/services/engagement/FirebaseInit.h"

#include <mutex>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/StaticReset.h"

using engine::Debug;
using engine::Str;

engine::Ref<FirebaseInit> FirebaseInit::Instance;

namespace {

// The messaging subscriptions live for the run, as the SDK's static events do; they are made
// on the check's worker thread, hence the lock.
struct Subscriptions {
  std::mutex mu;
  analytics::FirebaseMessaging::Subscription token;
  analytics::FirebaseMessaging::Subscription message;
};
Subscriptions& Subs() {
  // A function-local static is built on first use, and C++ makes that thread-safe, so the worker
  // thread and the static reset both find a finished object.
  static Subscriptions s;
  return s;
}

engine::StaticReset reset("FirebaseInit", [] {
  FirebaseInit::Instance.reset();
  // Takes the same lock as the worker's subscribing step, so the handles are not reset while they
  // are being assigned.
  std::lock_guard lock(Subs().mu);
  Subs().token.Reset();
  Subs().message.Reset();
});

}  // namespace

void FirebaseInit::Awake() {
  if (Instance && Instance.get() != this) {
    engine::Destroy(gameObject());
    return;
  }
  Instance = this;
  engine::DontDestroyOnLoad(gameObject());
}

void FirebaseInit::OnDestroy() {
  // A duplicate destroyed by Awake also comes through here; the comparison keeps it from clearing
  // the live instance.
  if (Instance.get() == this) Instance.reset();
}

void FirebaseInit::Start() {
  analytics::App::CheckAndFixDependenciesAsync([](analytics::DependencyStatus status) {
    // On a worker thread.
    if (status != analytics::DependencyStatus::Available) {
      // Any other status stops here: collection is not switched on, nothing is subscribed and no
      // permission is requested.
      Debug::LogError(Str("[FirebaseInit] Could not resolve all Firebase dependencies: ", analytics::ToString(status)));
      return;
    }
    analytics::App::DefaultInstance();
    analytics::FirebaseAnalytics::SetAnalyticsCollectionEnabled(true);
    analytics::Crashlytics::SetReportUncaughtExceptionsAsFatal(true);
    {
      // The lock covers just the two assignments and is released before the permission request.
      std::lock_guard lock(Subs().mu);
      Subs().token = analytics::FirebaseMessaging::SubscribeTokenReceived(&FirebaseInit::OnTokenReceived);
      Subs().message = analytics::FirebaseMessaging::SubscribeMessageReceived(&FirebaseInit::OnMessageReceived);
    }
    RequestAndroidNotificationPermission();
    Debug::Log("[FirebaseInit] Firebase Analytics and Messaging initialized");
  });
}

// The token is deliberately neither logged nor stored.
void FirebaseInit::OnTokenReceived(const std::string&) {}

void FirebaseInit::OnMessageReceived(const analytics::FirebaseMessage& message) {
  Debug::Log("[FirebaseInit] Received a new message");
  // A message may carry data without a notification part; then only the line above is logged.
  if (message.Notification) {
    Debug::Log("Title: " + message.Notification->Title);
    Debug::Log("Body: " + message.Notification->Body);
  }
}

void FirebaseInit::RequestAndroidNotificationPermission() {
  if (android::Permission::HasUserAuthorizedPermission(android::Permission::kPostNotifications)) {
    Debug::Log("POST_NOTIFICATIONS permission already granted.");
    return;
  }
  Debug::Log("Requesting POST_NOTIFICATIONS permission...");
  android::Permission::RequestUserPermission(android::Permission::kPostNotifications);
}
