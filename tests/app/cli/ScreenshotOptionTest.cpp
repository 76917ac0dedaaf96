// --screenshot FILE --at SECONDS: a PNG of a headless run.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestEngine.h"
#include "app/cli/CommandLine.h"
#include "engine/core/Files.h"
#include "engine/io/Texture2D.h"

using namespace app;

namespace {

TEST(ScreenshotOption, ParsesFileAndTimeAndRefusesHalves) {
  std::string error;
  auto cl = ParseCommandLine({"--headless", "--screenshot", "shot.png", "--at", "2.5"}, &error);
  ASSERT_TRUE(cl) << error;
  EXPECT_EQ(cl->screenshotFile, "shot.png");
  EXPECT_EQ(cl->screenshotAt, 2.5);
  cl = ParseCommandLine({"--screenshot", "shot.png"}, &error);
  ASSERT_TRUE(cl) << error;
  EXPECT_EQ(cl->screenshotAt, 0.0);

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

TEST(ScreenshotOption, HeadlessRunWritesThePngAndEnds) {
  testing_support::TempDir dir;
  auto file = dir.path() / "ayodhya.png";
  testing::internal::CaptureStdout();
  int code = RunTrainsim({"--headless", "--data-dir", (dir.path() / "data").string(), "--assets",
                          testing_support::SourceAssetsDir().string(), "--route", "Ayodhya", "--screenshot", file.string(),
                          "--at", "0.5"});
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(code, 0);
  auto bytes = engine::ReadBinaryFile(file);
  ASSERT_TRUE(bytes);
  auto png = engine::Texture2D::Decode(*bytes);
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width(), 1920);
  EXPECT_EQ(png->height(), 1080);

  // Too short a run for the picture is a failure that says why.
  testing::internal::CaptureStderr();
  code = RunTrainsim({"--headless", "--data-dir", (dir.path() / "data").string(), "--assets",
                      testing_support::SourceAssetsDir().string(), "--seconds", "0.2", "--screenshot",
                      (dir.path() / "late.png").string(), "--at", "5"});
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 1);
  EXPECT_NE(err.find("the run ended before 5 s"), std::string::npos) << err;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "late.png"));
}

}  // namespace
