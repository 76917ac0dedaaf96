// Seeded mutations of a stored list: reading ends in a list or an empty list with a log, and a
// list that does not decode is never overwritten by a save.
#include <gtest/gtest.h>

#include <random>

#include "../../../engine/io/IoFixtures.h"
#include "TestEngine.h"
#include "game/core/files/StoreAPI.h"

using namespace engine;
namespace fx = io_fixtures;

namespace listfuzz {
enum class StoreType { StationAnnouncement, LocomotiveTexture };
// Mixes an optional text, an enum, a number, a flag and a nested list, so mutations can hit
// differently typed values.
struct Livery {
  std::optional<std::string> bundleName;
  StoreType storeType = StoreType::LocomotiveTexture;
  int TrainIndex = 0;
  bool isApply = false;
  std::vector<std::string> tags;
};
TRAINSIM_JSON_RECORD(Livery, bundleName, storeType, TrainIndex, isApply, tags)
}  // namespace listfuzz

namespace {

class ListFuzz : public testing_support::EngineTest {};

std::string Mutate(const std::string& in, std::mt19937& rng) {
  // JSON punctuation, digits and the letters of true, false and null, plus a control byte and
  // 0xff, which no valid UTF-8 text contains.
  static const std::string alphabet = "{}[]\",:0123456789.-eEtruefalsnl \n\\u\x01\xff";
  std::string out = in;
  auto pick = [&](std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  // One to three changes. Each overwrites, inserts, erases up to 8 characters or cuts the tail; a
  // cut to length 0 ends the loop early.
  const int ops = 1 + static_cast<int>(pick(3));
  for (int i = 0; i < ops && !out.empty(); ++i) {
    switch (pick(4)) {
      case 0: out[pick(out.size())] = alphabet[pick(alphabet.size())]; break;
      case 1: out.insert(pick(out.size()), 1, alphabet[pick(alphabet.size())]); break;
      case 2: out.erase(pick(out.size()), 1 + pick(8)); break;
      default: out.resize(pick(out.size())); break;
    }
  }
  return out;
}

TEST_F(ListFuzz, MutatedListsLoadOrFailCleanlyAndAreNeverOverwrittenWhenBroken) {
  const std::string name = "L250826DMODL";
  const auto path = dataDir() / (name + ".dat");
  std::vector<listfuzz::Livery> seedList(3);
  seedList[0].bundleName = "Red";
  seedList[1].tags = {"a", "b"};
  seedList[2].isApply = true;
  const std::string seed = ToJsonText(OrderedJson(seedList));
  // The added record's key is "extra#new" while the seed records give "Red#new" and "#new", so the
  // save is not dropped as a duplicate.
  auto key = [](const listfuzz::Livery& l) { return l.bundleName.value_or("") + "#new"; };

  // A fixed seed makes the mutation number in a failure message repeatable with the same standard
  // library.
  std::mt19937 rng(42);
  int decoded = 0, broken = 0;
  for (int i = 0; i < 400; ++i) {
    const std::string text = Mutate(seed, rng);
    fx::WriteFile(path, text);
    log_->Clear();
    const auto list = StoreAPI::LoadData<listfuzz::Livery>(name);
    // An empty result alone is ambiguous, because an empty file is a valid empty list. The error
    // line decides which branch applies.
    const bool failed = log_->Contains(LogLevel::Error, "Failed to load the file " + name + ": ");
    if (failed) {
      ++broken;
      EXPECT_TRUE(list.empty()) << "mutation " << i;
      listfuzz::Livery extra;
      extra.bundleName = "extra";
      EXPECT_FALSE(StoreAPI::SaveData<listfuzz::Livery>(name, extra, key)) << "mutation " << i;
      EXPECT_EQ(ReadTextFile(path).value(), text) << "mutation " << i << " was overwritten";
    } else {
      ++decoded;
      listfuzz::Livery extra;
      extra.bundleName = "extra";
      EXPECT_TRUE(StoreAPI::SaveData<listfuzz::Livery>(name, extra, key)) << "mutation " << i;
      EXPECT_EQ(StoreAPI::LoadData<listfuzz::Livery>(name).size(), list.size() + 1) << "mutation " << i;
    }
  }
  // Both outcomes must occur, or one branch above would have checked nothing.
  EXPECT_GT(broken, 0);
  EXPECT_GT(decoded, 0);
  std::cout << "mutated lists: " << decoded << " decoded, " << broken << " refused\n";
}

}  // namespace
