/*
 * Checks how the JSON text of an ad profile becomes settings per unit, and how a bad profile is
 * turned down. The plain tests hand text straight to ParseAdProfile. The AdProfileFile tests go
 * through real files in the engine's data directory and then ask AdNetwork::Profile() which
 * profile is in force. On both routes a refusal is a false result plus a message that quotes the
 * source's path and, where one member is at fault, that member's path.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "AdsFixture.h"
#include "sdk/ads/AdProfile.h"

using adnetwork::AdProfile;
using adnetwork::ParseAdProfile;

namespace {

void WriteFile(const std::filesystem::path& p, const std::string& text) {
  // Binary mode keeps the text byte for byte, and the stream closes on return, so a loader that
  // opens the path afterwards finds the whole text.
  std::ofstream out(p, std::ios::binary);
  out << text;
}

}  // namespace

TEST(AdProfile, UnitsStartFromTheDefaultsAndOverrideWhatTheyName) {
  std::string error;
  auto p = ParseAdProfile(R"({
    "defaults": {"loadDelaySeconds": 2, "reward": false, "closeAfterSeconds": null},
    "units": {"ca/high": {"fill": false}, "slow": {"loadDelaySeconds": 7.5, "showError": {"code": 9}}}
  })", "p.json", &error);
  ASSERT_TRUE(p) << error;
  const auto& high = p->ForUnit("ca/high");
  EXPECT_FALSE(high.fill);
  EXPECT_EQ(high.loadDelaySeconds, 2);
  EXPECT_FALSE(high.reward);
  // The explicit null in the defaults leaves this optional without a value, and the unit inherits
  // that.
  EXPECT_FALSE(high.closeAfterSeconds.has_value());
  EXPECT_EQ(p->ForUnit("slow").loadDelaySeconds, 7.5);
  ASSERT_TRUE(p->ForUnit("slow").showError);
  EXPECT_EQ(p->ForUnit("slow").showError->code, 9);
  // The JSON gives showError a code alone, so this domain has to come from a default.
  EXPECT_EQ(p->ForUnit("slow").showError->domain, "trainsim.ads");
  // A unit the profile does not list gets the defaults, not the built-in settings.
  EXPECT_TRUE(p->ForUnit("other").fill);
  EXPECT_EQ(p->ForUnit("other").loadDelaySeconds, 2);
}

TEST(AdProfile, AFaultyProfileIsRefusedNamingTheFileAndTheMember) {
  struct Case {
    const char* name;
    const char* json;
    const char* member;  // expected in the message; empty: only the file
  };
  // Member paths run from the top of the profile, joined by dots, with list entries counted from
  // zero, as in units.r1.adapters[0].name. The code 4294967296 is 2^32, one more than 32 bits can
  // hold even unsigned.
  const Case cases[] = {
      {"not json", R"({"units": )", ""},
      {"not an object", R"([1, 2])", ""},
      {"unknown top member", R"({"unit": {}})", "\"unit\""},
      {"misspelt unit member", R"({"units": {"r1": {"fil": false}}})", "\"units.r1.fil\""},
      {"negative delay", R"({"units": {"r1": {"loadDelaySeconds": -1}}})", "\"units.r1.loadDelaySeconds\""},
      {"delay as text", R"({"defaults": {"loadDelaySeconds": "1"}})", "\"defaults.loadDelaySeconds\""},
      {"fill as number", R"({"units": {"r1": {"fill": 0}}})", "\"units.r1.fill\""},
      {"error without code", R"({"units": {"r1": {"loadError": {"message": "x"}}}})", "\"units.r1.loadError.code\""},
      {"fractional code", R"({"units": {"r1": {"loadError": {"code": 2.5}}}})", "\"units.r1.loadError.code\""},
      {"code past 32 bits", R"({"units": {"r1": {"showError": {"code": 4294967296}}}})", "\"units.r1.showError.code\""},
      {"close after as text", R"({"units": {"r1": {"closeAfterSeconds": "soon"}}})", "\"units.r1.closeAfterSeconds\""},
      {"adapter state", R"({"initialization": {"adapters": [{"name": "A", "state": "Up"}]}})",
       "\"initialization.adapters[0].state\""},
      {"response adapter without name", R"({"units": {"r1": {"adapters": [{"latencyMs": 5}]}}})",
       "\"units.r1.adapters[0].name\""},
      {"units as list", R"({"units": []})", "\"units\""},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseAdProfile(c.json, "/tmp/my-ads.json", &error)) << c.name;
    EXPECT_NE(error.find("Ad profile \"/tmp/my-ads.json\""), std::string::npos) << c.name << ": " << error;
    // Searching for an empty member succeeds at position 0 whatever the message says, so for those
    // cases the file name check above is the one that tests the text.
    EXPECT_NE(error.find(c.member), std::string::npos) << c.name << ": " << error;
  }
}

class AdProfileFile : public ads_test::AdsTest {};

TEST_F(AdProfileFile, AnUnreadableFileIsRefusedAndTheInstalledProfileStays) {
  // Turning fill off makes this profile differ from the built-in settings, so the last check can
  // tell that it survived the failed loads.
  UseProfile(R"({"units": {"kept": {"fill": false}}})");
  WriteFile(dataDir() / "bad.json", R"({"units": {"kept": {"fill": "no"}}})");
  struct Case {
    std::filesystem::path path;
    const char* fragment;
  };
  // The first two paths fail at reading, before there is any JSON to judge; bad.json can be read
  // but gives fill as text.
  const Case cases[] = {
      {dataDir() / "missing.json", "cannot be read"},
      {dataDir(), "cannot be read"},
      {dataDir() / "bad.json", "\"units.kept.fill\""},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(adnetwork::LoadAdProfileFile(c.path, &error)) << c.path;
    EXPECT_NE(error.find("\"" + c.path.string() + "\""), std::string::npos) << error;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
  }
  EXPECT_FALSE(adnetwork::AdNetwork::Profile().ForUnit("kept").fill);
}

TEST_F(AdProfileFile, AGoodFileIsInstalledForThisEngineOnly) {
  WriteFile(dataDir() / "ads.json", R"({"units": {"r1": {"fill": false}}})");
  std::string error;
  ASSERT_TRUE(adnetwork::LoadAdProfileFile(dataDir() / "ads.json", &error)) << error;
  EXPECT_FALSE(adnetwork::AdNetwork::Profile().ForUnit("r1").fill);
  // A restart drops the installed profile, so r1 fills again as in the built-in settings.
  RestartEngine();
  EXPECT_TRUE(adnetwork::AdNetwork::Profile().ForUnit("r1").fill);
}

// The README's example is the format's documentation: it must read.
TEST(AdProfile, TheReadmeExampleReads) {
  auto readme = testing_support::SourceAssetsDir().parent_path() / "src" / "sdk" / "ads" / "README.md";
  std::ifstream in(readme);
  ASSERT_TRUE(in) << readme;
  std::stringstream text;
  text << in.rdbuf();
  std::smatch m;
  // The match results keep iterators into the searched string, so it needs a name and must stay
  // unchanged while m is in use.
  std::string s = text.str();
  // [\s\S] also matches line breaks, which a dot would not, and the lazy *? stops at the first
  // closing fence instead of running on to a later one.
  ASSERT_TRUE(std::regex_search(s, m, std::regex("```json\\n([\\s\\S]*?)```")));
  std::string error;
  auto p = ParseAdProfile(m[1].str(), readme.string(), &error);
  ASSERT_TRUE(p) << error;
  EXPECT_FALSE(p->units.empty());
}
