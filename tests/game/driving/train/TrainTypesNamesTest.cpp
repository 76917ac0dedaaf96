// The train's enums in stored and downloaded records: numbers as written, and member names as
// a person or a server may write them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/io/JsonRecord.h"
#include "game/driving/train/TrainTypes.h"

namespace {

namespace TC = kestovarstudio::Trains::Coach;

struct Rake {
  LocomotiveType loco = LocomotiveType::None;
  TC::CoachType coach = TC::CoachType::NONE;
  TC::EOGType eog = TC::EOGType::NONE;
  PantographState panto = PantographState::NotConnected;
  ::CoachType career = ::CoachType::None;
};
TRAINSIM_JSON_RECORD(Rake, loco, coach, eog, panto, career)

Rake Read(const std::string& text) { return nlohmann::json::parse(text).get<Rake>(); }

// Every value of the enum, by its printable name, reads back as that value: a member left out
// of the declared names would not.
template <class E>
void ExpectEveryNameReads(int count, const char* member, E Rake::*field) {
  for (int v = 0; v < count; ++v) {
    const auto value = static_cast<E>(v);
    SCOPED_TRACE(ToString(value));
    const Rake r = Read(std::string(R"({")") + member + R"(":")" + ToString(value) + R"("})");
    EXPECT_EQ(r.*field, value);
  }
}

}  // namespace

TEST(TrainTypesNames, EveryMemberReadsByName) {
  ExpectEveryNameReads<LocomotiveType>(7, "loco", &Rake::loco);
  ExpectEveryNameReads<TC::CoachType>(9, "coach", &Rake::coach);
  ExpectEveryNameReads<TC::EOGType>(6, "eog", &Rake::eog);
  ExpectEveryNameReads<PantographState>(3, "panto", &Rake::panto);
}

TEST(TrainTypesNames, NamesNumbersAndFailures) {
  // Names in another letter case and numbers (known or not) read; what is written stays a number.
  const Rake r = Read(R"({"loco":"wdm","coach":"lhb_slp","eog":5,"panto":9})");
  EXPECT_EQ(r.loco, LocomotiveType::Wdm);
  EXPECT_EQ(r.coach, TC::CoachType::LHB_SLP);
  EXPECT_EQ(r.eog, TC::EOGType::CABOOSE);
  EXPECT_EQ(static_cast<int>(r.panto), 9);
  EXPECT_EQ(nlohmann::ordered_json(r).dump(), R"({"loco":3,"coach":8,"eog":5,"panto":9,"career":3})");

  // The namespaced coach kind and the career mode's one are different lists of names.
  EXPECT_THROW(Read(R"({"coach":"GOODS"})"), engine::JsonRecordError);
  EXPECT_EQ(Read(R"({"career":"GOODS"})").career, ::CoachType::GOODS);
  EXPECT_EQ(Read(R"({"career":"LHB"})").career, ::CoachType::LHB);
  EXPECT_EQ(Read(R"({"coach":"LHB"})").coach, TC::CoachType::LHB);

  struct Case {
    const char* text;
    const char* member;
  } failures[] = {
      {R"({"loco":"Wap 7"})", "loco"},
      {R"({"eog":""})", "eog"},
      {R"({"panto":"1"})", "panto"},
      {R"({"coach":[1]})", "coach"},
  };
  for (const auto& c : failures) {
    SCOPED_TRACE(c.text);
    try {
      Read(c.text);
      ADD_FAILURE() << "read";
    } catch (const engine::JsonRecordError& e) {
      EXPECT_EQ(e.member(), c.member);
    }
  }
}
