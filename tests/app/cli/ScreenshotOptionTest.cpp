// --screenshot FILE --at SECONDS: a PNG of a headless run.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "TestEngine.h"
#include "app/cli/CommandLine.h"
#include "app/desktop/Desktop.h"
#include "engine/core/Application.h"
#include "engine/core/Files.h"
#include "engine/io/Texture2D.h"

using namespace app;

namespace {

// The two options are not equal halves: --screenshot alone is accepted and means time 0, while
// --at alone is refused because it has no file to apply to.
TEST(ScreenshotOption, ParsesFileAndTimeAndRefusesHalves) {
  std::string error;
  // 2.5 has an exact binary form, so the parsed time can be compared with plain equality below.
  auto cl = ParseCommandLine({"--headless", "--screenshot", "shot.png", "--at", "2.5"}, &error);
  ASSERT_TRUE(cl) << error;
  EXPECT_EQ(cl->screenshotFile, "shot.png");
  EXPECT_EQ(cl->screenshotAt, 2.5);
  cl = ParseCommandLine({"--screenshot", "shot.png"}, &error);
  ASSERT_TRUE(cl) << error;
  EXPECT_EQ(cl->screenshotAt, 0.0);

  // Each row pairs an argument list with the part of the message that must appear in the error. A
  // negative time and a word are refused with the same text, as neither counts as a usable number.
  struct Bad { std::vector<std::string> args; const char* says; };
  const Bad bad[] = {
      {{"--at", "3"}, "--at needs --screenshot"},
      {{"--screenshot"}, "--screenshot needs a file"},
      {{"--screenshot", "s.png", "--at", "-1"}, "--at needs a number"},
      {{"--screenshot", "s.png", "--at", "soon"}, "--at needs a number"},
  };
  for (const Bad& b : bad) {
    EXPECT_FALSE(ParseCommandLine(b.args, &error)) << b.says;
    EXPECT_NE(error.find(b.says), std::string::npos) << error;
  }
}

// The first run is given no --seconds, yet it must end by itself with code 0 once the picture
// taken at 0.5 s is written. The second is cut off before its picture is due and must exit with 1.
TEST(ScreenshotOption, HeadlessRunWritesThePngAndEnds) {
  testing_support::TempDir dir;
  auto file = dir.path() / "ayodhya.png";
  // The capture keeps the run's own output out of the test log. It has to be closed with
  // GetCapturedStdout, as Google Test allows one stdout capture at a time.
  testing::internal::CaptureStdout();
  int code = RunTrainsim({"--headless", "--data-dir", (dir.path() / "data").string(), "--assets",
                          testing_support::SourceAssetsDir().string(), "--route", "Ayodhya", "--screenshot", file.string(),
                          "--at", "0.5"});
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(code, 0);
  auto bytes = engine::ReadBinaryFile(file);
  ASSERT_TRUE(bytes);
  // Decoding the bytes shows that the file holds a whole picture, which a check that the file
  // exists could not.
  auto png = engine::Texture2D::Decode(*bytes);
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width(), 1920);
  EXPECT_EQ(png->height(), 1080);

  // Too short a run for the picture is a failure that says why.
  testing::internal::CaptureStderr();
  // The run lasts 0.2 s and the picture is due at 5 s, so its moment never comes. The exit code,
  // the message and the absence of late.png are checked separately, so a failed job may not leave
  // an empty file behind.
  code = RunTrainsim({"--headless", "--data-dir", (dir.path() / "data").string(), "--assets",
                      testing_support::SourceAssetsDir().string(), "--seconds", "0.2", "--screenshot",
                      (dir.path() / "late.png").string(), "--at", "5"});
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 1);
  EXPECT_NE(err.find("the run ended before 5 s"), std::string::npos) << err;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "late.png"));
}

// The picture replaces only a regular file, or makes a new one; anything else at the name is
// left as it was and the job says why.
class ScreenshotTarget : public testing_support::EngineTest {
 protected:
  // The screen size is static state shared by all tests in the process. The fixture draws at 64x36
  // and the destructor sets 1920x1080 again for whatever runs next.
  ScreenshotTarget() { engine::Screen::SetResolution(64, 36); }
  ~ScreenshotTarget() override { engine::Screen::SetResolution(1920, 1080); }

  // Schedules a picture for time 0, runs the optional hook, then steps once. The hook sits between
  // scheduling and the frame, so a test can change the target after the job was accepted but
  // before it writes.
  std::shared_ptr<desktop::ScreenshotJob> Shoot(const std::filesystem::path& file,
                                                const std::function<void()>& beforeFrame = {}) {
    auto job = desktop::ScheduleScreenshot(eng(), file.string(), 0);
    if (beforeFrame) beforeFrame();
    Step();
    // A refused job must be done as well, so this holds for success and failure alike. Callers
    // look at written and error to tell the two apart.
    EXPECT_TRUE(job->done);
    return job;
  }
  static std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The first test guards the dereference: a file that gave no bytes counts as no picture.
  static bool IsPng(const std::filesystem::path& p) {
    auto bytes = engine::ReadBinaryFile(p);
    return bytes && engine::Texture2D::Decode(*bytes) != nullptr;
  }
  testing_support::TempDir dir_;
};

