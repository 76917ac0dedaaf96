/*
 * Keeps analytics, crash reports, push messages and notification permission on the local machine.
 * Events are appended as JSON lines to a file in the engine's data folder, and fatal errors become
 * JSON files of their own. Tokens, messages and dependency results reach their callbacks on worker
 * threads. One State behind one mutex is shared by all of it. The reset for a new engine restores
 * its defaults and sets the data folder; until that has run, events and crash reports are dropped.
 */
#include "sdk/analytics/Analytics.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/StaticReset.h"

namespace analytics {

namespace {

using TokenHandler = FirebaseMessaging::TokenHandler;
using MessageHandler = FirebaseMessaging::MessageHandler;

struct State {
  std::mutex mu;
  AnalyticsSettings settings;
  std::filesystem::path dataDir;  // captured on the main thread: workers never ask the engine
  bool collection = true;
  bool fatalReports = false;
  int crashCount = 0;
  std::vector<std::string> permissionRequests;
  bool permissionGranted = false;
  long nextHandler = 0;
  std::map<long, std::shared_ptr<TokenHandler>> tokenHandlers;
  std::map<long, std::shared_ptr<MessageHandler>> messageHandlers;
  std::string token;
};
// Never destroyed: handles released during exit still find it.
State& S() {
  static State* s = new State;
  return *s;
}

// Worker threads of the SDK. Joined before a new engine starts and when an engine ends, so no
// job outlives the engine whose data folder it writes to.
struct Workers {
  std::mutex mu;
  std::vector<std::thread> threads;
  ~Workers() { JoinAll(); }
  void Run(std::function<void()> job) {
    std::lock_guard lock(mu);
    threads.emplace_back([job = std::move(job)] {
      // An exception that leaves a thread's function ends the process, so a failed job is logged
      // here instead.
      try {
        job();
      } catch (const std::exception& e) {
        engine::Debug::LogError(engine::Str("[Analytics] A worker job failed: ", e.what()));
      }
    });
  }
  // Takes the list out and joins without mu, because a running job may itself call Run, which
  // needs that mutex. It repeats until the list is empty, so jobs started by jobs are joined too.
  // Not to be called from a job, which could end up joining its own thread.
  void JoinAll() {
    for (;;) {
      std::vector<std::thread> batch;
      {
        std::lock_guard lock(mu);
        batch.swap(threads);
      }
      if (batch.empty()) return;
      for (auto& t : batch)
        if (t.joinable()) t.join();
    }
  }
};
Workers& W() {
  static Workers w;
  return w;
}

// Lives as an engine service, so the engine's end waits for the jobs it started.
struct EngineWorkers {
  ~EngineWorkers() { W().JoinAll(); }
};
void RunOnWorker(std::function<void()> job) { W().Run(std::move(job)); }

std::terminate_handler g_previousTerminate = nullptr;

[[noreturn]] void OnTerminate() {
  std::string what = "unknown exception";
  // The handler stays installed for the process; the switch is per engine.
  if (auto e = std::current_exception(); e && Crashlytics::ReportUncaughtExceptionsAsFatal()) {
    try {
      // Rethrowing is the way to reach the message behind an exception_ptr. A type not derived
      // from std::exception keeps the text "unknown exception".
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      what = ex.what();
    } catch (...) {
    }
    Crashlytics::RecordFatal(what);
  }
  if (g_previousTerminate) g_previousTerminate();
  // Reached when there is no earlier handler or it returns; a terminate handler must not return.
  std::abort();
}

engine::StaticReset reset("analytics", [] {
  // Joined before the state is locked: jobs take that mutex themselves, so waiting for them while
  // holding it would deadlock. It also keeps jobs of the previous engine from touching the new
  // state.
  W().JoinAll();
  State& s = S();
  std::lock_guard lock(s.mu);
  s.settings = AnalyticsSettings{};
  s.dataDir = engine::Engine::Current().dataDir();
  s.collection = true;
  s.fatalReports = false;
  s.crashCount = 0;
  s.permissionRequests.clear();
  s.permissionGranted = false;
  // nextHandler is deliberately absent from this reset: ids go on counting, so a handle left from
  // an earlier engine cannot remove a new handler when it is released.
  s.tokenHandlers.clear();
  s.messageHandlers.clear();
  s.token.clear();
  // Creates the service whose destructor joins the workers when this engine ends.
  engine::Engine::Current().Service<EngineWorkers>();
});

std::string NewToken() {
  static std::atomic<unsigned> n{0};
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch()).count();
  // The counter keeps two tokens made in the same millisecond apart.
  return engine::Str("trainsim-device-", ms, "-", ++n);
}

std::shared_ptr<void> MakeHandle(long id, bool token) {
  // The pointer is null, yet the deleter still runs when the last copy of the handle goes; that is
  // what unsubscribes. Erasing an id that a reset has already removed does nothing. The deleter
  // locks the state, so a handle must not be released while that mutex is held.
  return std::shared_ptr<void>(nullptr, [id, token](void*) {
    std::lock_guard lock(S().mu);
    if (token) S().tokenHandlers.erase(id);
    else S().messageHandlers.erase(id);
  });
}

}  // namespace

