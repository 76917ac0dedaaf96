// What the command line and its --config file accept: times that end, seeds that repeat, and
// settings files that cannot exhaust memory or stall start-up.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "app/cli/CommandLine.h"
#include "engine/net/ServerSettings.h"
#include "engine/net/UrlPolicy.h"

using namespace app;

namespace {

// Each value goes through both --seconds and --at, which share one range. 604800 is 7 x 24 x 3600
// and is still accepted; 604800.5 is not. The refusals have different causes: 1e308 is finite but
// too large, 1e400 overflows a double, and " 5", "5s" and "0x10" are not plain decimal numbers
// from first to last character.
TEST(CommandLineLimits, TimesMustBeFiniteAndAtMostAWeek) {
  struct Case {
    const char* value;
    bool ok;
    double seconds;
  } cases[] = {
      {"0", true, 0},         {"2.5", true, 2.5},     {"1e3", true, 1000},  {"604800", true, 604800},
      {"604800.5", false, 0}, {"1e308", false, 0},    {"inf", false, 0},    {"INFINITY", false, 0},
      {"nan", false, 0},      {"-1", false, 0},       {"", false, 0},       {" 5", false, 0},
      {"5s", false, 0},       {"0x10", false, 0},     {"1e400", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("'") + c.value + "'");
    std::string error;
    auto seconds = ParseCommandLine({"--seconds", c.value}, &error);
    auto at = ParseCommandLine({"--screenshot", "s.png", "--at", c.value}, &error);
    EXPECT_EQ(bool(seconds), c.ok) << error;
    EXPECT_EQ(bool(at), c.ok) << error;
    // EXPECT_EQ doesn't stop the test, so both results are checked again before they are
    // dereferenced.
    if (c.ok && seconds && at) {
      EXPECT_EQ(*seconds->seconds, c.seconds);
      EXPECT_EQ(at->screenshotAt, c.seconds);
    } else if (!c.ok) {
      EXPECT_NE(error.find("from 0 to 604800"), std::string::npos) << "the message names the limit: " << error;
    }
  }
  EXPECT_NE(UsageText().find("--seconds N         stop after N simulated seconds (0 to 604800"), std::string::npos);
}

// 18446744073709551615 is 2^64 - 1, the largest unsigned 64-bit value, and one more is refused
// instead of wrapping. Zero is a real seed: cl->seed is an optional, so zero stays distinct from
// no seed at all.
TEST(CommandLineLimits, EverySeedIsKeptIncludingZero) {
  std::string error;
  for (const char* v : {"0", "1", "18446744073709551615"}) {
    auto cl = ParseCommandLine({"--seed", v}, &error);
    ASSERT_TRUE(cl) << v << ": " << error;
    ASSERT_TRUE(cl->seed) << v;
    EXPECT_EQ(*cl->seed, std::stoull(v));
  }
  EXPECT_FALSE(ParseCommandLine({}, &error)->seed) << "no --seed: the run is seeded from the clock";
  for (const char* v : {"-1", "18446744073709551616", "seven", "1.5"})
    EXPECT_FALSE(ParseCommandLine({"--seed", v}, &error)) << v;
}

struct ConfigFixture : ::testing::Test {
  testing_support::TempDir dir;
  std::filesystem::path Write(const std::string& name, const std::string& text) {
    auto file = dir.path() / name;
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }
  // Recognisable starting values: a refused load must leave them as they are.
  static engine::ServerSettings Before() {
    engine::ServerSettings s;
    s.baseUrl = "https://before.example";
    s.maxDocumentBytes = 7;
    return s;
  }
};

TEST_F(ConfigFixture, RefusesWhatIsNotASmallRegularFile) {
  const std::size_t cap = engine::ServerSettings::kMaxConfigFileBytes;
  // The JSON text is 18 characters long, so padding it with cap - 18 spaces gives exactly cap
  // bytes and cap - 17 gives one more. Trailing spaces are valid JSON, so size is the only
  // difference between the two files.
  auto atCap = Write("at-cap.json", R"({"stallSeconds":5})" + std::string(cap - 18, ' '));
  auto overCap = Write("over-cap.json", R"({"stallSeconds":5})" + std::string(cap - 17, ' '));
  auto fifo = dir.path() / "fifo.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // no writer: a blocking open would never return

  struct Case {
    const char* name;
    std::filesystem::path file;
    const char* error;  // nullptr: accepted
  } cases[] = {
      {"exactly the cap", atCap, nullptr},
      {"one byte over the cap", overCap, "larger than 1048576 bytes"},
      {"a device that never ends", "/dev/zero", "not a regular file"},
      {"a pipe without a writer", fifo, "not a regular file"},
      {"a folder", dir.path(), "folder"},
      {"missing", dir.path() / "missing.json", "cannot open"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::ServerSettings s = Before();
    std::string error;
    bool ok = s.LoadConfigFile(c.file, &error);
    EXPECT_EQ(ok, c.error == nullptr) << error;
    if (c.error) {
      // rfind with position 0 can match only at the start, so this checks that the message begins
      // with the file's path.
      EXPECT_EQ(error.rfind(c.file.string() + ": ", 0), 0u) << "names the file: " << error;
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      EXPECT_EQ(s.maxDocumentBytes, 7u);
    } else {
      EXPECT_EQ(s.stallSeconds, 5);
    }
  }

  // The whole run refuses it before anything starts.
  testing::internal::CaptureStderr();
  // Without --seconds nothing in these arguments limits the run, so the refusal has to come first.
  int code = RunTrainsim({"--headless", "--data-dir", (dir.path() / "data").string(), "--config", "/dev/zero"});
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 2);
  EXPECT_NE(err.find("trainsim: /dev/zero: not a regular file"), std::string::npos) << err;
}

// Seeded mutations of a good file: whatever the bytes, the reader either takes settings that
// pass the address policy and the ranges, or refuses naming the file and changes nothing.
TEST_F(ConfigFixture, MutatedFilesAreTakenSoundlyOrRefusedWhole) {
  const std::string good = R"({"server":"https://content.example/","probe":"http://127.0.0.1:9/ping",)"
                           R"("messagingServer":"https://msg.example","maxDocumentBytes":1000,)"
                           R"("maxBundleBytes":2000,"stallSeconds":30})";
  // std::string(1, '\0') keeps the null byte; a plain "\0" literal would convert to an empty
  // string.
  const std::string tokens[] = {"{", "}", "[", "]", ",", ":", "\"", "\\", "0", "-1", "1e400", "18446744073709551616",
                                "null", "true", "\"http://evil.example\"", "\"file:///etc/passwd\"", "\xff\xfe",
                                std::string(1, '\0'), "\"server\":", "\"stallSeconds\":", "99999999999"};
  // A fixed seed repeats the same mutations from run to run with the same standard library, so a
  // failing round can be reproduced.
  std::mt19937 rng(20240611);
  // Gives 0 to n - 1. n must be at least 1, since n - 1 would wrap round for zero.
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  auto file = dir.path() / "mutated.json";
  int accepted = 0, refused = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text = good;
    for (std::size_t edits = 1 + pick(3); edits > 0; --edits) {
      // at may equal text.size(), one past the last byte: an insertion there appends, while
      // overwriting and duplicating skip it. The + 1 also keeps pick's argument above zero when
      // earlier edits have emptied the text.
      std::size_t at = pick(text.size() + 1);
      switch (pick(4)) {
        case 0:  // overwrite one byte
          if (at < text.size()) text[at] = static_cast<char>(pick(256));
          break;
        case 1:  // delete a run
          text.erase(std::min(at, text.size()), pick(12));
          break;
        case 2:  // insert a token
          text.insert(std::min(at, text.size()), tokens[pick(std::size(tokens))]);
          break;
        default:  // duplicate a run
          if (at < text.size()) text.insert(at, text.substr(at, pick(20)));
          break;
      }
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    SCOPED_TRACE("round " + std::to_string(round) + ": " + text);
    // Fresh settings each round, so values accepted earlier can't hide a partial change.
    engine::ServerSettings s = Before();
    std::string error;
    if (s.LoadConfigFile(file, &error)) {
      ++accepted;
      // A key lost to a mutation can leave an address empty, which is accepted; otherwise it must
      // pass the policy.
      for (const std::string* url : {&s.baseUrl, &s.probeUrl, &s.messagingUrl})
        EXPECT_TRUE(url->empty() || engine::IsAllowedUrl(*url)) << *url;
      EXPECT_GT(s.maxDocumentBytes, 0u);
      EXPECT_GT(s.maxBundleBytes, 0u);
      EXPECT_GE(s.stallSeconds, 0);
      EXPECT_LE(s.stallSeconds, 86400);
    } else {
      ++refused;
      EXPECT_EQ(error.rfind(file.string() + ": ", 0), 0u) << error;
      // The 2 covers the ": " after the path, so some reason has to follow it.
      EXPECT_GT(error.size(), file.string().size() + 2) << "says why";
      EXPECT_EQ(s.baseUrl, "https://before.example");
      EXPECT_EQ(s.maxDocumentBytes, 7u);
      EXPECT_TRUE(s.probeUrl.empty());
    }
    // Stops at the first failing round instead of piling up similar failures from the remaining
    // ones.
    if (HasFailure()) break;
  }
  // Both outcomes were exercised, or the mutations taught nothing.
  EXPECT_GT(accepted, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
