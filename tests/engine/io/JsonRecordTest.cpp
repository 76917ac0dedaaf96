/*
 * Checks how JSON text becomes records and records become text, using three small record types
 * declared at the top. Livery covers the plain member kinds, Holder adds nesting and an enum
 * without names, and Keeper has a place for members it does not declare. The first read tests pair
 * a JSON text with the expected record, or with the expected member path and reason. The later
 * tests read lists with bad entries and write records back after reading them.
 */
#include <gtest/gtest.h>

#include "engine/io/JsonRecord.h"

using engine::OrderedJson;
using engine::ToJsonText;

namespace recs {
// Horn is 3 rather than 1, so a test can tell an enum written by value from one written by
// position.
enum class Kind { None = 0, Horn = 3 };
TRAINSIM_JSON_ENUM(Kind, None, Horn)
enum class Unnamed { A = 0, B = 1 };
// trainIndex, title and price default to something other than zero or empty, so a member that a
// read left alone can be told from one it reset.
struct Livery {
  std::optional<std::string> bundleName;
  int trainIndex = 7;
  Kind kind = Kind::None;
  bool isApply = false;
  std::string title = "untitled";
  float price = 1.5f;
};
// The order given here is the order in which the members are written.
TRAINSIM_JSON_RECORD(Livery, bundleName, trainIndex, kind, isApply, title, price)

struct Holder {
  std::vector<Livery> items;
  std::optional<int> count;
  Unnamed unnamed = Unnamed::A;
};
TRAINSIM_JSON_RECORD(Holder, items, count, unnamed)

// A record that keeps what it does not declare.
struct Keeper {
  std::string title;
  int coins = 0;
  // Not in the macro's list below, yet filled on reading and written back, as the round-trip test
  // shows.
  engine::JsonExtraMembers extraMembers;
};
TRAINSIM_JSON_RECORD(Keeper, title, coins)
}  // namespace recs

