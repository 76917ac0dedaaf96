// What the prefs store does with a prefs.json it did not write, cannot read or cannot save, and
// the start-up sweep of temporaries left by interrupted saves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <fstream>
#include <optional>
#include <random>

#include <nlohmann/json.hpp>

#include "TestEngine.h"
#include "engine/core/Files.h"
#include "engine/core/PlayerPrefs.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using Json = nlohmann::ordered_json;

class PrefsFile : public testing_support::EngineTest {
 protected:
  fs::path prefs() const { return dataDir() / "prefs.json"; }

  // Stops the engine, puts `text` in place of prefs.json, and starts again.
  void RestartWith(const std::string& text) {
    engine_.reset();
    std::ofstream(prefs(), std::ios::binary | std::ios::trunc) << text;
    engine_ = std::make_unique<Engine>(MakeOptions());
  }
  Json Saved() const { return Json::parse(ReadTextFile(prefs()).value_or("\"missing\"")); }
};

TEST_F(PrefsFile, ForeignAndOutOfRangeMembersAreReadSafelyAndWrittenBackUntouched) {
  const std::string text = R"({
    "coins": 12345.0, "xp": -2147483648, "big": 2147483648, "low": -2147483649,
    "u64": 18446744073709551615, "half": 12.5, "asText": "12345", "huge": 1e300,
    "flag": true, "nothing": null, "list": [1, [2, 3]], "obj": {"a": {"b": 1}}, "volume": 0.25
  })";
  RestartWith(text);
  struct Case {
    const char* key;
    std::optional<int> asInt;  // nullopt: refused, reads the default
  };
  for (auto c : {Case{"coins", 12345}, Case{"xp", INT_MIN}, Case{"big", {}}, Case{"low", {}}, Case{"u64", {}},
                 Case{"half", {}}, Case{"asText", {}}, Case{"huge", {}}, Case{"flag", {}}, Case{"nothing", {}},
                 Case{"list", {}}, Case{"obj", {}}}) {
    EXPECT_TRUE(PlayerPrefs::HasKey(c.key)) << c.key;
    EXPECT_EQ(PlayerPrefs::GetInt(c.key, -7), c.asInt.value_or(-7)) << c.key;
  }
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "'big' holds 2147483648, which does not fit a 32-bit integer"));
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "'asText' is not an int"));
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.25f);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("huge", -1.0f), -1.0f) << "outside float range";
  EXPECT_EQ(PlayerPrefs::GetString("asText"), "12345");

  PlayerPrefs::SetInt("coins", 12352);  // a credit replaces only the key it sets
  PlayerPrefs::SetInt("low", 3);
  PlayerPrefs::DeleteKey("list");
  ASSERT_TRUE(PlayerPrefs::Save());
  Json want = Json::parse(text);
  want["coins"] = 12352;
  want["low"] = 3;
  want.erase("list");
  EXPECT_EQ(Saved(), want);
  EXPECT_EQ(Saved()["u64"].get<std::uint64_t>(), 18446744073709551615ull);
}

TEST_F(PrefsFile, UnwritableValuesFailTheSaveAndKeepTheStoredOnes) {
  struct Case {
    const char* what;
    void (*set)();
    const char* key;
  };
  for (auto c : {Case{"invalid UTF-8", [] { PlayerPrefs::SetString("name", "B\xff\xfe"); }, "name"},
                 Case{"NaN", [] { PlayerPrefs::SetFloat("speed", std::nanf("")); }, "speed"}}) {
    SCOPED_TRACE(c.what);
    RestartWith(R"({"name": "Bob", "speed": 1.5, "coins": 5000})");
    c.set();
    PlayerPrefs::SetInt("coins", 5007);
    log_->Clear();
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_TRUE(log_->Contains(LogLevel::Error, std::string("Save left out '") + c.key + "'"));
    // The rest is saved; the key keeps what the file had, also after the shutdown flush.
    RestartEngine();
    EXPECT_EQ(Saved(), Json::parse(R"({"name": "Bob", "speed": 1.5, "coins": 5007})"));
    // Replacing the value makes the key saveable again.
    PlayerPrefs::SetString("name", "Ann");
    EXPECT_TRUE(PlayerPrefs::Save());
  }
}

