// How a run ends: its exit code says whether it did what it was asked, a signal ends it through
// the clean shutdown (saving), and unreadable saved progress is never written over.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "app/cli/CommandLine.h"
#include "engine/core/Files.h"
#include "sdk/android/ToastSink.h"

extern char** environ;

using namespace app;
namespace fs = std::filesystem;

namespace {

std::string Assets() { return testing_support::SourceAssetsDir().string(); }

// The stored XP of a data folder, -1 when there is none.
int StoredXp(const fs::path& dataDir) {
  auto text = engine::ReadTextFile(dataDir / "prefs.json");
  if (!text) return -1;
  auto j = nlohmann::json::parse(*text, nullptr, false);
  return j.is_object() && j.contains("UserXP") && j["UserXP"].is_number_integer() ? j["UserXP"].get<int>() : -1;
}

// The overtaking express on "Ayodhya" clears its signal before 80 s and pays the player a
// random 400 to 999 points: what a seed decides.
int XpOfDriveWithSeed(const fs::path& dataDir, const char* seed) {
  testing::internal::CaptureStdout();
  int code = RunTrainsim({"--headless", "--data-dir", dataDir.string(), "--assets", Assets(), "--route", "Ayodhya",
                          "--train", "Wap7,LHB,LHB_EOG,2", "--seconds", "80", "--seed", seed});
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 0);
  return StoredXp(dataDir);
}

TEST(RunOutcome, EverySeedGivenRepeatsItsRun) {
  testing_support::TempDir dir;
  const int zero = XpOfDriveWithSeed(dir.path() / "a", "0");
  EXPECT_GE(zero, 400);
  EXPECT_EQ(XpOfDriveWithSeed(dir.path() / "b", "0"), zero) << "--seed 0 is a seed, not the clock";
  EXPECT_NE(XpOfDriveWithSeed(dir.path() / "c", "1"), zero) << "seeds 0 and 1 are different runs";
}

TEST(RunOutcome, ARefusedRouteLayoutEndsTheRunWithCode2) {
  testing_support::TempDir dir;
  fs::copy(testing_support::SourceAssetsDir(), dir.path() / "assets", fs::copy_options::recursive);
  std::ofstream(dir.path() / "assets/routes/Ayodhya.json", std::ios::trunc) << R"({"route":"Ayodhya"})";
  // Without --seconds a headless run would otherwise drive on in real time for ever.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  int code = RunTrainsim({"--headless", "--data-dir", (dir.path() / "data").string(), "--assets",
                          (dir.path() / "assets").string(), "--route", "Ayodhya"});
  std::string err = testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 2);
  EXPECT_NE(err.find("trainsim: route 'Ayodhya' could not be built: its layout was refused"), std::string::npos) << err;
}

TEST(RunOutcome, TrainsThatCannotBeBuiltAreRefusedUpFront) {
  struct Case {
    const char* train;
    const char* says;
  } cases[] = {
      {"None,LHB,LHB_EOG,8", "'None' is no locomotive"},
      {"6,LHB,LHB_EOG,8", "'6' is no locomotive"},
      {"Wap7,NONE,LHB_EOG,8", "coach type NONE has no coaches"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseCommandLine({"--route", "Ayodhya", "--train", c.train}, &error)) << c.train;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  std::string error;
  EXPECT_TRUE(ParseCommandLine({"--route", "Ayodhya", "--train", "Wap7,NONE,NONE,0"}, &error)) << "a light engine";
}

TEST(RunOutcome, UnreadablePrefsAreToldAndLeftAloneAndTheRunFails) {
  testing_support::TempDir dir;
  const fs::path data = dir.path() / "data";
  // A folder where the file should be: it exists, and nothing can read it as prefs.
  fs::create_directories(data / "prefs.json");
  std::ofstream(data / "prefs.json" / "keep") << "mine";
  android::ToastSink::Clear();
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  int code = RunTrainsim({"--headless", "--data-dir", data.string(), "--assets", Assets(), "--route", "Ayodhya",
                          "--seconds", "80", "--seed", "0"});  // earns XP that must not be saved over it
  std::string err = testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 1);
  EXPECT_NE(err.find("prefs.json exists but could not be read: nothing this run does will be saved"), std::string::npos)
      << err;
  EXPECT_NE(err.find("trainsim: nothing was saved: "), std::string::npos) << err;
  EXPECT_EQ(android::ToastSink::LastText(), "Saved progress could not be read: nothing will be saved this run");
  ASSERT_TRUE(fs::is_directory(data / "prefs.json"));
  EXPECT_EQ(engine::ReadTextFile(data / "prefs.json" / "keep").value_or(""), "mine");
  for (const auto& e : fs::directory_iterator(data))
    EXPECT_EQ(e.path().filename().string().find("prefs.json."), std::string::npos) << "left behind: " << e.path();
}

