// --ad-profile FILE: how the stand-in ad network answers for a run.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "TestEngine.h"
#include "app/cli/CommandLine.h"

using namespace app;

TEST(AdProfileOption, NeedsAFileAndIsListedInHelp) {
  std::string error;
  EXPECT_FALSE(ParseCommandLine({"--ad-profile"}, &error));
  EXPECT_EQ(error, "--ad-profile needs a file");
  auto cl = ParseCommandLine({"--ad-profile", "ads.json"}, &error);
  // ASSERT_TRUE ends the test here if parsing failed, before cl is dereferenced.
  ASSERT_TRUE(cl);
  EXPECT_EQ(cl->adProfileFile, "ads.json");
  EXPECT_NE(UsageText().find("--ad-profile FILE"), std::string::npos);
}

TEST(AdProfileOption, ARefusedProfileEndsTheRunWithItsMessage) {
  testing_support::TempDir dir;
  const auto bad = dir.path() / "ads.json";
  // The negative delay is what gets this otherwise well-formed profile refused. The temporary
  // stream is destroyed at the end of the statement, which flushes and closes the file before the
  // run reads it.
  std::ofstream(bad) << R"({"units": {"x": {"loadDelaySeconds": -1}}})";
  // The second path is never created, so an absent file and one with a bad value must both end the
  // run with the same exit code.
  for (const std::string& file : {bad.string(), (dir.path() / "missing.json").string()}) {
    SCOPED_TRACE(file);
    testing::internal::CaptureStderr();
    // --seconds 1 bounds the run should the profile be accepted after all.
    int code = RunTrainsim({"--headless", "--seconds", "1", "--data-dir", (dir.path() / "data").string(),
                            "--assets", testing_support::SourceAssetsDir().string(), "--ad-profile", file});
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, kExitRefused);
    EXPECT_NE(err.find("trainsim: Ad profile \"" + file + "\""), std::string::npos) << err;
  }
}

// The config file may name the profile too, relative to its own folder; --ad-profile wins.
TEST(AdProfileOption, TheConfigFileNamesAProfileThatTheOptionOverrides) {
  testing_support::TempDir dir;
  std::ofstream(dir.path() / "bad-ads.json") << R"({"units": {"x": {"loadDelaySeconds": -1}}})";
  std::ofstream(dir.path() / "good-ads.json") << R"({"units": {}})";
  // The profile is given by bare name; the message expected below holds its full path in dir,
  // which shows that it was resolved against the config file's folder and not the working
  // directory.
  std::ofstream(dir.path() / "settings.json") << R"({"adProfile": "bad-ads.json"})";
  const std::string config = (dir.path() / "settings.json").string();
  const std::string data = (dir.path() / "data").string();
  const std::string assets = testing_support::SourceAssetsDir().string();

  testing::internal::CaptureStderr();
  int code = RunTrainsim({"--headless", "--seconds", "1", "--data-dir", data, "--assets", assets, "--config", config});
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, kExitRefused);
  EXPECT_NE(err.find("trainsim: Ad profile \"" + (dir.path() / "bad-ads.json").string() + "\""), std::string::npos)
      << err;

  testing::internal::CaptureStderr();
  // The config still names the bad profile, so exit code 0 shows that the option replaced it.
  code = RunTrainsim({"--headless", "--seconds", "1", "--data-dir", data, "--assets", assets, "--config", config, "--ad-profile",
                      (dir.path() / "good-ads.json").string()});
  err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 0) << err;

  // Truncating replaces the earlier settings. A number is not a path, and with no --ad-profile
  // here the config's value is the one examined.
  std::ofstream(dir.path() / "settings.json", std::ios::trunc) << R"({"adProfile": 3})";
  testing::internal::CaptureStderr();
  code = RunTrainsim({"--headless", "--seconds", "1", "--data-dir", data, "--assets", assets, "--config", config});
  err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, kExitRefused);
  EXPECT_NE(err.find("\"adProfile\" must be the path of a file"), std::string::npos) << err;
}
