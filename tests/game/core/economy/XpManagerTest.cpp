/*
 * Checks the points display on the HUD, which keeps two numbers: the stored total and the points
 * of the current drive. A change is stored in the total at once, while the label and
 * currentSessionXP catch up when a one-second count ends. The label then goes back to its size and
 * after that to its colour, which sets the waiting times in the tests. Changes that overlap must
 * still end on their combined result.
 */
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/economy/XpManager.h"
#include "kits/tween/Tween.h"

using namespace engine;

namespace {

const Color kPrimary{1, 1, 1, 1};

class XpManagerTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    auto* canvas = GameObject::CreateWith<RectTransform>("HUD");
    canvas->AddComponent<Canvas>();
    auto* go = GameObject::CreateWith<RectTransform>("XP", canvas->transform());
    auto* label = go->AddComponent<Text>();
    label->text = "0";
    xp_ = go->AddComponent<XpManager>();
    xp_->xpText = label;
    xp_->primaryColor = kPrimary;
    xp_->positiveColor = Color::green();
    xp_->negativeColor = Color::red();
  }
  // Sets the stored total alone; the points of the current drive and the label stay as they are.
  void SetTotal(int v) { PlayerPrefs::SetInt("UserXP", v); }
  const std::string& Label() { return xp_->xpText->text; }
  XpManager* xp_ = nullptr;
};

// The percentage is taken from the stored total, and the same loss is then taken from this drive's
// points. With 10% of 35 the loss is 3.5, rounded to 4: the total falls to 31 and the drive from
// 30 to 26. The two are limited separately, so a loss of 200 leaves 800 stored while a drive of 50
// stops at 0.
TEST_F(XpManagerTest, DeductXPTakesAPercentageRoundedHalfToEven) {
  // shown: whether the label flashes and counts at all.
  struct Case { const char* name; int percentage; int total; int session; int stored; const char* label; bool shown; };
  const Case cases[] = {
      {"2.5 rounds to 2", 10, 25, 30, 23, "28", true},
      {"3.5 rounds to 4", 10, 35, 30, 31, "26", true},
      {"0.6 rounds to 1: the smallest loss", 10, 6, 30, 5, "29", true},
      {"0.5 rounds to 0: nothing", 10, 5, 30, 5, "30", false},
      {"never below this drive's 0", 20, 1000, 50, 800, "0", true},
      {"empty total: nothing", 50, 0, 30, 0, "30", false},
      {"no points this drive: stored, not shown", 20, 1000, 0, 800, "0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetTotal(c.total);
    xp_->currentSessionXP = c.session;
    // The label is set to match the drive's points, so rows where nothing is shown can expect it
    // unchanged.
    xp_->xpText->text = std::to_string(c.session);
    xp_->DeductXP(c.percentage);
    EXPECT_EQ(XpManager::GetCurrentXP(), c.stored);
    // Asked before a frame runs: a loss that is not to be shown must not even start an animation.
    EXPECT_EQ(tween::IsTweening(xp_->xpText.get()), c.shown);
    RunFor(1.6);  // the count, the bounce back and the colour back have all ended
    EXPECT_EQ(Label(), c.label);
    EXPECT_EQ(xp_->currentSessionXP, std::stoi(c.label));
  }
}

TEST_F(XpManagerTest, AddStoresAtOnceAndTheLabelCatchesUp) {
  SetTotal(1000);
  xp_->Add(400);
  EXPECT_EQ(XpManager::GetCurrentXP(), 1400);
  EXPECT_EQ(xp_->currentSessionXP, 0);  // taken at the end of the count
  RunFor(0.3);
  EXPECT_EQ(xp_->xpText->color, Color::green());
  EXPECT_NE(Label(), "400");
  EXPECT_GT(xp_->xpText->transform()->localScale().x, 1.1f);  // the bounce
  // 1.02 s in total, just past the end of the count.
  RunFor(0.72);
  EXPECT_EQ(Label(), "400");
  EXPECT_EQ(xp_->currentSessionXP, 400);
  // Twelve frames are 0.24 s, which brings the clock to 1.26 s: the scale is back, and the colour
  // has not yet begun to move.
  Step(12);  // the count ended at 1 s: first the scale goes back in 0.25 s ...
  EXPECT_FLOAT_EQ(xp_->xpText->transform()->localScale().x, 1.0f);
  EXPECT_EQ(xp_->xpText->color, Color::green());
  RunFor(0.3);  // ... then the colour in 0.3 s
  EXPECT_EQ(xp_->xpText->color, kPrimary);
}

TEST_F(XpManagerTest, OverlappingChangesEndOnTheCombinedPoints) {
  xp_->Add(400);
  RunFor(0.5);
  xp_->Add(1000);
  RunFor(0.4);
  // Replaces the stored total, 1400 by now, so that 10% is a round 1000.
  SetTotal(10000);
  xp_->DeductXP(10);  // 1000 of the total; this drive has 1400 on its way
  RunFor(2.0);
  // 400 + 1000 - 1000. The deduction comes at 0.9 s, before even the first count has ended, so it
  // has to work from the points still on their way and not from the 0 in currentSessionXP.
  EXPECT_EQ(xp_->currentSessionXP, 400);
  EXPECT_EQ(Label(), "400");
  EXPECT_EQ(XpManager::GetCurrentXP(), 9000);
}

TEST_F(XpManagerTest, SecondDisplayStaysUnregistered) {
  EXPECT_EQ(XpManager::Instance.get(), xp_);
  auto* other = GameObject::Create("XP (2)")->AddComponent<XpManager>();
  // A second display is left alive and merely not registered, unlike a second wallet, which is
  // destroyed.
  EXPECT_TRUE(other->IsAlive());
  EXPECT_EQ(XpManager::Instance.get(), xp_);
  Destroy(xp_->gameObject());
  // The instance is empty as soon as the first display is destroyed; the second one does not move
  // up into its place.
  EXPECT_FALSE(XpManager::Instance);
}

}  // namespace