TEST(RunOutcome, ProgressThatCannotBeWrittenFailsTheRun) {
  testing_support::TempDir dir;
  // A file where the data folder should be: nothing can be written below it.
  const fs::path data = dir.path() / "data";
  std::ofstream(data) << "not a folder";
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  int code = RunTrainsim({"--headless", "--data-dir", data.string(), "--assets", Assets(), "--seconds", "0.1"});
  std::string err = testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 1);
  EXPECT_NE(err.find("trainsim: progress not saved: " + (data / "prefs.json").string() + " could not be written"),
            std::string::npos)
      << err;
}

// The built game in a child process, its stdout read line by line.
class Child {
 public:
  // `ignored`: a signal the child starts with ignored, as under nohup.
  Child(const std::vector<std::string>& args, int ignored = 0) {
    fs::path exe = fs::read_symlink("/proc/self/exe").parent_path() / "trainsim";
    if (!fs::exists(exe)) {
      ADD_FAILURE() << exe << " is missing: build the trainsim target";
      return;
    }
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int s : {SIGINT, SIGTERM, SIGHUP})
      if (s != ignored) sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    struct sigaction keep {};
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    if (ignored) sigaction(ignored, &ignore, &keep);  // inherited across exec
    std::vector<std::string> all = {exe.string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, exe.c_str(), &actions, &attr, argv.data(), environ) != 0) pid_ = -1;
    if (ignored) sigaction(ignored, &keep, nullptr);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(out[1]);
    out_ = fdopen(out[0], "r");
  }
  ~Child() {
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_) fclose(out_);
  }
  bool started() const { return pid_ > 0 && out_; }
  // The next line of stdout; false at its end.
  bool ReadLine(std::string& line) {
    line.clear();
    int c;
    while ((c = fgetc(out_)) != EOF && c != '\n') line += static_cast<char>(c);
    return c != EOF || !line.empty();
  }
  void Signal(int sig) { kill(pid_, sig); }
  // Reads stdout to its end and waits: the exit code, or -signal when a signal killed it.
  int Wait() {
    std::string line;
    while (ReadLine(line)) {
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    waited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
  FILE* out_ = nullptr;
  bool waited_ = false;
};

// "... xp 523" at the end of a drive line: the drive's points shown on the HUD.
int LineXp(const std::string& line) {
  auto at = line.rfind(" xp ");
  if (at == std::string::npos) return -1;
  try {
    return std::stoi(line.substr(at + 4));
  } catch (const std::exception&) {
    return -1;
  }
}

TEST(RunOutcome, SignalsEndTheRunThroughItsCleanShutdown) {
  struct Case {
    const char* name;
    int sig;
    bool afterXp;  // signalled once the drive has earned XP, else at its first line
    int ignored;   // started with this signal ignored
    int code;
  } cases[] = {
      {"SIGTERM after earning XP", SIGTERM, true, 0, 128 + SIGTERM},
      {"Ctrl-C", SIGINT, false, 0, 128 + SIGINT},
      {"hang-up", SIGHUP, false, 0, 128 + SIGHUP},
      // nohup: the hang-up stays ignored, and SIGTERM still ends the run cleanly.
      {"hang-up under nohup", SIGHUP, false, SIGHUP, 128 + SIGTERM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    const fs::path data = dir.path() / "data";
    // Long enough that only the signal ends it; stepped, so XP comes after a few seconds.
    Child child({"--headless", "--data-dir", data.string(), "--assets", Assets(), "--route", "Ayodhya", "--train",
                 "Wap7,LHB,LHB_EOG,2", "--seed", "3", "--seconds", "3000"},
                c.ignored);
    ASSERT_TRUE(child.started());
    std::string line;
    bool ready = false;
    while (!ready && child.ReadLine(line)) ready = !c.afterXp || LineXp(line) > 0;
    ASSERT_TRUE(ready) << "the drive ended before it was signalled; last line: " << line;
    if (c.afterXp) {
      ASSERT_EQ(StoredXp(data), -1) << "nothing is saved before the end of the run";
    }
    child.Signal(c.sig);
    if (c.ignored) {
      // Still driving: more lines come.
      ASSERT_TRUE(child.ReadLine(line));
      ASSERT_TRUE(child.ReadLine(line));
      child.Signal(SIGTERM);
    }
    EXPECT_EQ(child.Wait(), c.code);
    if (c.afterXp) {
      EXPECT_GE(StoredXp(data), 400) << "the drive's XP is saved";
    }
  }
}

}  // namespace
