// A direct drive of the custom-mode train: --custom-mode, and --livery for its locomotive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestEngine.h"
#include "app/cli/CommandLine.h"
#include "engine/core/Files.h"

using namespace app;

// Checks the custom-mode options at two levels: this test gives argument lists to the parser
// alone, and the next runs a whole headless drive and reads its printed lines and log. The parser
// judges only how a livery is named and which options go with it, so a well-formed name with no
// livery behind it comes to light during the run.
TEST(CustomModeOption, NeedsARouteAndTakesAPlainLiveryName) {
  const struct {
    std::vector<std::string> args;
    bool ok;
    const char* says;
  } cases[] = {
      {{"--route", "Ayodhya", "--custom-mode"}, true, ""},
      {{"--route", "Ayodhya", "--custom-mode", "--livery", "WAP7_500D"}, true, ""},
      {{"--custom-mode"}, false, "--custom-mode needs --route"},
      {{"--route", "Ayodhya", "--livery", "WAP7_500D"}, false, "--livery needs --custom-mode"},
      {{"--route", "Ayodhya", "--custom-mode", "--livery", "../prefs.json"}, false, "--livery needs a livery name"},
      {{"--route", "Ayodhya", "--custom-mode", "--livery"}, false, "--livery needs a livery name"},
  };
  for (const auto& c : cases) {
    std::string error;
    auto cl = ParseCommandLine(c.args, &error);
    EXPECT_EQ(cl.has_value(), c.ok) << c.args.back() << ": " << error;
    // The text is sought anywhere in the error, so a row may give just a part of the message;
    // accepted rows leave it empty because it is not compared.
    if (!c.ok) {
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
  }
}

// The run drives the custom-mode train: the HUD lines report it, and a livery that is not
// there leaves the built-in look without refusing the drive.
TEST(CustomModeOption, TheRunDrivesTheCustomModeTrain) {
  testing_support::TempDir dir;
  testing::internal::CaptureStdout();
  // Six seconds of driving take the run past the 5.0s line looked for below.
  int code = RunTrainsim({"--headless", "--data-dir", dir.path().string(), "--assets",
                          testing_support::SourceAssetsDir().string(), "--route", "Mumbai", "--train",
                          "Wdm,ICF,ICF_SLR,3", "--custom-mode", "--livery", "NotDownloaded", "--seconds", "6"});
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("5.0s  speed"), std::string::npos) << out;
  auto log = engine::ReadTextFile(dir.path() / "logs" / "trainsim.log").value_or("");
  EXPECT_NE(log.find("[RouteScene] custom-mode drive: Wdm with 3 coach(es)"), std::string::npos) << log.substr(0, 3000);
  // The missing livery shows only here, since the exit code stays 0.
  EXPECT_NE(log.find("Livery NotDownloaded could not be read"), std::string::npos);
}