namespace {

TEST(JsonRecord, WritesDeclaredOrderTwoSpaceIndentNullForAbsentStringEnumAsNumber) {
  std::vector<recs::Livery> list(1);
  list[0].kind = recs::Kind::Horn;
  OrderedJson j = list;
  EXPECT_EQ(ToJsonText(j),
            "[\n"
            "  {\n"
            "    \"bundleName\": null,\n"
            "    \"trainIndex\": 7,\n"
            "    \"kind\": 3,\n"
            "    \"isApply\": false,\n"
            "    \"title\": \"untitled\",\n"
            "    \"price\": 1.5\n"
            "  }\n"
            "]");
  EXPECT_EQ(ToJsonText(OrderedJson(std::vector<recs::Livery>{})), "[]");
}

TEST(JsonRecord, ReadsLeniently) {
  // Each row lists Livery's defaults with the changes its text should make; the loop compares all
  // six members, so a side effect on another one is caught. A null empties the plain title but
  // leaves bundleName without a value.
  const struct {
    const char* what;
    const char* text;
    recs::Livery expected;
  } cases[] = {
      {"missing members keep defaults", R"({"isApply": true})", {std::nullopt, 7, recs::Kind::None, true, "untitled", 1.5f}},
      {"unknown members ignored", R"({"extra": [1, {"a": 2}], "trainIndex": 2})", {std::nullopt, 2, recs::Kind::None, false, "untitled", 1.5f}},
      {"member names in any case", R"({"BUNDLENAME": "b", "TrainIndex": 4})", {"b", 4, recs::Kind::None, false, "untitled", 1.5f}},
      {"exact name wins over other case", R"({"trainindex": 1, "trainIndex": 9})", {std::nullopt, 9, recs::Kind::None, false, "untitled", 1.5f}},
      {"null string", R"({"bundleName": null, "title": null})", {std::nullopt, 7, recs::Kind::None, false, "", 1.5f}},
      {"unknown enum value kept", R"({"kind": 42})", {std::nullopt, 7, static_cast<recs::Kind>(42), false, "untitled", 1.5f}},
      {"largest int", R"({"trainIndex": 2147483647})", {std::nullopt, 2147483647, recs::Kind::None, false, "untitled", 1.5f}},
      {"whole float for an int", R"({"trainIndex": 3.0})", {std::nullopt, 3, recs::Kind::None, false, "untitled", 1.5f}},
      {"enum by member name", R"({"kind": "Horn"})", {std::nullopt, 7, recs::Kind::Horn, false, "untitled", 1.5f}},
      {"enum by member name in other case", R"({"kind": "horn"})", {std::nullopt, 7, recs::Kind::Horn, false, "untitled", 1.5f}},
  };
  for (const auto& c : cases) {
    recs::Livery r = OrderedJson::parse(c.text).get<recs::Livery>();
    EXPECT_EQ(r.bundleName, c.expected.bundleName) << c.what;
    EXPECT_EQ(r.trainIndex, c.expected.trainIndex) << c.what;
    EXPECT_EQ(r.kind, c.expected.kind) << c.what;
    EXPECT_EQ(r.isApply, c.expected.isApply) << c.what;
    EXPECT_EQ(r.title, c.expected.title) << c.what;
    EXPECT_FLOAT_EQ(r.price, c.expected.price) << c.what;
  }
}

TEST(JsonRecord, WrongShapesThrowTheReadersMessage) {
  // All three are valid JSON, so the exception comes from get and not from parse.
  const char* cases[] = {R"([1])", R"("text")", R"(null)"};
  for (const char* text : cases) {
    EXPECT_THROW(OrderedJson::parse(text).get<recs::Livery>(), nlohmann::json::exception) << text;
  }
  EXPECT_THROW(OrderedJson::parse(R"({"a": 1})").get<std::vector<recs::Livery>>(), nlohmann::json::exception);
}

// A field that does not read fails the record with the member's path; the text still begins
// with the reader's message.
TEST(JsonRecord, BadFieldsNameTheirMember) {
  // member is the declared spelling, even where the text has TRAININDEX. reasonStart is just a
  // prefix, which leaves the rest of the wording free. The integer rows step just outside a 32-bit
  // int, with 2147483648 above and -2147483649 below, and then far beyond it, while 2.5 has a
  // fraction that would be lost.
  const struct {
    const char* text;
    const char* member;
    const char* reasonStart;
  } cases[] = {
      {R"({"trainIndex": "seven"})", "trainIndex", "[json.exception.type_error.302] type must be number"},
      {R"({"TRAININDEX": null})", "trainIndex", "[json.exception.type_error.302] type must be number, but is null"},
      {R"({"isApply": 1})", "isApply", "[json.exception.type_error.302] type must be boolean"},
      {R"({"title": 250})", "title", "[json.exception.type_error.302] type must be string"},
      {R"({"kind": "Whistle"})", "kind", "\"Whistle\" names no member"},
      {R"({"kind": -1e300})", "kind", "number"},
      // numbers that do not fit the member are refused, never wrapped or cut
      {R"({"trainIndex": 2147483648})", "trainIndex", "number 2147483648 does not fit"},
      {R"({"trainIndex": -2147483649})", "trainIndex", "number"},
      {R"({"trainIndex": 18446744073709551615})", "trainIndex", "number"},
      {R"({"trainIndex": 1e20})", "trainIndex", "number"},
      {R"({"trainIndex": 2.5})", "trainIndex", "number 2.5 does not fit"},
      {R"({"trainIndex": true})", "trainIndex", "[json.exception.type_error.302] type must be number, but is boolean"},
      {R"({"kind": false})", "kind", "[json.exception.type_error.302] type must be number, but is boolean"},
  };
  for (const auto& c : cases) {
    try {
      (void)OrderedJson::parse(c.text).get<recs::Livery>();
      ADD_FAILURE() << c.text << " read";
    } catch (const engine::JsonRecordError& e) {
      EXPECT_EQ(e.member(), c.member) << c.text;
      // rfind with position 0 can match at the start alone, so this is a starts-with test.
      EXPECT_EQ(e.reason().rfind(c.reasonStart, 0), 0u) << c.text << ": " << e.reason();
      EXPECT_EQ(std::string(e.what()).rfind(e.reason(), 0), 0u) << e.what();
    }
  }
  // Paths count list elements from 0. A bad member inside an element gives items[1].price, an
  // element that is no record gives items[1], and a value that is no list gives items.
  const struct {
    const char* text;
    const char* member;
  } nested[] = {
      {R"({"items": [{}, {"price": "cheap"}]})", "items[1].price"},
      {R"({"items": [{}, 3]})", "items[1]"},
      {R"({"items": {"price": 1}})", "items"},
      {R"({"unnamed": "B"})", "unnamed"},  // no member names declared: numbers only
  };
  for (const auto& c : nested) {
    try {
      (void)OrderedJson::parse(c.text).get<recs::Holder>();
      ADD_FAILURE() << c.text << " read";
    } catch (const engine::JsonRecordError& e) {
      EXPECT_EQ(e.member(), c.member) << c.text << ": " << e.what();
    }
  }
}

TEST(JsonRecord, ReadRecordListSkipsOnlyTheBadRecords) {
  const auto list = OrderedJson::parse(R"([
    {"title": "a"},
    {"title": "b", "trainIndex": "250"},
    null,
    {"title": "c", "kind": "Horn"},
    {"title": "d", "kind": "Bell"}
  ])");
  // Elements 1, 2 and 4 of the list fail; the callback receives them in list order, while a and c
  // are returned.
  std::vector<engine::SkippedRecord> skipped;
  auto records = engine::ReadRecordList<recs::Livery>(list, [&](const engine::SkippedRecord& s) { skipped.push_back(s); });
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].title, "a");
  EXPECT_EQ(records[1].title, "c");
  EXPECT_EQ(records[1].kind, recs::Kind::Horn);
  ASSERT_EQ(skipped.size(), 3u);
  EXPECT_EQ(skipped[0].index, 1u);
  EXPECT_EQ(skipped[0].member, "trainIndex");
  EXPECT_EQ(skipped[1].index, 2u);
  // null fails as a whole record, so there is no member to name.
  EXPECT_EQ(skipped[1].member, "");
  EXPECT_EQ(skipped[2].member, "kind");
  EXPECT_EQ(engine::DescribeSkippedRecord(skipped[0], "L.dat").rfind("record 1 in L.dat: member \"trainIndex\": ", 0), 0u);
  // Skipping applies to elements; a document that is not a list still throws.
  EXPECT_THROW(engine::ReadRecordList<recs::Livery>(OrderedJson::parse("{}"), nullptr), nlohmann::json::exception);
}

