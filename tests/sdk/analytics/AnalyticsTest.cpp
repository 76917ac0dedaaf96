/*
 * Exercises dependency checks, event logging, fatal reports, push messages and notification
 * permission through what they leave behind: files in the test's data folder, callbacks on worker
 * threads and permission answers. Where an outcome is scripted, the settings are put in place
 * before the call. Tests with callbacks wait for the workers before reading what was stored, and
 * file tests parse the output back as JSON. The uncaught exception test crashes a child process
 * and looks for its report from the parent.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestEngine.h"
#include "engine/core/Files.h"
#include "sdk/analytics/Analytics.h"

using namespace analytics;

namespace {

class AnalyticsSdk : public testing_support::EngineTest {
 protected:
  // Parses the event file line by line. A missing file gives an empty list, while a line that is
  // not valid JSON throws and fails the test.
  std::vector<nlohmann::json> Lines() {
    std::vector<nlohmann::json> out;
    std::ifstream in(dataDir() / FirebaseAnalytics::kFileName);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }
};

}  // namespace

TEST_F(AnalyticsSdk, DependencyCheckAnswersOnAWorkerThreadWithTheScriptedStatus) {
  for (DependencyStatus scripted : {DependencyStatus::Available, DependencyStatus::UnavailableMissing}) {
    SetSettings({.dependencyStatus = scripted});
    std::thread::id answeredOn;
    // Starts at a status that neither round scripts, so a callback that did not run cannot pass
    // for a correct answer.
    DependencyStatus got = DependencyStatus::UnavailableOther;
    App::CheckAndFixDependenciesAsync([&](DependencyStatus s) {
      answeredOn = std::this_thread::get_id();
      got = s;
    });
    // The callback writes to locals of this loop by reference, so the wait must come before they
    // are read and before they go out of scope.
    WaitForWorkers();
    EXPECT_EQ(got, scripted);
    EXPECT_NE(answeredOn, std::this_thread::get_id());
  }
}

TEST_F(AnalyticsSdk, EventsAreAppendedAsJsonLinesUnlessCollectionIsOff) {
  FirebaseAnalytics::LogEvent("selected_Weather", "weather", "Rain");
  FirebaseAnalytics::LogEvent("Missions", {{"level", std::int64_t{3}}, {"score", 0.5}});
  FirebaseAnalytics::SetAnalyticsCollectionEnabled(false);
  FirebaseAnalytics::LogEvent("dropped");
  FirebaseAnalytics::SetAnalyticsCollectionEnabled(true);
  // A name with a quote, a newline and a bad UTF-8 byte still makes one valid line.
  FirebaseAnalytics::LogEvent("odd\"\nname\xff");

  auto lines = Lines();
  // Four events are logged, one of them while collection is off, which leaves three lines. The
  // oddly named event is therefore at index 2.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["name"], "selected_Weather");
  EXPECT_EQ(lines[0]["params"]["weather"], "Rain");
  EXPECT_EQ(lines[1]["params"]["level"], 3);
  EXPECT_DOUBLE_EQ(lines[1]["params"]["score"].get<double>(), 0.5);
  // An event logged without parameters still gets an object, so readers can index into it.
  EXPECT_TRUE(lines[2]["params"].is_object());
  EXPECT_TRUE(lines[0]["time"].is_number());
}

TEST_F(AnalyticsSdk, EventsFromManyThreadsEachLandWhole) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      // Thread t logs t * 100 + i, so thread 2 writes 200 to 249. Four threads with 50 events each
      // make the 200 lines expected below.
      for (int i = 0; i < 50; ++i) FirebaseAnalytics::LogEvent("selected_Route", "route", std::to_string(t * 100 + i));
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(Lines().size(), 200u);  // parse throws on a torn line
}

TEST_F(AnalyticsSdk, FatalReportIsWrittenInTheDataFolder) {
  std::string path = Crashlytics::RecordFatal("boom");
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(std::filesystem::path(path).parent_path(), dataDir() / Crashlytics::kFolder);
  auto report = nlohmann::json::parse(*engine::ReadTextFile(path));
  EXPECT_EQ(report["exception"], "boom");
  EXPECT_EQ(report["fatal"], true);
  // A second report needs a path of its own, or it would overwrite the first.
  EXPECT_NE(Crashlytics::RecordFatal("again"), path);
}

// The child process is forked from this test, so it writes into this test's data folder.
TEST_F(AnalyticsSdk, UncaughtExceptionEndsTheProcessWithAFatalReportOnlyWhenSwitchedOn) {
  // The fast style only forks, so the child keeps the fixture as it stands. The threadsafe style
  // would run the test again from the start in a new process, with a setup of its own.
  GTEST_FLAG_SET(death_test_style, "fast");
  const auto folder = dataDir() / Crashlytics::kFolder;
  // Off has to run first. The report written by the on round stays in the folder, and a later off
  // round would find it there.
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "on" : "off");
    // The child switches reporting on before setting the wanted value, so the off round also shows
    // that it can be undone. An exception that leaves a thread's function calls std::terminate, so
    // the child dies in both rounds.
    EXPECT_DEATH(
        {
          Crashlytics::SetReportUncaughtExceptionsAsFatal(true);
          Crashlytics::SetReportUncaughtExceptionsAsFatal(on);
          std::thread([] { throw std::runtime_error("escaped"); }).join();
        },
        "");
    bool found = false;
    // The folder may not exist after the off round, and directory_iterator throws on a missing
    // path.
    if (std::filesystem::exists(folder))
      for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (engine::ReadTextFile(entry.path())->find("escaped") != std::string::npos) found = true;
    EXPECT_EQ(found, on);
  }
}

TEST_F(AnalyticsSdk, MessagingRaisesTokenAndMessagesOffTheMainThread) {
  // These are atomic because the callbacks change them on worker threads while the test owns them
  // on the main one.
  std::atomic<int> tokens{0}, messages{0};
  std::atomic<bool> offMain{true};
  const auto mainId = std::this_thread::get_id();
  auto tokenSub = FirebaseMessaging::SubscribeTokenReceived([&](const std::string& token) {
    if (std::this_thread::get_id() == mainId || token.empty()) offMain = false;
    ++tokens;
  });
  auto messageSub = FirebaseMessaging::SubscribeMessageReceived([&](const FirebaseMessage& m) {
    if (std::this_thread::get_id() == mainId) offMain = false;
    // A message may come without a notification, so its presence is checked before the title is
    // read.
    if (m.Notification && m.Notification->Title == "Hi") ++messages;
  });
  FirebaseMessaging::Deliver({FirebaseNotification{"Hi", "There"}, "server"});
  WaitForWorkers();
  EXPECT_EQ(tokens, 1);
  EXPECT_EQ(messages, 1);
  EXPECT_TRUE(offMain);

  // Once the subscription is reset, the second delivery must leave the count at 1.
  messageSub.Reset();
  FirebaseMessaging::Deliver({FirebaseNotification{"Hi", "Again"}, "server"});
  WaitForWorkers();
  EXPECT_EQ(messages, 1);
}

TEST_F(AnalyticsSdk, NotificationPermissionFollowsTheSettings) {
  using android::Permission;
  struct Case {
    const char* name;
    bool granted, grantOnRequest, afterRequest;
  };
  for (const Case& c : {Case{"granted before", true, false, true}, Case{"granted on request", false, true, true},
                        Case{"refused", false, false, false}}) {
    SCOPED_TRACE(c.name);
    SetSettings({.notificationPermissionGranted = c.granted, .grantOnRequest = c.grantOnRequest});
    // Checked before the request as well: in the "granted on request" row the answer has to go
    // from false to true, so grantOnRequest alone does not count as a grant.
    EXPECT_EQ(Permission::HasUserAuthorizedPermission(Permission::kPostNotifications), c.granted);
    Permission::RequestUserPermission(Permission::kPostNotifications);
    EXPECT_EQ(Permission::HasUserAuthorizedPermission(Permission::kPostNotifications), c.afterRequest);
  }
  EXPECT_FALSE(Permission::HasUserAuthorizedPermission("android.permission.CAMERA"));
}
