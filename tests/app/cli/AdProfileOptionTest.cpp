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
  ASSERT_TRUE(cl);
  EXPECT_EQ(cl->adProfileFile, "ads.json");
  EXPECT_NE(UsageText().find("--ad-profile FILE"), std::string::npos);
}

TEST(AdProfileOption, ARefusedProfileEndsTheRunWithItsMessage) {
  testing_support::TempDir dir;
  const auto bad = dir.path() / "ads.json";
  std::ofstream(bad) << R"({"units": {"x": {"loadDelaySeconds": -1}}})";
  for (const std::string& file : {bad.string(), (dir.path() / "missing.json").string()}) {
    SCOPED_TRACE(file);
    testing::internal::CaptureStderr();
    int code = RunTrainsim({"--headless", "--seconds", "1", "--data-dir", (dir.path() / "data").string(),
                            "--ad-profile", file});
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, kExitRefused);
    EXPECT_NE(err.find("trainsim: Ad profile \"" + file + "\""), std::string::npos) << err;
  }
}
