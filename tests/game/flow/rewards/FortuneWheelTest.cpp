// The fortune wheel: a free spin every 2 hours from the last free one, an ad spin otherwise,
// the coins of the piece it stops on credited once, and the home menu's navigation held during
// the spin and given back as it was.
#include <gtest/gtest.h>

#include "RewardsFixture.h"
#include "engine/ui/EventSystem.h"
#include "game/flow/rewards/RewardTime.h"
#include "sdk/android/ToastSink.h"

using namespace rewards_test;
using engine::PlayerPrefs;

namespace {

class Wheel : public RewardsTest {
 protected:
  bool LabelShown() const { return wheel->nextFreeSpinInfoTxt->gameObject()->activeSelf(); }
  bool AdMarkerShown() const { return wheel->adIcon->activeSelf(); }
};

// A wheel with one weighted piece (200 coins): a free press spins it, holds the navigation and
// the button, credits the piece once at the end, and then the wheel asks for an ad, with the
// wait read from the stored start of the spin.
TEST_F(Wheel, FreeSpinCreditsTheChosenPieceOnceAndStartsTheCoolDown) {
  Load(true, {0, 1, 0});
  EXPECT_FALSE(AdMarkerShown());
  EXPECT_FALSE(LabelShown());
  ASSERT_TRUE(engine::EventSystem::Press(kSpin));
  EXPECT_FALSE(engine::EventSystem::Press(kSpin)) << "the button is off while the wheel turns";
  wheel->spin->onClick.Invoke();  // a tap already on its way
  EXPECT_EQ(PlayerPrefs::GetString("CurrentTime"), "2026-12-27 09:00:00");
  EXPECT_TRUE(wheel->IsSpinning());
  EXPECT_FALSE(stack->intractable) << "no leaving the screen mid-spin";
  EXPECT_EQ(Coins(), 100);

  clock_->Advance(std::chrono::seconds(3));  // the wall clock stands still unless moved
  RunFor(3.2);
  EXPECT_FALSE(wheel->IsSpinning());
  EXPECT_EQ(Coins(), 300);
  EXPECT_EQ(OnDisk("coins"), 300);
  EXPECT_TRUE(stack->intractable);
  EXPECT_TRUE(wheel->spin->interactable);
  EXPECT_TRUE(AdMarkerShown());
  ASSERT_TRUE(LabelShown());
  // The wheel stopped 3 s after the start: 1 h 59 min 57 s left, its seconds cut off.
  EXPECT_EQ(wheel->nextFreeSpinInfoTxt->text, "Next free spin in 1 hours:59 Minutes");
  RunFor(5);
  EXPECT_EQ(Coins(), 300);
}

// The spin cool-down by the stored start of the last free spin, read when the panel opens.
TEST_F(Wheel, CoolDownFollowsTheStoredStartOfTheLastFreeSpin) {
  using std::chrono::seconds;
  struct Case {
    const char* name;
    std::string stored;  // empty: nothing stored
    bool free;
    const char* label;   // when not free
  };
  auto ago = [](seconds s) { return rewards::FormatStamp(SundayNine() - s); };
  const Case cases[] = {
      {"never spun", "", true, ""},
      {"just now", ago(seconds(0)), false, "Next free spin in 2 hours:0 Minutes"},
      {"a second ago", ago(seconds(1)), false, "Next free spin in 1 hours:59 Minutes"},
      {"an hour and a half ago", ago(seconds(5400)), false, "Next free spin in 0 hours:30 Minutes"},
      {"a minute short", ago(seconds(7141)), false, "Next free spin in 0 hours:0 Minutes"},
      {"exactly two hours ago", ago(seconds(7200)), true, ""},
      {"yesterday", ago(seconds(86400)), true, ""},
      {"unreadable", "soon", true, ""},
      {"another format", "12/27/2026 07:00:00", true, ""},
      // The clock was moved back three days: the wait counts from now, not from the future.
      {"ahead of the clock", rewards::FormatStamp(SundayNine() + std::chrono::hours(72)), false,
       "Next free spin in 2 hours:0 Minutes"},
  };
  Load(false);
  for (const Case& c : cases) {
    if (c.stored.empty()) PlayerPrefs::DeleteKey("CurrentTime");
    else PlayerPrefs::SetString("CurrentTime", c.stored);
    ReopenWheel();
    EXPECT_EQ(AdMarkerShown(), !c.free) << c.name;
    EXPECT_EQ(LabelShown(), !c.free) << c.name;
    if (!c.free) {
      EXPECT_EQ(wheel->nextFreeSpinInfoTxt->text, c.label) << c.name;
    }
  }
  EXPECT_EQ(PlayerPrefs::GetString("CurrentTime"), "2026-12-27 09:00:00") << "a start ahead of the clock moves to now";
}

// Two hours after a free spin the next one is free again, without an ad.
TEST_F(Wheel, TwoHoursLaterTheSpinIsFreeAgain) {
  Load(true, {1});
  ASSERT_TRUE(engine::EventSystem::Press(kSpin));
  RunFor(3.2);
  ASSERT_EQ(Coins(), 200);
  ASSERT_TRUE(AdMarkerShown());
  clock_->Advance(std::chrono::hours(2));
  ReopenWheel();
  EXPECT_FALSE(AdMarkerShown());
  ASSERT_TRUE(engine::EventSystem::Press(kSpin));
  RunFor(3.2);
  EXPECT_EQ(Coins(), 300);
  EXPECT_EQ(PlayerPrefs::GetString("CurrentTime"), "2026-12-27 11:00:00");
}

// A spin during the first-run tutorial leaves its navigation block in place.
TEST_F(Wheel, SpinGivesBackTheTutorialsNavigationBlock) {
  Load(true, {1});
  stack->intractable = false;
  ASSERT_TRUE(engine::EventSystem::Press(kSpin));
  RunFor(3.2);
  EXPECT_EQ(Coins(), 200);
  EXPECT_FALSE(stack->intractable);
}

// Without an ad to show, an ad spin says so and leaves everything as it was.
TEST_F(Wheel, FailedAdSpinToastsAndLeavesTheWheel) {
  PlayerPrefs::SetString("CurrentTime", "2026-12-27 08:30:00");
  android::ToastSink::Clear();
  Load(true, {1});
  ASSERT_TRUE(AdMarkerShown());
  ASSERT_TRUE(engine::EventSystem::Press(kSpin));
  RunFor(4);
  ASSERT_EQ(android::ToastSink::Posted().size(), 1u);
  EXPECT_EQ(android::ToastSink::Posted()[0].text, "Ads Not Available!");
  EXPECT_FALSE(wheel->IsSpinning());
  EXPECT_EQ(Coins(), 100);
  EXPECT_EQ(PlayerPrefs::GetString("CurrentTime"), "2026-12-27 08:30:00");
  EXPECT_TRUE(stack->intractable);
  EXPECT_TRUE(wheel->spin->interactable);
}

// A wheel without pieces, or with no weight on any piece, never crashes nor holds the menu.
TEST_F(Wheel, EmptyOrWeightlessWheelNeverHoldsTheMenu) {
  Load(true, {});
  ASSERT_TRUE(engine::EventSystem::Press(kSpin));
  EXPECT_FALSE(wheel->IsSpinning());
  EXPECT_TRUE(stack->intractable);
  EXPECT_TRUE(wheel->spin->interactable);
  EXPECT_EQ(Coins(), 100);

  PlayerPrefs::DeleteKey("CurrentTime");
  Load(true, {0, 0});
  ASSERT_TRUE(engine::EventSystem::Press(kSpin));
  RunFor(3.2);
  EXPECT_TRUE(Coins() == 200 || Coins() == 300) << Coins();
  EXPECT_TRUE(stack->intractable);
}

}  // namespace
