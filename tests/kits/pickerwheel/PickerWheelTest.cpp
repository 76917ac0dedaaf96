/*
 * Tests the wheel in two parts: the pure choice of a piece from weights and a roll, and the timed
 * spin that turns to the chosen piece and reports it. The spin tests need no control over the
 * random roll, because they give weight to a single piece or supply none at all.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "kits/pickerwheel/PickerWheel.h"

using pickerwheel::PickerWheel;
using pickerwheel::WheelPiece;

namespace {

// Piece i is named "p" plus i and is worth 100 * (i + 1), so an amount of 300 identifies index 2.
std::vector<WheelPiece> Pieces(const std::vector<float>& chances) {
  std::vector<WheelPiece> out;
  for (size_t i = 0; i < chances.size(); ++i) out.push_back({"p" + std::to_string(i), 100 * static_cast<int>(i + 1), chances[i]});
  return out;
}

struct PickCase {
  const char* name;
  std::vector<float> chances;
  float roll;
  int expected;
};

TEST(PickerWheelPick, RollLandsOnItsWeightedPiece) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Weights 1, 1, 2 add up to 4, so the shares end at 0.25, 0.5 and 1. A roll of exactly 0.5
  // belongs to the next piece, index 2. With no weight at all, four equal shares put 0.6 at 0.6 *
  // 4 = 2.4, again index 2.
  const PickCase cases[] = {
      {"first share", {1, 1, 2}, 0.0f, 0},
      {"just inside the first", {1, 1, 2}, 0.24f, 0},
      {"second share", {1, 1, 2}, 0.3f, 1},
      {"the heavy piece", {1, 1, 2}, 0.5f, 2},
      {"a roll of one", {1, 1, 2}, 1.0f, 2},
      {"zero weights are skipped", {0, 5, 0}, 0.0f, 1},
      {"zero weight at the end is never the last", {0, 5, 0}, 1.0f, 1},
      {"negative and NaN weigh nothing", {-3, nan, 2}, 0.9f, 2},
      {"no weight at all: equal shares", {0, 0, 0, 0}, 0.6f, 2},
      {"no weight at all, a roll of one", {0, 0, 0, 0}, 1.0f, 3},
      {"a roll beyond one is clamped", {1, 1}, 7.0f, 1},
      {"one piece", {4}, 0.99f, 0},
      {"no pieces", {}, 0.5f, -1},
  };
  for (const PickCase& c : cases) EXPECT_EQ(PickerWheel::PickIndex(Pieces(c.chances), c.roll), c.expected) << c.name;
}

class PickerWheelTest : public testing_support::EngineTest {
 protected:
  PickerWheel* Make(std::vector<float> chances) {
    auto* go = engine::GameObject::Create("Wheel");
    auto* w = go->AddComponent<PickerWheel>();
    w->wheelPieces = Pieces(chances);
    w->spinDuration = 2;
    w->spinRotations = 3;
    // Collects every reported end, so the tests can count them as well as read the piece.
    w->OnSpinEnd([this](const WheelPiece& p) { ended.push_back(p); });
    return w;
  }
  std::vector<WheelPiece> ended;
};

// A one-weighted-piece wheel must stop on that piece, after the whole spin, once, and at rest
// the piece is at the top; a second spin asked for while turning is refused.
TEST_F(PickerWheelTest, SpinEndsOnceOnTheChosenPieceAtTheTop) {
  PickerWheel* w = Make({0, 0, 1, 0});
  ASSERT_TRUE(w->Spin());
  EXPECT_TRUE(w->IsSpinning());
  EXPECT_FALSE(w->Spin());
  // Halfway through the two-second spin nothing may be reported yet; the next 1.5 seconds carry it
  // past the end.
  RunFor(1.0);
  EXPECT_TRUE(ended.empty());
  RunFor(1.5);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0].Index, 2);
  EXPECT_EQ(ended[0].Amount, 300);
  EXPECT_FALSE(w->IsSpinning());
  EXPECT_NEAR(w->transform()->localEulerAngles().z, PickerWheel::PieceAngle(2, 4), 0.5f);
  // Longer than a whole spin, so a repeated report would show up.
  RunFor(3);
  EXPECT_EQ(ended.size(), 1u);

  // A finished wheel accepts a new spin, and the listener stays registered for it.
  ASSERT_TRUE(w->Spin());
  RunFor(2.5);
  EXPECT_EQ(ended.size(), 2u);
}

// With no pieces there is nothing to choose, so the spin is refused at once and no end is ever
// reported.
TEST_F(PickerWheelTest, EmptyWheelRefusesToSpin) {
  PickerWheel* w = Make({});
  EXPECT_FALSE(w->Spin());
  EXPECT_FALSE(w->IsSpinning());
  RunFor(3);
  EXPECT_TRUE(ended.empty());
}

}  // namespace
