// A direct drive chooses its weather with --weather, from the presets the game ships.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestEngine.h"
#include "app/cli/CommandLine.h"
#include "engine/core/Files.h"
#include "game/core/ui/UsefulApi.h"
#include "game/driving/world/Weather.h"

using namespace app;
using kestovarstudio::Utils::UsefullAPI::UsefulApi;
namespace fs = std::filesystem;

// Names match in either case, and only the listed presets are accepted. A value that looks like a
// path is refused like an unknown name, and a preset without a route is refused too.
TEST(WeatherOption, NamesAShippedPresetForARoute) {
  const struct {
    std::vector<std::string> args;
    bool ok;
    const char* says;
  } cases[] = {
      {{"--route", "Ayodhya", "--weather", "Fog"}, true, ""},
      {{"--route", "Ayodhya", "--weather", "thunderstorm"}, true, ""},
      {{"--route", "Ayodhya", "--weather", "Snow"}, false, "--weather needs one of Clear, Cloudy, Rain, Fog, Thunderstorm or Night"},
      {{"--route", "Ayodhya", "--weather", "../routes/Ayodhya"}, false, "--weather needs one of"},
      {{"--route", "Ayodhya", "--weather"}, false, "--weather needs one of"},
      {{"--weather", "Fog"}, false, "--weather needs --route"},
  };
  for (const auto& c : cases) {
    std::string error;
    auto cl = ParseCommandLine(c.args, &error);
    // The last argument labels the row in a failure message.
    EXPECT_EQ(cl.has_value(), c.ok) << c.args.back() << ": " << error;
    if (!c.ok) {
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
  }
  EXPECT_NE(UsageText().find("--weather NAME"), std::string::npos);
}

TEST(WeatherOption, TheDriveRunsInTheChosenWeather) {
  testing_support::TempDir dir;
  // The chosen preset is static, so it is cleared first to keep an earlier choice from satisfying
  // the check, and cleared again at the end for later tests.
  UsefulApi::WeatherPreset.reset();
  testing::internal::CaptureStdout();
  // The option is given as "fog", while the preset and the log line must carry the shipped name
  // "Fog".
  int code = RunTrainsim({"--headless", "--data-dir", dir.path().string(), "--assets",
                          testing_support::SourceAssetsDir().string(), "--route", "Ayodhya", "--weather", "fog",
                          "--seconds", "2"});
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 0);
  ASSERT_TRUE(UsefulApi::WeatherPreset);
  EXPECT_EQ(UsefulApi::WeatherPreset->name, "Fog");
  // If the log cannot be read, the empty text makes the search below fail instead of the test
  // crashing.
  auto log = engine::ReadTextFile(dir.path() / "logs" / "trainsim.log").value_or("");
  EXPECT_NE(log.find("[Weather] preset \"Fog\" chosen"), std::string::npos) << log.substr(0, 2000);
  UsefulApi::WeatherPreset.reset();
}
