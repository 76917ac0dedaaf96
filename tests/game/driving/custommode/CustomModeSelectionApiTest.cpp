/*
 * Checks that the static accessors of CustomModeSelectionApi are a thin layer over PlayerPrefs,
 * where an int is stored as it is and a bool as 1 or 0. Two tables pair a getter and a setter with
 * the key they use, and most tests loop over a table, so a new choice is covered by adding a row.
 * Values are written through one side and read through the other, which catches a wrong key that a
 * plain round trip would miss. The store is shared by all rows, so the write tests empty it before
 * each one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TestEngine.h"
#include "engine/core/PlayerPrefs.h"
#include "game/driving/custommode/CustomModeSelectionApi.h"

using engine::PlayerPrefs;
using kestovarstudio::custommode::SelectionApi::CustomModeSelectionApi;
using Api = CustomModeSelectionApi;

namespace {

class CustomModeSelectionApiTest : public testing_support::EngineTest {};

// One row of the integer table. `name` labels failures, while `key` is the exact spelling in the
// store, which can differ from the accessor: coachLimit is kept under "coachlimit".
struct IntChoice {
  const char* name;
  std::string key;
  std::function<int()> get;
  std::function<void(int)> set;
};

struct FlagChoice {
  const char* name;
  std::string key;
  std::function<bool()> get;
  std::function<void(bool)> set;
};

// The lambdas choose between the no-argument and one-argument call of the same accessor name.
std::vector<IntChoice> IntChoices() {
  return {
      {"currentLocomotive", "Locomotive", [] { return Api::currentLocomotive(); }, [](int v) { Api::currentLocomotive(v); }},
      {"currentCoach", "Coach", [] { return Api::currentCoach(); }, [](int v) { Api::currentCoach(v); }},
      {"currentGeneratorCar", "GeneratorCar", [] { return Api::currentGeneratorCar(); },
       [](int v) { Api::currentGeneratorCar(v); }},
      {"coachLimit", "coachlimit", [] { return Api::coachLimit(); }, [](int v) { Api::coachLimit(v); }},
      {"MissionsIndex", "missionIndex", [] { return Api::MissionsIndex(); }, [](int v) { Api::MissionsIndex(v); }},
  };
}

// Keys here stray further from the accessor names, such as IsLightEnable under "night" and
// doubleheading under "doubleHandling". Renaming a key would orphan values already saved.
std::vector<FlagChoice> FlagChoices() {
  return {
      {"GeneratorCarAvailable", "generatorCarAvailable", [] { return Api::GeneratorCarAvailable(); },
       [](bool v) { Api::GeneratorCarAvailable(v); }},
      {"onlyLoco", "onlyLoco", [] { return Api::onlyLoco(); }, [](bool v) { Api::onlyLoco(v); }},
      {"Mission", "isMission", [] { return Api::Mission(); }, [](bool v) { Api::Mission(v); }},
      {"MixedCoachMode", "mixedCoachMode", [] { return Api::MixedCoachMode(); }, [](bool v) { Api::MixedCoachMode(v); }},
      {"RoundTripMode", "roundTripMode", [] { return Api::RoundTripMode(); }, [](bool v) { Api::RoundTripMode(v); }},
      {"doubleheading", "doubleHandling", [] { return Api::doubleheading(); }, [](bool v) { Api::doubleheading(v); }},
      {"TnvrEvent", "tnvrEvent", [] { return Api::TnvrEvent(); }, [](bool v) { Api::TnvrEvent(v); }},
      {"IsLightEnable", "night", [] { return Api::IsLightEnable(); }, [](bool v) { Api::IsLightEnable(v); }},
  };
}

}  // namespace

TEST_F(CustomModeSelectionApiTest, EmptyStoreReadsZeroAndFalse) {
  for (const auto& c : IntChoices()) EXPECT_EQ(c.get(), 0) << c.name;
  for (const auto& c : FlagChoices()) EXPECT_FALSE(c.get()) << c.name;
}

// Each setter writes exactly its own key, spelled as stored, and the getter reads it back.
TEST_F(CustomModeSelectionApiTest, IntChoicesWriteTheirOwnKey) {
  for (const auto& c : IntChoices()) {
    // Without this, the 3 left by the previous row would look like a leak below.
    PlayerPrefs::DeleteAll();
    c.set(3);
    // The fallback of -1 tells a missing key apart from a stored value.
    EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), 3) << c.name;
    EXPECT_EQ(c.get(), 3) << c.name;
    for (const auto& other : IntChoices())
      if (other.key != c.key) {
        EXPECT_EQ(other.get(), 0) << c.name << " leaked into " << other.name;
      }
    // Written past the setter: the getter returns a negative number unclamped.
    PlayerPrefs::SetInt(c.key, -2);
    EXPECT_EQ(c.get(), -2) << c.name;
  }
}

TEST_F(CustomModeSelectionApiTest, FlagsStoreOneOrZeroAndReadAnyNonZeroAsTrue) {
  for (const auto& c : FlagChoices()) {
    PlayerPrefs::DeleteAll();
    c.set(true);
    EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), 1) << c.name;
    EXPECT_TRUE(c.get()) << c.name;
    for (const auto& other : FlagChoices())
      if (other.key != c.key) {
        EXPECT_FALSE(other.get()) << c.name << " leaked into " << other.name;
      }
    c.set(false);
    // Setting false stores a 0 and keeps the key, rather than deleting it.
    EXPECT_TRUE(PlayerPrefs::HasKey(c.key)) << c.name;
    EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), 0) << c.name;
    EXPECT_FALSE(c.get()) << c.name;
    // The setter writes just 0 or 1, but the getter tests for non-zero, so 7 and -1 both count as
    // true.
    PlayerPrefs::SetInt(c.key, 7);
    EXPECT_TRUE(c.get()) << c.name;
    PlayerPrefs::SetInt(c.key, -1);
    EXPECT_TRUE(c.get()) << c.name;
  }
}

// A value of another type under a key is not an integer choice: it reads as the default.
TEST_F(CustomModeSelectionApiTest, NonIntegerValueReadsAsDefault) {
  // The text "1" is not parsed and 2.0f is not truncated to 2.
  PlayerPrefs::SetString("onlyLoco", "1");
  PlayerPrefs::SetFloat("Locomotive", 2.0f);
  EXPECT_FALSE(Api::onlyLoco());
  EXPECT_EQ(Api::currentLocomotive(), 0);
}

TEST_F(CustomModeSelectionApiTest, ChoicesSurviveARestartOnceSaved) {
  Api::Mission(true);
  Api::coachLimit(12);
  // Stops here on failure, since the reads after the restart would then say nothing about the
  // accessors.
  ASSERT_TRUE(PlayerPrefs::Save());
  RestartEngine();
  EXPECT_TRUE(Api::Mission());
  EXPECT_EQ(Api::coachLimit(), 12);
}
