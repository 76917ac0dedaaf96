// The shipped weather presets: one asset per weather, chosen by name into UsefulApi's slot, and
// the errors a bad asset gives.
#include <gtest/gtest.h>

#include <fstream>

#include "TestEngine.h"
#include "engine/core/Debug.h"
#include "game/core/ui/UsefulApi.h"
#include "game/driving/world/WeatherPresets.h"

using kestovarstudio::Utils::UsefullAPI::UsefulApi;

namespace {

// The chosen preset sits in a static slot shared by the whole test program. It is emptied before
// and after each test, so a choice made in one cannot leak into another.
class WeatherPresets : public testing_support::EngineTest {
 protected:
  WeatherPresets() { UsefulApi::WeatherPreset.reset(); }
  ~WeatherPresets() override { UsefulApi::WeatherPreset.reset(); }
};

// The position in the list doubles as the enum value: index 3 is "Fog" and must load a preset
// whose weatherType is 3. Reordering either the names or the enum breaks the pairing.
TEST_F(WeatherPresets, OneShippedAssetPerWeatherInTheOrderOfTheWeathers) {
  const std::vector<std::string> expected = {"Clear", "Cloudy", "Rain", "Fog", "Thunderstorm", "Night"};
  ASSERT_EQ(WeatherPresetNames(), expected);
  bool someKeepTrafficOff = false;
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i]);
    std::string error;
    auto preset = LoadShippedWeatherPreset(expected[i], &error);
    // Stops the test on a null preset, since the checks below dereference it, and prints the
    // reader's own message.
    ASSERT_TRUE(preset) << error;
    EXPECT_EQ(preset->name, expected[i]);
    EXPECT_EQ(preset->weatherType, static_cast<WeatherType>(i));
    EXPECT_FALSE(preset->defaultCloudColor.keys.empty());
    EXPECT_FALSE(preset->cloudyDarkColor.keys.empty());
    someKeepTrafficOff |= preset->disableTraffic;
  }
  // The drive tests over the presets rely on at least one that switches the traffic off.
  EXPECT_TRUE(someKeepTrafficOff);
}

TEST_F(WeatherPresets, SelectingByNameSetsTheChosenWeather) {
  // Lower case on purpose: the lookup ignores case here, while the stored preset carries the
  // asset's spelling, "Night".
  ASSERT_TRUE(SelectWeatherPreset("night"));
  ASSERT_TRUE(UsefulApi::WeatherPreset);
  EXPECT_EQ(UsefulApi::WeatherPreset->name, "Night");
  EXPECT_EQ(UsefulApi::WeatherPreset->weatherType, WeatherType::Night);
  EXPECT_TRUE(log_->Contains("[Weather] preset \"Night\" chosen"));

  // An unknown name leaves the choice as it was and says what is known.
  auto before = UsefulApi::WeatherPreset;
  EXPECT_FALSE(SelectWeatherPreset("Snow"));
  // A name with path parts is refused like any other unknown one, even though it could spell a
  // place on disk.
  EXPECT_FALSE(SelectWeatherPreset("../routes/Ayodhya"));
  EXPECT_FALSE(SelectWeatherPreset(""));
  // Compares the pointers, so the slot must still hold the very same object, not an equal preset
  // loaded again.
  EXPECT_EQ(UsefulApi::WeatherPreset, before);
  EXPECT_TRUE(log_->Contains(
      "[Weather] no weather preset \"Snow\" (known: Clear, Cloudy, Rain, Fog, Thunderstorm, Night)"));
}