TEST(JsonRecord, ExtraMembersSurviveARoundTripAfterTheDeclaredOnes) {
  const auto in = OrderedJson::parse(R"({"zeta": {"n": [1, 2]}, "Coins": 5, "alpha": null, "title": "t"})");
  const auto keeper = in.get<recs::Keeper>();
  // Coins matches coins despite its case, so it is not kept as an extra member.
  EXPECT_EQ(keeper.coins, 5);
  EXPECT_EQ(ToJsonText(keeper),
            "{\n"
            "  \"title\": \"t\",\n"
            "  \"coins\": 5,\n"
            "  \"zeta\": {\n"
            "    \"n\": [\n"
            "      1,\n"
            "      2\n"
            "    ]\n"
            "  },\n"
            "  \"alpha\": null\n"
            "}");
  // Through the sorting document type too (as servers' documents are read).
  const auto fromSorted = nlohmann::json::parse(in.dump()).get<recs::Keeper>();
  // nlohmann::json sorts object keys, so the input order of zeta and alpha is gone and just their
  // number is checked.
  EXPECT_EQ(fromSorted.extraMembers.members.size(), 2u);
  EXPECT_TRUE(recs::Keeper{}.extraMembers.empty());
  EXPECT_EQ(ToJsonText(recs::Keeper{}), "{\n  \"title\": \"\",\n  \"coins\": 0\n}");
}

TEST(JsonRecord, NestedListsAndOptionalsRoundTrip) {
  recs::Holder h;
  h.items.resize(2);
  h.items[1].bundleName = "x";
  h.count = 3;
  const auto back = OrderedJson::parse(ToJsonText(h)).get<recs::Holder>();
  // Ends the test on a wrong size, because the next line indexes the second element.
  ASSERT_EQ(back.items.size(), 2u);
  EXPECT_EQ(back.items[1].bundleName, "x");
  EXPECT_EQ(back.count, 3);
  // The name comes without the recs namespace.
  EXPECT_EQ(engine::RecordTypeName<recs::Holder>(), "Holder");
}

}  // namespace
