// --consent-required: the consent stand-in asks, so the form shows at the menu's first start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestEngine.h"
#include "app/cli/CommandLine.h"

using namespace app;
namespace fs = std::filesystem;

namespace {

// A run from boot whose script accepts the consent form once the menu is up. Exit 0 only when
// every script line landed.
int RunAcceptingConsent(const fs::path& dir, bool required) {
  const fs::path script = dir / "accept.txt";
  std::ofstream(script) << "25 press [Consent Form]/Panel/AcceptButton\n26 quit\n";
  std::vector<std::string> args = {"--headless", "--data-dir", (dir / "data").string(), "--assets",
                                   testing_support::SourceAssetsDir().string(), "--script", script.string()};
  if (required) args.push_back("--consent-required");
  testing::internal::CaptureStderr();
  int code = RunTrainsim(args);
  testing::internal::GetCapturedStderr();
  return code;
}

}  // namespace

TEST(ConsentOption, TheFormShowsOnlyWhereConsentIsRequired) {
  std::string error;
  auto cl = ParseCommandLine({"--consent-required"}, &error);
  ASSERT_TRUE(cl) << error;
  EXPECT_TRUE(cl->consentRequired);
  EXPECT_NE(UsageText().find("--consent-required"), std::string::npos);

  testing_support::TempDir asked;
  EXPECT_EQ(RunAcceptingConsent(asked.path(), true), kExitOk);
  EXPECT_TRUE(fs::exists(asked.path() / "data" / "consent.json")) << "the choice is kept for the next start";

  testing_support::TempDir notAsked;
  EXPECT_NE(RunAcceptingConsent(notAsked.path(), false), kExitOk) << "no form to press";
  EXPECT_FALSE(fs::exists(notAsked.path() / "data" / "consent.json"));
}