TEST_F(ScreenshotTarget, WritesANewFileOrReplacesARegularOne) {
  auto fresh = dir_.path() / "new.png";
  EXPECT_TRUE(Shoot(fresh)->written);
  EXPECT_TRUE(IsPng(fresh));
  auto old = dir_.path() / "old.png";
  // The temporary stream closes at the end of this statement, so the old content is on disk before
  // the job looks at the file.
  std::ofstream(old) << "last week's picture";
  EXPECT_TRUE(Shoot(old)->written);
  EXPECT_TRUE(IsPng(old));
  // Nothing is left beside them.
  int files = 0;
  // The iterator does not descend into folders. The two files expected are new.png and old.png, so
  // a leftover working file would raise the count to 3.
  for (auto& e : std::filesystem::directory_iterator(dir_.path())) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 2);
}

// Each kind of target must be refused with a message that names the kind, and must still be what
// it was afterwards. The cases share one folder, so every one uses its own name in it.
TEST_F(ScreenshotTarget, LeavesAnythingButARegularFileAsItWas) {
  // This folder holds the far ends of the links. A job that followed a link would change kept.txt
  // or create made.png here.
  const auto outside = dir_.path() / "outside";
  std::filesystem::create_directory(outside);
  const auto kept = outside / "kept.txt";
  std::ofstream(kept) << "keep me";

  // arrange prepares the target and returns its path, and check looks at it after the refusal.
  // afterScheduling is empty except in the last row, where the folder is made only once the job
  // exists.
  struct Case {
    const char* name;
    std::function<std::filesystem::path()> arrange;
    const char* says;
    std::function<void(const std::filesystem::path&)> check;
    std::function<void(const std::filesystem::path&)> afterScheduling;
  };
  const Case cases[] = {
      {"fifo",
       [&] {
         auto p = dir_.path() / "pipe";
         // Nothing reads from this pipe, so a plain blocking open for writing would hang the test
         // instead of failing it.
         EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0);
         return p;
       },
       "device or other special file",
       [](const std::filesystem::path& p) { EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(p))); },
       {}},
      {"folder",
       [&] {
         auto p = dir_.path() / "shots";
         std::filesystem::create_directory(p);
         return p;
       },
       "folder", [](const std::filesystem::path& p) { EXPECT_TRUE(std::filesystem::is_directory(p)); }, {}},
      {"link to a file elsewhere",
       [&] {
         auto p = dir_.path() / "link.png";
         // Both ends are checked afterwards: the link must still be a link, and the file it leads
         // to must keep its text.
         std::filesystem::create_symlink(kept, p);
         return p;
       },
       "symbolic link",
       [&](const std::filesystem::path& p) {
         EXPECT_TRUE(std::filesystem::is_symlink(p));
         EXPECT_EQ(Read(kept), "keep me");
       },
       {}},
      {"link to nothing yet",
       [&] {
         auto p = dir_.path() / "dangling.png";
         // Opening this name for writing in the usual way would follow the link and create
         // made.png, which is why the check looks for that file as well as for the link.
         std::filesystem::create_symlink(outside / "made.png", p);
         return p;
       },
       "symbolic link",
       [&](const std::filesystem::path& p) {
         EXPECT_TRUE(std::filesystem::is_symlink(p));
         EXPECT_FALSE(std::filesystem::exists(outside / "made.png"));
       },
       {}},
      // The name turns into a folder between the scheduling and the picture.
      {"folder made before the picture", [&] { return dir_.path() / "later"; }, "folder",
       [](const std::filesystem::path& p) { EXPECT_TRUE(std::filesystem::is_directory(p)); },
       [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto target = c.arrange();
    // The hook is wrapped only when the row has one, since calling an empty std::function throws.
    // Capturing c and target by reference is enough because Shoot calls the hook before it
    // returns.
    auto job = Shoot(target, c.afterScheduling ? std::function<void()>([&] { c.afterScheduling(target); })
                                               : std::function<void()>());
    EXPECT_FALSE(job->written);
    EXPECT_NE(job->error.find(c.says), std::string::npos) << job->error;
    c.check(target);
  }
  // Nothing was left behind in the folder either.
  for (auto& e : std::filesystem::directory_iterator(dir_.path()))
    EXPECT_EQ(e.path().filename().string().find("tmp"), std::string::npos) << e.path();
}

// A device node. Only run when not root: a root run that got this wrong would replace the
// machine's /dev/null (the FIFO above covers special files for root runs).
TEST_F(ScreenshotTarget, DeviceIsNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as root";
  // The job may neither write to the device nor put a file in its place, so the node is checked to
  // be a character device afterwards.
  auto job = Shoot("/dev/null");
  EXPECT_FALSE(job->written);
  EXPECT_NE(job->error.find("device"), std::string::npos) << job->error;
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

}  // namespace
