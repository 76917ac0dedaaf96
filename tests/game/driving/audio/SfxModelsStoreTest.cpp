// The horn and track-sound records through the record-list store, as the store keeps them in
// "HF20260717QPLRXHF" and "CF20260717QPLRXCF".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "engine/core/Files.h"
#include "game/core/files/StoreAPI.h"
#include "game/driving/train/SfxModels.h"

namespace {

namespace TC = kestovarstudio::Trains::Coach;

// Gives the tests direct access to the list files behind the store, so they can compare the exact
// text it writes and feed it text it would not write itself.
class SfxRecords : public testing_support::EngineTest {
 protected:
  void WriteList(const std::string& list, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // store reads it. Binary mode keeps line ends as they are given.
    std::ofstream(dataDir() / (list + ".dat"), std::ios::binary) << text;
  }
  std::string ReadList(const std::string& list) {
    return engine::ReadTextFile(dataDir() / (list + ".dat")).value_or("<missing>");
  }
  // Two records are the same when type and bundle name agree. The applied flag is left out, so a
  // record that differs only in its flag counts as already stored.
  static std::string HornKey(const HornSfxModel& m) {
    return std::to_string(static_cast<int>(m.locomotiveType)) + "/" + m.bundleName;
  }
  static std::string CoachKey(const CoachSfxModel& m) {
    return std::to_string(static_cast<int>(m.CoachType)) + "/" + m.bundleName;
  }
};

}  // namespace

TEST_F(SfxRecords, StoredInDeclaredOrderWithEnumsAsNumbers) {
  const std::string horns = "HF20260717QPLRXHF", coaches = "CF20260717QPLRXCF";
  ASSERT_TRUE(StoreAPI::SaveData<HornSfxModel>(horns, HornSfxModel("Air Horn", LocomotiveType::Wdg, true), HornKey));
  // Same key as the record above but with the flag off. The save succeeds and the stored record
  // stays as it was: the file below has one entry of type 2, still with isApply true.
  ASSERT_TRUE(StoreAPI::SaveData<HornSfxModel>(horns, HornSfxModel("Air Horn", LocomotiveType::Wdg, false), HornKey));
  ASSERT_TRUE(StoreAPI::SaveData<HornSfxModel>(horns, HornSfxModel("Air Horn", LocomotiveType::Wap4, false), HornKey));
  ASSERT_TRUE(StoreAPI::SaveData<CoachSfxModel>(coaches, CoachSfxModel("Rails", TC::CoachType::LHB_SLP, true), CoachKey));

  // The whole text is compared, so a change in indentation, member order or the missing final line
  // end fails here, as does an enum written by name.
  EXPECT_EQ(ReadList(horns),
            "[\n"
            "  {\n    \"bundleName\": \"Air Horn\",\n    \"locomotiveType\": 2,\n    \"isApply\": true\n  },\n"
            "  {\n    \"bundleName\": \"Air Horn\",\n    \"locomotiveType\": 5,\n    \"isApply\": false\n  }\n"
            "]");
  EXPECT_EQ(ReadList(coaches),
            "[\n  {\n    \"bundleName\": \"Rails\",\n    \"CoachType\": 8,\n    \"isApply\": true\n  }\n]");

  auto loaded = StoreAPI::LoadData<HornSfxModel>(horns);
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0].locomotiveType, LocomotiveType::Wdg);
  EXPECT_TRUE(loaded[0].isApply);
  EXPECT_EQ(loaded[1].locomotiveType, LocomotiveType::Wap4);
  auto rails = StoreAPI::LoadData<CoachSfxModel>(coaches);
  ASSERT_EQ(rails.size(), 1u);
  EXPECT_EQ(rails[0].CoachType, TC::CoachType::LHB_SLP);
}

// Lists written by another version of the game, or by hand: one odd record never costs the
// whole list.
TEST_F(SfxRecords, StoredListsReadLeniently) {
  // The three vectors run in parallel, with one entry for each record expected from the text.
  // Members that are not in the text read as type 0 and flag false.
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> names;
    std::vector<int> types;
    std::vector<bool> applied;
  } cases[] = {
      {"a null name reads as empty",
       R"([{"bundleName":null,"locomotiveType":2,"isApply":true},{"bundleName":"b","locomotiveType":1,"isApply":false}])",
       {"", "b"}, {2, 1}, {true, false}},
      {"member names in another case",
       R"([{"BundleName":"x","LOCOMOTIVETYPE":3,"IsApply":true}])", {"x"}, {3}, {true}},
      {"a type this game does not know is kept", R"([{"bundleName":"y","locomotiveType":17}])", {"y"}, {17}, {false}},
      {"missing and extra members", R"([{"bundleName":"z","colour":"red"}])", {"z"}, {0}, {false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteList("horns", c.text);
    auto loaded = StoreAPI::LoadData<HornSfxModel>("horns");
    // Has to stop the test on a mismatch, since the loop below indexes the expected vectors by the
    // loaded count.
    ASSERT_EQ(loaded.size(), c.names.size());
    for (std::size_t i = 0; i < loaded.size(); ++i) {
      EXPECT_EQ(loaded[i].bundleName, c.names[i]);
      // Compared as numbers because a stored value such as 17 has no enumerator to compare with.
      EXPECT_EQ(static_cast<int>(loaded[i].locomotiveType), c.types[i]);
      EXPECT_EQ(loaded[i].isApply, c.applied[i]);
    }
  }

  // The same leniency for the coach records: the first has all its member names in another case
  // and a null name, the second has no flag.
  WriteList("coaches", R"([{"bundlename":null,"coachtype":2,"ISAPPLY":true},{"bundleName":"t","CoachType":9}])");
  auto coaches = StoreAPI::LoadData<CoachSfxModel>("coaches");
  ASSERT_EQ(coaches.size(), 2u);
  EXPECT_EQ(coaches[0].bundleName, "");
  EXPECT_EQ(coaches[0].CoachType, TC::CoachType::LHB);
  EXPECT_TRUE(coaches[0].isApply);
  EXPECT_EQ(static_cast<int>(coaches[1].CoachType), 9);

  // An applied flag rewritten through the store keeps the record it belongs to.
  StoreAPI::UpdateData<CoachSfxModel>(
      "coaches", [](const CoachSfxModel& m) { return m.bundleName == "t"; }, [](CoachSfxModel& m) { m.isApply = true; },
      {});
  // Loaded from the file again, so the checks see what the update wrote and not the copy from
  // before it.
  coaches = StoreAPI::LoadData<CoachSfxModel>("coaches");
  ASSERT_EQ(coaches.size(), 2u);
  EXPECT_TRUE(coaches[1].isApply);
  // The update touched only the flag; the type number must come through the read and the rewrite
  // unchanged.
  EXPECT_EQ(static_cast<int>(coaches[1].CoachType), 9);
}