const char* ToString(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "UnavailableOther";
}

void SetSettings(AnalyticsSettings settings) {
  std::lock_guard lock(S().mu);
  // Replaces the current grant as well, including one obtained through RequestUserPermission.
  S().permissionGranted = settings.notificationPermissionGranted;
  S().settings = settings;
}

AnalyticsSettings GetSettings() {
  std::lock_guard lock(S().mu);
  return S().settings;
}

void WaitForWorkers() { W().JoinAll(); }

void App::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) {
  // Read at the call, so a later SetSettings does not change the answer already on its way.
  DependencyStatus status = GetSettings().dependencyStatus;
  RunOnWorker([continuation = std::move(continuation), status] {
    if (continuation) continuation(status);
  });
}

App* App::DefaultInstance() {
  static App app;
  return &app;
}

void FirebaseAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
  std::lock_guard lock(S().mu);
  S().collection = enabled;
}

bool FirebaseAnalytics::IsAnalyticsCollectionEnabled() {
  std::lock_guard lock(S().mu);
  return S().collection;
}

void FirebaseAnalytics::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
  nlohmann::ordered_json line;
  line["time"] = std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::system_clock::now().time_since_epoch()).count();
  line["name"] = name;
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  // Each value keeps its own JSON type. If two parameters share a name, the later value replaces
  // the earlier one.
  for (const auto& p : parameters) std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
  line["params"] = std::move(params);
  // Names and values may hold any bytes; replacing invalid UTF-8 keeps the line writable.
  std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";

  // Held through the write, so lines from different threads do not mix. The text is built
  // beforehand to keep the lock short.
  std::lock_guard lock(S().mu);
  if (!S().collection || S().dataDir.empty()) return;
  std::filesystem::path path = S().dataDir / kFileName;
  // Appended, not replaced: a line is one write, so a crash can cut at most the last line.
  std::FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) {
    engine::Debug::LogError(engine::Str("[Analytics] Cannot open ", path.string(), " to log \"", name, "\""));
    return;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // The file is closed even after a short write. The result of fclose counts too, because buffered
  // data may fail only when it is flushed there.
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) engine::Debug::LogError(engine::Str("[Analytics] Could not write \"", name, "\" to ", path.string()));
}

void FirebaseAnalytics::LogEvent(const std::string& name, const std::string& parameterName, const std::string& value) {
  LogEvent(name, {Parameter{parameterName, value}});
}

void Crashlytics::SetReportUncaughtExceptionsAsFatal(bool on) {
  std::lock_guard lock(S().mu);
  if (on && !S().fatalReports) {
    std::terminate_handler previous = std::set_terminate(OnTerminate);
    // After on, off and on again, the installed handler is already OnTerminate. Storing it as the
    // previous one would make it call itself without end.
    if (previous != OnTerminate) g_previousTerminate = previous;
  }
  S().fatalReports = on;
}

bool Crashlytics::ReportUncaughtExceptionsAsFatal() {
  std::lock_guard lock(S().mu);
  return S().fatalReports;
}

