#include <gtest/gtest.h>

#include "engine/io/JsonRecord.h"

using engine::OrderedJson;
using engine::ToJsonText;

namespace recs {
enum class Kind { None = 0, Horn = 3 };
struct Livery {
  std::optional<std::string> bundleName;
  int trainIndex = 7;
  Kind kind = Kind::None;
  bool isApply = false;
  std::string title = "untitled";
  float price = 1.5f;
};
TRAINSIM_JSON_RECORD(Livery, bundleName, trainIndex, kind, isApply, title, price)

struct Holder {
  std::vector<Livery> items;
  std::optional<int> count;
};
TRAINSIM_JSON_RECORD(Holder, items, count)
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
  const char* cases[] = {R"([1])", R"({"trainIndex": "seven"})", R"("text")",
                         // numbers that do not fit the member are refused, never wrapped
                         R"({"trainIndex": 2147483648})", R"({"trainIndex": -2147483649})",
                         R"({"trainIndex": 18446744073709551615})", R"({"trainIndex": 1e20})",
                         R"({"kind": -1e300})"};
  for (const char* text : cases) {
    EXPECT_THROW(OrderedJson::parse(text).get<recs::Livery>(), nlohmann::json::exception) << text;
  }
  EXPECT_THROW(OrderedJson::parse(R"({"a": 1})").get<std::vector<recs::Livery>>(), nlohmann::json::exception);
}

TEST(JsonRecord, NestedListsAndOptionalsRoundTrip) {
  recs::Holder h;
  h.items.resize(2);
  h.items[1].bundleName = "x";
  h.count = 3;
  const auto back = OrderedJson::parse(ToJsonText(h)).get<recs::Holder>();
  ASSERT_EQ(back.items.size(), 2u);
  EXPECT_EQ(back.items[1].bundleName, "x");
  EXPECT_EQ(back.count, 3);
  EXPECT_EQ(engine::RecordTypeName<recs::Holder>(), "Holder");
}

}  // namespace