TEST_F(PrefsFile, AnUnreadableFileIsNeverWrittenOver) {
  engine_.reset();
  // A folder where the file should be: unreadable for root too.
  fs::create_directory(prefs());
  std::ofstream(prefs() / "keep") << "5000 coins";
  engine_ = std::make_unique<Engine>(MakeOptions());
  EXPECT_EQ(PlayerPrefs::GetInt("coins", 0), 0);
  EXPECT_TRUE(PlayerPrefs::ReadFailed());
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "exists but could not be read"));
  PlayerPrefs::SetInt("coins", 7);
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "Save refused"));
  RestartEngine();  // the shutdown flush does not write either
  EXPECT_TRUE(fs::is_directory(prefs()));
  EXPECT_EQ(ReadTextFile(prefs() / "keep"), "5000 coins");
  EXPECT_FALSE(fs::exists(dataDir() / "prefs.json.bad"));
}

TEST_F(PrefsFile, CorruptFilesAreMovedAsideWithoutReplacingEarlierCopies) {
  RestartWith("{\"coins\": 12,");
  EXPECT_FALSE(PlayerPrefs::ReadFailed());
  PlayerPrefs::SetInt("coins", 1);
  RestartWith("{\"coins\": 34,");
  EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
  EXPECT_EQ(ReadTextFile(dataDir() / "prefs.json.bad"), "{\"coins\": 12,");
  EXPECT_EQ(ReadTextFile(dataDir() / "prefs.json.bad.1"), "{\"coins\": 34,");
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "moved aside to " + (dataDir() / "prefs.json.bad.1").string()));
  EXPECT_TRUE(PlayerPrefs::Save()) << "a fresh start after a move saves normally";

  // No free name left: the bad file stays where it is, untouched, and the message says so.
  engine_.reset();
  for (int i = 2; i < 100; ++i) std::ofstream(dataDir() / ("prefs.json.bad." + std::to_string(i))) << i;
  log_->Clear();
  RestartWith("[56");
  EXPECT_TRUE(PlayerPrefs::ReadFailed());
  EXPECT_FALSE(log_->Contains("moved aside to"));
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "could not be moved aside"));
  EXPECT_FALSE(PlayerPrefs::Save());
  RestartEngine();
  EXPECT_EQ(ReadTextFile(prefs()), "[56");
}