// The reader takes plain text and reports through the error string, so no engine is started. Each
// row must give no preset and an error that holds the given fragment, which starts with the path
// of the faulty member where there is one.
TEST(WeatherPresetReader, BadPresetsNameTheMemberAtFault) {
  struct Row {
    const char* name;
    const char* text;
    const char* error;
  };
  // Rows with a fault past the weather carry a valid weatherType, so that check cannot hide the
  // one under test. 1e39 is beyond the largest float, about 3.4e38, yet must be reported as out of
  // range. Paths count from 0: with times 0.5 then 0.2, the second key is at fault, hence [1].
  const Row rows[] = {
      {"not JSON", "{\"Hour\":", "parse error"},
      {"not an object", "[]", "preset: expected an object"},
      {"no weather", R"({"Hour":3})", "weatherType: missing"},
      {"unknown weather", R"({"weatherType":"Snow"})", "weatherType: \"Snow\" is not"},
      {"weather as a number", R"({"weatherType":2})", "weatherType: expected the name of a weather"},
      {"misspelt member", R"({"weatherType":"Fog","hour":3})", "hour: unknown member"},
      {"hour past the day", R"({"weatherType":"Fog","Hour":25})", "Hour: must lie between 0 and 24"},
      {"intensity beyond a float", R"({"weatherType":"Fog","LightIntensity":1e39})", "LightIntensity: must lie between 0 and 10"},
      {"flag as a number", R"({"weatherType":"Fog","disableTraffic":1})", "disableTraffic: expected true or false"},
      {"gradient without keys", R"({"weatherType":"Fog","darkClouds":true,"cloudyDarkColor":[]})",
       "cloudyDarkColor: expected 1 to 8 keys"},
      {"gradient keys out of order",
       R"({"weatherType":"Fog","defaultCloudColor":[{"time":0.5,"color":[1,1,1]},{"time":0.2,"color":[1,1,1]}]})",
       "defaultCloudColor[1].time: keys must be in rising time"},
      {"colour part past 1", R"({"weatherType":"Fog","defaultCloudColor":[{"time":0,"color":[1,2,1]}]})",
       "defaultCloudColor[0].color[1]: must lie between 0 and 1"},
      {"colour of two parts", R"({"weatherType":"Fog","defaultCloudColor":[{"time":0,"color":[1,1]}]})",
       "defaultCloudColor[0].color: expected [r, g, b] or [r, g, b, a]"},
      {"key without a time", R"({"weatherType":"Fog","defaultCloudColor":[{"color":[1,1,1]}]})",
       "defaultCloudColor[0].time: missing"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    std::string error;
    EXPECT_FALSE(ReadWeatherPreset(r.text, &error));
    EXPECT_NE(error.find(r.error), std::string::npos) << error;
  }
  std::string error;
  // The accepted counterpart sits on the upper limits: Hour 24 and key time 1 are still inside
  // their ranges, and a fourth colour part is read as alpha.
  auto p = ReadWeatherPreset(R"({"weatherType":"ThunderStrom","Hour":24,"defaultCloudColor":[{"time":1,"color":[0,0.5,1,0.25]}]})",
                             &error);
  ASSERT_TRUE(p) << error;
  EXPECT_EQ(p->weatherType, WeatherType::ThunderStrom);
  EXPECT_FLOAT_EQ(p->Hour, 24.0f);
  EXPECT_FLOAT_EQ(p->defaultCloudColor.keys[0].color.a, 0.25f);
  EXPECT_FLOAT_EQ(p->LightIntensity, 1.0f) << "a member left out keeps its default";
}

// Assets in a folder of the test's own, so a broken one can be shipped.
class WeatherPresetFiles : public WeatherPresets {
 protected:
  // Keeps the base options and redirects just the assets folder. A virtual call from a base
  // constructor would not reach this override, nor would assets_ exist yet, so tests call
  // RestartEngine before relying on the folder. The subfolder is made here because ofstream does
  // not create directories.
  engine::EngineOptions MakeOptions() override {
    auto o = EngineTest::MakeOptions();
    std::filesystem::create_directories(assets_.path() / "weather");
    o.assetsDir = assets_.path();
    return o;
  }
  // Replaces an asset of the same name. The temporary stream closes at the end of the statement,
  // so the file is complete before a test selects it; binary mode keeps the byte count exact.
  void Ship(const std::string& name, const std::string& text) {
    std::ofstream(assets_.path() / "weather" / (name + ".json"), std::ios::binary) << text;
  }
  testing_support::TempDir assets_;
};

TEST_F(WeatherPresetFiles, BadOrMissingAssetIsRefusedNamingTheFile) {
  RestartEngine();  // on the test's assets folder
  Ship("Fog", R"({"weatherType":"Fog","Hour":-1})");
  auto file = (assets_.path() / "weather" / "Fog.json").string();
  EXPECT_FALSE(SelectWeatherPreset("Fog"));
  EXPECT_TRUE(log_->Contains("[Weather] " + file + ": Hour: must lie between 0 and 24")) << file;
  EXPECT_FALSE(UsefulApi::WeatherPreset);

  // "Rain" is a known name, so this gets past the name check and fails on the file, whose full
  // path must be in the log.
  EXPECT_FALSE(SelectWeatherPreset("Rain"));  // not shipped in this folder
  EXPECT_TRUE(log_->Contains((assets_.path() / "weather" / "Rain.json").string()));

  // 70 * 1024 is 71680 spaces, already past the 65536 limit. Leading blanks are legal JSON and the
  // object after them is valid, so size is the sole reason to refuse it.
  Ship("Cloudy", std::string(70 * 1024, ' ') + R"({"weatherType":"Cloudy"})");
  EXPECT_FALSE(SelectWeatherPreset("Cloudy"));
  EXPECT_TRUE(log_->Contains("larger than 65536 bytes"));

  // Overwrites the broken Fog asset; the earlier failure must not be remembered, so the file is
  // read again.
  Ship("Fog", R"({"weatherType":"Fog","Hour":5})");
  EXPECT_TRUE(SelectWeatherPreset("Fog"));
  ASSERT_TRUE(UsefulApi::WeatherPreset);
  EXPECT_FLOAT_EQ(UsefulApi::WeatherPreset->Hour, 5.0f);
}

}  // namespace