// Returns the path of the written report, or an empty string when there is no data folder or the
// write fails.
std::string Crashlytics::RecordFatal(const std::string& what) {
  std::filesystem::path folder;
  int n = 0;
  {
    std::lock_guard lock(S().mu);
    if (S().dataDir.empty()) return {};
    folder = S().dataDir / kFolder;
    // Numbered under the lock, so two reports in the same millisecond get different file names,
    // ending in -1 and -2 for example. The file itself is written after the lock is released.
    n = ++S().crashCount;
  }
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch()).count();
  nlohmann::ordered_json report{{"fatal", true}, {"time", ms}, {"exception", what}};
  std::error_code ec;
  // The error code is not examined: if the folder could not be made, the write below fails and is
  // logged.
  std::filesystem::create_directories(folder, ec);
  std::filesystem::path path = folder / engine::Str("fatal-", ms, "-", n, ".json");
  std::string error;
  if (!engine::WriteFileAtomic(path, report.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace), &error)) {
    engine::Debug::LogError(engine::Str("[Crashlytics] Could not write ", path.string(), ": ", error));
    return {};
  }
  return path.string();
}

FirebaseMessaging::Subscription FirebaseMessaging::SubscribeTokenReceived(TokenHandler handler) {
  if (!handler) return {};
  auto fn = std::make_shared<TokenHandler>(std::move(handler));
  long id;
  std::string token;
  {
    std::lock_guard lock(S().mu);
    id = ++S().nextHandler;
    S().tokenHandlers[id] = fn;
    // The first subscription creates the token; later ones receive the same token until a reset
    // clears it.
    if (S().token.empty()) S().token = NewToken();
    token = S().token;
  }
  // The job holds the handler weakly, so dropping the subscription before the job runs cancels the
  // call. Once locked, the handler stays alive until the call returns.
  std::weak_ptr<TokenHandler> weak = fn;
  RunOnWorker([weak, token] {
    if (auto f = weak.lock()) (*f)(token);
  });
  return {MakeHandle(id, true)};
}

FirebaseMessaging::Subscription FirebaseMessaging::SubscribeMessageReceived(MessageHandler handler) {
  if (!handler) return {};
  // Unlike a token handler, this one gets nothing on subscribing; it sees only messages whose
  // delivery job copies the handler list after this point.
  std::lock_guard lock(S().mu);
  long id = ++S().nextHandler;
  S().messageHandlers[id] = std::make_shared<MessageHandler>(std::move(handler));
  return {MakeHandle(id, false)};
}

void FirebaseMessaging::Deliver(FirebaseMessage message) {
  RunOnWorker([message = std::move(message)] {
    std::vector<std::shared_ptr<MessageHandler>> handlers;
    {
      std::lock_guard lock(S().mu);
      // Copied under the lock and called without it, so a handler may subscribe or release its own
      // handle. Ids rise, so handlers run in order of subscription. One that unsubscribes after
      // this copy still gets this message.
      for (auto& [id, h] : S().messageHandlers) handlers.push_back(h);
    }
    for (auto& h : handlers) (*h)(message);
  });
}

std::string FirebaseMessaging::Token() {
  std::lock_guard lock(S().mu);
  return S().token;
}

}  // namespace analytics

namespace android {

bool Permission::HasUserAuthorizedPermission(const std::string& permission) {
  std::lock_guard lock(analytics::S().mu);
  // Only kPostNotifications can be held; every other permission reads as not granted.
  return permission == kPostNotifications && analytics::S().permissionGranted;
}

void Permission::RequestUserPermission(const std::string& permission) {
  std::lock_guard lock(analytics::S().mu);
  auto& s = analytics::S();
  // Each request is recorded, repeats included, whatever the answer.
  s.permissionRequests.push_back(permission);
  // With grantOnRequest off, the grant stays as it was: a request does not take away a permission
  // already given.
  if (permission == kPostNotifications && s.settings.grantOnRequest) s.permissionGranted = true;
  engine::Debug::Log(engine::Str("[Permissions] ", permission, s.permissionGranted ? " granted" : " refused"));
}

std::vector<std::string> Permission::Requests() {
  std::lock_guard lock(analytics::S().mu);
  return analytics::S().permissionRequests;
}

}  // namespace android
