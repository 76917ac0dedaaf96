/*
 * Pins down how store and livery records pass between JSON and C++. Reading is lenient about
 * names, extra members and missing members but strict about value types, and the tests mark where
 * that line runs. The remaining checks cover the text form of a product kind and the exact JSON
 * written for a livery.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/io/Texture2D.h"
#include "game/services/store/SavedContentModels.h"
#include "game/services/store/StoreModel.h"

using namespace kestovarstudio::GameStoreModel;
namespace coach = kestovarstudio::Trains::Coach;

namespace {

// Parse errors and conversion errors both leave here as nlohmann exceptions, which the wrong-type
// test relies on.
Store Read(const std::string& text) { return nlohmann::json::parse(text).get<Store>(); }

TEST(StoreRecord, ReadsWhatServersSend) {
  struct Case {
    const char* name;
    const char* json;
    // A plain function pointer is enough because the lambdas capture nothing; each row carries its
    // own checks.
    void (*check)(const Store&);
  };
  // Enums arrive as numbers or as member names. In the first row storeType 3 becomes Horn and
  // LocomotiveType 2 becomes Wdg.
  const Case cases[] = {
      {"exact names", R"({"id":12,"title":"Red","bundleUrl":"https://h/b","adType":1,"storeType":3,"LocomotiveType":2,"CoachType":2,"TrainIndex":4})",
       [](const Store& s) {
         EXPECT_EQ(s.id, 12);
         EXPECT_EQ(s.title, "Red");
         EXPECT_EQ(s.bundleUrl, "https://h/b");
         EXPECT_EQ(s.adType, AdType::Rewarded);
         EXPECT_EQ(s.storeType, StoreType::Horn);
         EXPECT_EQ(s.LocomotiveType, LocomotiveType::Wdg);
         EXPECT_EQ(s.CoachType, coach::CoachType::LHB);
         EXPECT_EQ(s.TrainIndex, 4);
       }},
      {"member names in another case", R"({"ID":3,"Title":"T","THUMBNAILURL":"https://h/t.png","locomotivetype":1,"status":1})",
       [](const Store& s) {
         EXPECT_EQ(s.id, 3);
         EXPECT_EQ(s.title, "T");
         EXPECT_EQ(s.thumbnailUrl, "https://h/t.png");
         EXPECT_EQ(s.LocomotiveType, LocomotiveType::Wap5);
         EXPECT_EQ(s.Status, StoreLiveryStatus::Inactive);
       }},
      {"unknown members ignored, missing ones default", R"({"title":"X","price":9,"extra":{"a":1}})",
       [](const Store& s) {
         EXPECT_EQ(s.title, "X");
         EXPECT_EQ(s.id, 0);
         EXPECT_EQ(s.adType, AdType::None);
         EXPECT_EQ(s.storeType, StoreType::StationAnnouncement);
         EXPECT_FALSE(s.hasBundleAvailable);
         EXPECT_EQ(s.thumbnail, nullptr);
       }},
      {"enums by member name", R"({"storeType":"TrackSound","adType":"Interstitial","CoachType":"DOUBLE_DECKER"})",
       [](const Store& s) {
         EXPECT_EQ(s.storeType, StoreType::TrackSound);
         EXPECT_EQ(s.adType, AdType::Interstitial);
         EXPECT_EQ(s.CoachType, coach::CoachType::DOUBLE_DECKER);
       }},
      // The store screen has branches for kinds it does not know: the value must survive.
      {"unknown enum numbers kept", R"({"storeType":9,"adType":7})",
       [](const Store& s) {
         EXPECT_EQ(static_cast<int>(s.storeType), 9);
         EXPECT_EQ(static_cast<int>(s.adType), 7);
       }},
      {"null strings read as empty", R"({"title":null,"bundleUrl":null})",
       [](const Store& s) {
         EXPECT_EQ(s.title, "");
         EXPECT_EQ(s.bundleUrl, "");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.check(Read(c.json));
  }
}

// One bad member rejects the whole record instead of falling back to a default. An unknown enum
// name is an error, unlike an unknown enum number, which is kept. A fraction is not cut down to an
// integer, and an array is no record.
TEST(StoreRecord, WrongTypesFailTheRecord) {
  for (const char* json : {R"({"id":"twelve"})", R"({"storeType":"Bogus"})", R"({"id":1.5})", R"([1,2])"}) {
    SCOPED_TRACE(json);
    EXPECT_THROW(Read(json), nlohmann::json::exception);
  }
}

TEST(StoreRecord, ProductTypeNamesTheKindOrGivesItsNumber) {
  EXPECT_EQ(ToString(StoreType::Horn), "Horn");
  EXPECT_EQ(ToString(StoreType::LocomotiveTexture), "LocomotiveTexture");
  // A value outside the enum is written as its digits, so the log still shows which kind it was.
  EXPECT_EQ(ToString(static_cast<StoreType>(42)), "42");
}

TEST(SavedContentRecords, LiveryIconIsAlwaysStoredAsNull) {
  LiveryModel livery("Blue", 2);
  // Set to a real texture on purpose: the JSON must say null even when an icon is loaded.
  livery.icon = std::make_shared<engine::Texture2D>();
  const engine::OrderedJson j = livery;
  // Comparing the text also fixes the member order, which the ordered JSON type preserves.
  EXPECT_EQ(j.dump(), R"({"liveryName":"Blue","trainIndex":2,"icon":null})");
  // The upper-case name shows that liveries, like store records, are read without regard to case.
  const auto back = nlohmann::json::parse(R"({"LIVERYNAME":"Blue","trainIndex":2,"icon":null})").get<LiveryModel>();
  EXPECT_EQ(back.liveryName, "Blue");
  EXPECT_EQ(back.trainIndex, 2);
  EXPECT_EQ(back.icon, nullptr);
}

}  // namespace
