// The analytics, crash reporting, messaging and notification-permission stand-ins. Every call
// here is safe from any thread. Behaviour and settings: README.md beside this file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace analytics {

enum class DependencyStatus {
  Available = 0,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdaterequired,
  UnavailableUpdating,
  UnavailableOther,
};
const char* ToString(DependencyStatus status);

// What tests and the command line set; a new engine starts from the defaults.
struct AnalyticsSettings {
  DependencyStatus dependencyStatus = DependencyStatus::Available;
  bool notificationPermissionGranted = false;  // whether the user granted it already
  bool grantOnRequest = true;                  // what the user answers to a request
};
void SetSettings(AnalyticsSettings settings);
AnalyticsSettings GetSettings();

// Blocks until every worker-thread job started so far (and those they started) has finished.
// Not from a worker thread.
void WaitForWorkers();

class App {
 public:
  // The continuation runs on a worker thread with the settings' dependency status.
  static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation);
  static App* DefaultInstance();
};

struct Parameter {
  std::string name;
  std::variant<std::string, std::int64_t, double> value;
};

class FirebaseAnalytics {
 public:
  // On until switched off. While off, events are dropped.
  static void SetAnalyticsCollectionEnabled(bool enabled);
  static bool IsAnalyticsCollectionEnabled();
  // Appends one JSON line {"time","name","params"} to "analytics.jsonl" in the data folder.
  static void LogEvent(const std::string& name, const std::vector<Parameter>& parameters = {});
  static void LogEvent(const std::string& name, const std::string& parameterName, const std::string& value);
  static constexpr const char* kFileName = "analytics.jsonl";
};

class Crashlytics {
 public:
  // When on, an exception that escapes to std::terminate is written as a fatal report before
  // the process ends the way it would have.
  static void SetReportUncaughtExceptionsAsFatal(bool on);
  static bool ReportUncaughtExceptionsAsFatal();
  // Writes "crash_reports/fatal-<ms since epoch>-<n>.json" in the data folder; returns its path
  // (empty when it could not be written).
  static std::string RecordFatal(const std::string& what);
  static constexpr const char* kFolder = "crash_reports";
};

struct FirebaseNotification {
  std::string Title;
  std::string Body;
};
struct FirebaseMessage {
  std::optional<FirebaseNotification> Notification;
  std::string From;
};

class FirebaseMessaging {
 public:
  // A new subscriber to TokenReceived gets the device's token from a worker thread.
  using TokenHandler = std::function<void(const std::string&)>;
  using MessageHandler = std::function<void(const FirebaseMessage&)>;
  // Removes its handler when reset or dropped (a raise that began before may still call it once).
  struct Subscription {
    std::shared_ptr<void> handle;
    void Reset() { handle.reset(); }
    explicit operator bool() const { return handle != nullptr; }
  };
  static Subscription SubscribeTokenReceived(TokenHandler handler);
  static Subscription SubscribeMessageReceived(MessageHandler handler);
  // What a push delivery does: raises MessageReceived on a worker thread.
  static void Deliver(FirebaseMessage message);
  static std::string Token();
};

}  // namespace analytics

namespace android {

class Permission {
 public:
  static constexpr const char* kPostNotifications = "android.permission.POST_NOTIFICATIONS";
  static bool HasUserAuthorizedPermission(const std::string& permission);
  // The answer comes from the settings and is not reported back.
  static void RequestUserPermission(const std::string& permission);
  // Every permission requested since the engine started (for tests).
  static std::vector<std::string> Requests();
};

}  // namespace android
