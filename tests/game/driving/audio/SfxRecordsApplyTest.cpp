// Applying a horn or a track sound loads the whole record list and writes it back over its
// file. What that rewrite must not lose: members this game does not know, records it cannot
// read, and records whose enum was stored by member name.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestEngine.h"
#include "engine/core/Files.h"
#include "game/core/files/StoreAPI.h"
#include "game/driving/train/SfxModels.h"

namespace {

namespace TC = kestovarstudio::Trains::Coach;

const std::string kHorns = "HF20260717QPLRXHF";
const std::string kCoaches = "CF20260717QPLRXCF";

class SfxApply : public testing_support::EngineTest {
 protected:
  void WriteList(const std::string& list, const std::string& text) {
    std::ofstream(dataDir() / (list + ".dat"), std::ios::binary) << text;
  }
  // The file as compact JSON, member order kept.
  std::string StoredList(const std::string& list) {
    auto text = engine::ReadTextFile(dataDir() / (list + ".dat"));
    return text ? nlohmann::ordered_json::parse(*text).dump() : "<missing>";
  }
  static std::string Compact(const std::string& text) { return nlohmann::ordered_json::parse(text).dump(); }

  // The store's apply step: clear the type's applied flag, apply the first record of the type
  // and bundle (or append one), write the whole list back.
  template <class Record, class Type>
  static bool Apply(const std::string& list, Type type, const std::string& bundleName, Type Record::*typeField) {
    auto records = StoreAPI::LoadData<Record>(list);
    for (auto& r : records)
      if (r.*typeField == type) r.isApply = false;
    bool found = false;
    for (auto& r : records) {
      if (r.*typeField == type && r.bundleName == bundleName) {
        r.isApply = found = true;
        break;
      }
    }
    if (!found) records.emplace_back(bundleName, type, true);
    bool written = false;
    StoreAPI::OverrideSaveData(StoreAPI::ListPath(list), records, [&] { written = true; }, {});
    return written;
  }
};

}  // namespace

TEST_F(SfxApply, StoredTypesReadByName) {
  WriteList(kHorns, R"([{"bundleName":"a","locomotiveType":"Wap7","isApply":true},
                        {"bundleName":"b","LocomotiveType":"wdg"},
                        {"bundleName":"c","locomotiveType":"Wap99"},
                        {"bundleName":"d","locomotiveType":5}])");
  auto horns = StoreAPI::LoadData<HornSfxModel>(kHorns);
  ASSERT_EQ(horns.size(), 3u);
  EXPECT_EQ(horns[0].locomotiveType, LocomotiveType::Wap7);
  EXPECT_TRUE(horns[0].isApply);
  EXPECT_EQ(horns[1].locomotiveType, LocomotiveType::Wdg);
  EXPECT_EQ(horns[2].bundleName, "d");
  EXPECT_EQ(horns[2].locomotiveType, LocomotiveType::Wap4);
  EXPECT_TRUE(log_->Contains(engine::LogLevel::Warning, "record 2 in " + StoreAPI::ListPath(kHorns) +
                                                            ": member \"locomotiveType\": \"Wap99\""))
      << log_->Dump();

  WriteList(kCoaches, R"([{"bundleName":"r","CoachType":"DOUBLE_DECKER"},{"bundleName":"s","coachtype":"lhb_slp"}])");
  auto coaches = StoreAPI::LoadData<CoachSfxModel>(kCoaches);
  ASSERT_EQ(coaches.size(), 2u);
  EXPECT_EQ(coaches[0].CoachType, TC::CoachType::DOUBLE_DECKER);
  EXPECT_EQ(coaches[1].CoachType, TC::CoachType::LHB_SLP);
}

TEST_F(SfxApply, HornApplyKeepsWhatItDoesNotKnow) {
  WriteList(kHorns, R"([{"bundleName":"A","locomotiveType":"Wap7","isApply":true,"price":"free","meta":{"v":2}},
                        {"bundleName":"B","locomotiveType":0,"isApply":false},
                        {"bundleName":"C","locomotiveType":"Wap99","isApply":true},
                        {"bundleName":"A","locomotiveType":2,"isApply":true,"note":null}])");
  ASSERT_TRUE(Apply<HornSfxModel>(kHorns, LocomotiveType::Wap7, "B", &HornSfxModel::locomotiveType));
  // Declared members first (enums as numbers), then the unknown ones in their order; the
  // record that does not read goes after the list, as it was; the other type is untouched.
  EXPECT_EQ(StoredList(kHorns),
            Compact(R"([{"bundleName":"A","locomotiveType":0,"isApply":false,"price":"free","meta":{"v":2}},
                        {"bundleName":"B","locomotiveType":0,"isApply":true},
                        {"bundleName":"A","locomotiveType":2,"isApply":true,"note":null},
                        {"bundleName":"C","locomotiveType":"Wap99","isApply":true}])"));

  // A second apply (a new record this time) rewrites the list again and still loses nothing.
  ASSERT_TRUE(Apply<HornSfxModel>(kHorns, LocomotiveType::Wap7, "D", &HornSfxModel::locomotiveType));
  EXPECT_EQ(StoredList(kHorns),
            Compact(R"([{"bundleName":"A","locomotiveType":0,"isApply":false,"price":"free","meta":{"v":2}},
                        {"bundleName":"B","locomotiveType":0,"isApply":false},
                        {"bundleName":"A","locomotiveType":2,"isApply":true,"note":null},
                        {"bundleName":"D","locomotiveType":0,"isApply":true},
                        {"bundleName":"C","locomotiveType":"Wap99","isApply":true}])"));
}

TEST_F(SfxApply, TrackSoundApplyKeepsUnknownMembersAndNotReadOnesTwice) {
  // Members read in another letter case are the record's own: they are written back under
  // their declared names, never a second time as unknown members.
  WriteList(kCoaches, R"([{"BundleName":"R","coachtype":"LHB","IsApply":true,"rating":4.5},
                          {"bundleName":"S","CoachType":2,"isApply":false,"tags":["quiet"]}])");
  ASSERT_TRUE(Apply<CoachSfxModel>(kCoaches, TC::CoachType::LHB, "S", &CoachSfxModel::CoachType));
  EXPECT_EQ(StoredList(kCoaches),
            Compact(R"([{"bundleName":"R","CoachType":2,"isApply":false,"rating":4.5},
                        {"bundleName":"S","CoachType":2,"isApply":true,"tags":["quiet"]}])"));
}