// Damaged versions of a real prefs file, from a fixed seed: no crash, never a wrapped or made-up
// int, and the file is never replaced by one that lost what the game did not change.
TEST_F(PrefsFile, DamagedFilesNeverCrashWrapOrLoseData) {
  const std::string base =
      R"({"coins": 5000, "xp": 2147483647, "SFX": 0.75, "CampaignName": "spring", "level": 12.0,)"
      R"( "extra": {"list": [1, 2, 3]}, "ok": true, "neg": -12})";
  const std::vector<std::string> tokens = {"2147483648", "-2147483649", "4294967296", "12345.0", "1e39", "1e400",
                                           "99999999999999999999", "true", "null", "[]", "{}", "\"7\"", "-0.0"};
  const std::string chars = "\"{}[],:-.e9 \\\xff\x80";
  const std::vector<std::string> keys = {"coins", "xp", "SFX", "CampaignName", "level", "extra", "ok", "neg"};
  std::mt19937 rng(20260101);
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  for (int round = 0; round < 300; ++round) {
    std::string text = base;
    for (int m = 0, count = 1 + static_cast<int>(pick(3)); m < count && !text.empty(); ++m) {
      size_t at = pick(text.size());
      switch (pick(7)) {
        case 0: text[at] = static_cast<char>(rng()); break;
        case 1: text.erase(at, 1 + pick(4)); break;
        case 2: text.insert(at, 1, chars[pick(chars.size())]); break;
        case 3: text.resize(at); break;
        default: {  // swap a number for one that does not fit
          size_t digit = text.find_first_of("0123456789", at);
          if (digit == std::string::npos) break;
          size_t end = text.find_first_not_of("0123456789.", digit);
          text.replace(digit, end - digit, tokens[pick(tokens.size())]);
        }
      }
    }
    SCOPED_TRACE("round " + std::to_string(round) + ": " + text);
    engine_.reset();
    for (const char* n : {"prefs.json", "prefs.json.bad"}) fs::remove(dataDir() / n);
    RestartWith(text);

    std::optional<Json> parsed;
    try {
      parsed = Json::parse(text);
      if (!parsed->is_object()) parsed.reset();
    } catch (const std::exception&) {
    }
    for (const auto& k : keys) {
      int got = PlayerPrefs::GetInt(k, INT_MIN + 1);
      (void)PlayerPrefs::GetFloat(k);
      (void)PlayerPrefs::GetString(k);
      if (got == INT_MIN + 1) continue;
      ASSERT_TRUE(parsed && parsed->contains(k)) << k << " read " << got << " from nothing";
      const Json& v = (*parsed)[k];
      ASSERT_TRUE(v.is_number()) << k;
      EXPECT_EQ(v.get<double>(), static_cast<double>(got)) << k << " read as " << got;
    }
    EXPECT_FALSE(PlayerPrefs::ReadFailed());
    PlayerPrefs::SetInt("zz", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    Json want = parsed ? *parsed : Json::object();
    want["zz"] = 1;
    EXPECT_EQ(Saved(), want);
    if (!parsed) {
      EXPECT_EQ(ReadTextFile(dataDir() / "prefs.json.bad"), text);
    }
  }
}

TEST_F(PrefsFile, StartRemovesOnlyStaleTemporariesOfInterruptedSaves) {
  engine_.reset();
  const fs::path bundles = dataDir() / "KestovarStore" / "KestovarBundle";
  fs::create_directories(bundles);
  const std::string me = std::to_string(::getpid());
  auto touch = [](const fs::path& p) { std::ofstream(p) << "partial"; };
  // Process 999999999 cannot exist (above any pid limit); process 1 always does.
  const std::vector<fs::path> stale = {dataDir() / "prefs.json.trainsim-tmp-999999999-0",
                                       bundles / "horn.bundle.trainsim-tmp-999999999-12",
                                       dataDir() / "L250826DMODL.dat.tmp-999999999-3",  // earlier builds' naming
                                       dataDir() / ("prefs.json.trainsim-tmp-" + me + "-1")};
  const std::vector<fs::path> kept = {dataDir() / "prefs.json.trainsim-tmp-1-0",  // a live writer's
                                      dataDir() / ("prefs.json.trainsim-tmp-" + me + "-2"),
                                      dataDir() / "notes.tmp",
                                      dataDir() / "backup.tmp-old-1",
                                      dataDir() / ".trainsim-tmp-999999999-0",
                                      bundles / "horn.bundle"};
  for (auto& p : stale) touch(p);
  for (auto& p : kept) touch(p);
  // Our own pid on a file older than this process: left by an earlier process with that pid.
  fs::last_write_time(stale.back(), fs::file_time_type::clock::now() - std::chrono::hours(24 * 365));
  // Ours and written during this process: an in-flight write, not stale.
  fs::last_write_time(kept[1], fs::file_time_type::clock::now());

  engine_ = std::make_unique<Engine>(MakeOptions());
  for (auto& p : stale) EXPECT_FALSE(fs::exists(p)) << p;
  for (auto& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
  EXPECT_TRUE(log_->Contains("Removed 4 stale temporary file(s)"));
}

}  // namespace
