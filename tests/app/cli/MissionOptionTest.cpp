// A direct start of a mission drive: --mission N with --route, as the mission menu marks one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cli/CommandLine.h"

using namespace app;

// Sends each row through the parser without starting a drive: accepted rows are checked by the
// mission number they yield, refused ones by part of their error text. Missions 0 to 2 are valid,
// so 3 and -1 fall just outside either end.
TEST(MissionOption, NeedsARouteAndAMissionOfTheMenu) {
  const struct {
    std::vector<std::string> args;
    bool ok;
    const char* says;
  } cases[] = {
      {{"--route", "ShuntingYard", "--mission", "0"}, true, ""},
      {{"--route", "Mumbai", "--mission", "2"}, true, ""},
      {{"--mission", "0"}, false, "--mission needs --route"},
      {{"--route", "ShuntingYard", "--mission", "3"}, false, "--mission needs a mission number (0-2)"},
      {{"--route", "ShuntingYard", "--mission", "-1"}, false, "--mission needs a mission number"},
      {{"--route", "ShuntingYard", "--mission", "shunting"}, false, "--mission needs a mission number"},
      {{"--route", "ShuntingYard", "--mission"}, false, "--mission needs a mission number"},
  };
  for (const auto& c : cases) {
    std::string error;
    auto cl = ParseCommandLine(c.args, &error);
    EXPECT_EQ(cl.has_value(), c.ok) << c.args.back() << ": " << error;
    if (c.ok) {
      // An accepted row must end with its mission number, because the expected value is read from
      // the last argument: "2" gives 2.
      EXPECT_EQ(cl->mission, std::stoi(c.args.back()));
    } else {
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
  }
}
