// The daily gift: drawn once per 24 hours from the draw, kept until claimed, credited once and
// on disk, and never lost or paid twice by a bad stored date or a clock moved back.
#include <gtest/gtest.h>

#include "RewardsFixture.h"
#include "engine/core/Clock.h"
#include "engine/ui/EventSystem.h"
#include "game/flow/rewards/RewardTime.h"

using namespace rewards_test;
using engine::PlayerPrefs;

namespace {

class DailyGift : public RewardsTest {
 protected:
  int Offered() const { return std::stoi(reward->rewardAmount->text); }
};

TEST_F(DailyGift, FirstDrawIsStoredAndOfferedAgainUntilClaimed) {
  Load();
  daily->Init();
  ASSERT_TRUE(ClaimFormShown());
  EXPECT_FALSE(reward->alreadyClaimedObject->activeSelf());
  EXPECT_EQ(reward->rewardHeading->text, "CLAIM YOUR DAILY REWARD");
  EXPECT_EQ(reward->flagText->text, "DAILY REWARD");
  const int amount = Offered();
  EXPECT_GE(amount, 2000);
  EXPECT_LT(amount, 5000);
  EXPECT_EQ(OnDisk("dailyReward"), amount) << "the draw is flushed at once";
  EXPECT_EQ(OnDisk("dailyRewardDate"), "2026-12-27 09:00:00");

  clock_->Advance(5h);
  daily->Init();
  EXPECT_EQ(Offered(), amount);
  EXPECT_EQ(PlayerPrefs::GetString("dailyRewardDate"), "2026-12-27 09:00:00") << "the 24 hours run from the draw";
  EXPECT_EQ(Coins(), 100);
}

// Init some hours after a draw, claimed or not.
TEST_F(DailyGift, InitAfterTheDrawOffersKeepsOrReplacesTheGift) {
  struct Case {
    const char* name;
    bool claimed;
    std::chrono::hours later;
    bool claimedForm;  // else the claim form
    bool newDraw;      // a new draw, stamped with the time of this Init
  };
  const Case cases[] = {
      {"claimed, 23 h later", true, 23h, true, false},
      {"unclaimed, 23 h later", false, 23h, false, false},
      {"unclaimed, 25 h later", false, 25h, false, true},
      {"claimed, 25 h later", true, 25h, false, true},
      {"claimed, exactly 24 h later", true, 24h, false, true},
  };
  for (const Case& c : cases) {
    PlayerPrefs::DeleteAll();
    clock_->Set(SundayNine());
    Load();
    PlayerPrefs::SetInt("dailyReward", 1234);  // a value no draw gives, to tell a redraw apart
    PlayerPrefs::SetString("dailyRewardDate", "2026-12-27 09:00:00");
    if (c.claimed) PlayerPrefs::SetInt("Claimed", 1);
    clock_->Advance(c.later);
    daily->Init();
    EXPECT_EQ(ClaimedFormShown(), c.claimedForm) << c.name;
    EXPECT_EQ(ClaimFormShown(), !c.claimedForm) << c.name;
    if (c.newDraw) {
      EXPECT_NE(PlayerPrefs::GetInt("dailyReward"), 1234) << c.name;
      EXPECT_EQ(PlayerPrefs::GetString("dailyRewardDate"), rewards::FormatStamp(SundayNine() + c.later)) << c.name;
      EXPECT_EQ(PlayerPrefs::GetInt("Claimed", 0), 0) << c.name;
    } else {
      EXPECT_EQ(PlayerPrefs::GetInt("dailyReward"), 1234) << c.name;
    }
    if (c.claimedForm) {
      EXPECT_EQ(reward->headingAlreadyClaimed->text, "You have already claimed your reward") << c.name;
      EXPECT_EQ(reward->descriptionAlreadyClaimed->text, "Come back on Monday 9 am to get more!") << c.name;
    }
  }
}

// However fast or often the claim is pressed, the gift is credited once, the coins and the
// mark are on disk when the claimed form shows, and the claimed form says when to come back.
TEST_F(DailyGift, DoubleTapCreditsOnceAndTheCreditIsOnDisk) {
  Load();
  daily->Init();
  RunFor(0.6);  // the panel slides up from below the screen first
  const int amount = Offered();
  EXPECT_TRUE(engine::EventSystem::Press(kClaim));
  EXPECT_FALSE(engine::EventSystem::Press(kClaim)) << "the button is latched by the first press";
  reward->claim->onClick.Invoke();  // a tap that was already on its way
  daily->claimReward(amount);       // and a stale caller
  Step();
  EXPECT_FALSE(engine::EventSystem::Press(kClaim));
  EXPECT_EQ(Coins(), 100 + amount);
  EXPECT_EQ(OnDisk("coins"), 100 + amount);
  EXPECT_EQ(OnDisk("Claimed"), 1);
  ASSERT_TRUE(ClaimedFormShown());
  EXPECT_FALSE(reward->claim->gameObject()->activeSelf());
  EXPECT_FALSE(reward->rewardIconObject->activeSelf());
  EXPECT_EQ(reward->descriptionAlreadyClaimed->text, "Come back on Monday 9 am to get more!");

  // Opening it again the same day shows the claimed form, and pays nothing.
  daily->Init();
  EXPECT_TRUE(ClaimedFormShown());
  EXPECT_EQ(Coins(), 100 + amount);

  // A restart keeps the claim: the gift is not offered again.
  RestartEngine();
  clock_->Set(SundayNine() + 2h);
  Load();
  daily->Init();
  EXPECT_TRUE(ClaimedFormShown());
  EXPECT_EQ(Coins(), 100 + amount);
}

TEST_F(DailyGift, ClosePopupSlidesDownThenHides) {
  Load();
  daily->Init();
  RunFor(0.6);
  EXPECT_NEAR(reward->rewardPopupChild->localPosition().y, 0.0f, 0.01f);
  engine::EventSystem::Press("Canvas/Rewards/RewardPopup/Panel/CloseButton");
  RunFor(0.3);
  EXPECT_TRUE(PopupShown());
  RunFor(0.3);
  EXPECT_FALSE(PopupShown());
}

// A stored draw time that does not read back exactly (another format, an impossible date,
// nothing) makes a new gift due, even over a claimed one, and the next-gift text is empty.
TEST_F(DailyGift, UnreadableDrawTimeMakesANewGiftDue) {
  const char* stored[] = {"12/27/2026 9:00:00 AM", "", "2026-02-30 10:00:00", "2026-12-27 9:00:00",
                          "2026-12-27T09:00:00", "2026-12-27 09:00:00 ", "2026-12-27 24:00:00"};
  for (const char* text : stored) {
    PlayerPrefs::DeleteAll();
    clock_->Set(SundayNine());
    Load();
    PlayerPrefs::SetInt("dailyReward", 1234);
    PlayerPrefs::SetString("dailyRewardDate", text);
    PlayerPrefs::SetInt("Claimed", 1);
    EXPECT_EQ(daily->CalculateTimeForNextReward(), "") << text;
    daily->Init();
    EXPECT_TRUE(ClaimFormShown()) << text;
    EXPECT_NE(PlayerPrefs::GetInt("dailyReward"), 1234) << text;
    EXPECT_EQ(PlayerPrefs::GetString("dailyRewardDate"), "2026-12-27 09:00:00") << text;
  }
}

// A clock moved back three days after a claim: the claimed gift is not offered again, and the
// next one comes 24 hours after the moved-back time, not three days later.
TEST_F(DailyGift, ClockMovedBackNeitherPaysTwiceNorLocksOut) {
  Load();
  daily->Init();
  RunFor(0.6);
  const int amount = Offered();
  ASSERT_TRUE(engine::EventSystem::Press(kClaim));
  Step();
  ASSERT_EQ(Coins(), 100 + amount);

  clock_->Set(SundayNine() - 72h);
  daily->Init();
  EXPECT_TRUE(ClaimedFormShown());
  EXPECT_EQ(Coins(), 100 + amount);
  EXPECT_EQ(PlayerPrefs::GetString("dailyRewardDate"), "2026-12-24 09:00:00");

  clock_->Advance(24h);
  daily->Init();
  EXPECT_TRUE(ClaimFormShown());
}

TEST_F(DailyGift, GiftRangeWithNoRoomIsTheSmallestGift) {
  Load();
  daily->maxGiftAmount = 100;
  daily->Init();
  EXPECT_EQ(Offered(), 2000);
}

// The next gift's text in local time: the weekday and the time one day after the draw.
TEST_F(DailyGift, NextGiftTextInLocalTime) {
  using std::chrono::sys_days;
  using std::chrono::year;
  struct Case {
    const char* draw;
    int offsetMinutes;  // of the clock: a stored local time is shown as it was stored
    const char* expected;
  };
  const Case cases[] = {
      {"2026-12-27 09:00:00", 0, "Monday 9 am"},      {"2026-12-27 21:05:00", 0, "Monday 9:05 pm"},
      {"2026-12-27 10:00:00", 0, "Monday 10 am"},     {"2026-12-27 12:00:00", 0, "Monday 12 pm"},
      {"2026-12-27 00:00:59", 0, "Monday 12 am"},     {"2026-12-26 23:59:00", 0, "Sunday 11:59 pm"},
      {"2026-12-27 10:10:00", 330, "Monday 10:10 am"}, {"2024-02-28 07:30:00", 0, "Thursday 7:30 am"},
  };
  Load();
  for (const Case& c : cases) {
    clock_->SetOffsetMinutes(c.offsetMinutes);
    PlayerPrefs::SetString("dailyRewardDate", c.draw);
    EXPECT_EQ(daily->CalculateTimeForNextReward(), c.expected) << c.draw;
  }
  PlayerPrefs::DeleteKey("dailyRewardDate");
  EXPECT_EQ(daily->CalculateTimeForNextReward(), "");
}

// The stamp is local time: a player in UTC+5:30 draws at 14:30 local when UTC reads 09:00.
TEST_F(DailyGift, DrawTimeIsStoredInLocalTime) {
  clock_->SetOffsetMinutes(330);
  Load();
  daily->Init();
  EXPECT_EQ(PlayerPrefs::GetString("dailyRewardDate"), "2026-12-27 14:30:00");
}

}  // namespace
