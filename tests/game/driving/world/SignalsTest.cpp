/*
 * Tests the signal that guards the line and the three volumes around it. The AI train entering the
 * enabling point clears the signal, pays the player and opens the way; the checker ends the trip
 * if the player's locomotive arrives before that. The checker reads the enabling point, which in
 * turn refers to the signal, so the episode links them in that order. A separate stop check only
 * writes to the log whether the train stood still.
 */
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "engine/core/PlayerPrefs.h"
#include "game/driving/world/Signals.h"

using namespace engine;
using world_test::WorldTest;

namespace {

struct Lamps {
  Ref<GameObject> red, green, yellow;
  // One letter for each lit lamp in the order red, green, yellow, with a dash for a dark one: red
  // and yellow together give "R-Y".
  std::string State() const {
    return std::string(red->activeSelf() ? "R" : "-") + (green->activeSelf() ? "G" : "-") + (yellow->activeSelf() ? "Y" : "-");
  }
};

Lamps MakeLamps(signalcontrol* s) {
  // New lamps are all lit, so the state is "RGY" until a test or the signal changes it.
  Lamps l{GameObject::Create("Red", s->transform()), GameObject::Create("Green", s->transform()),
          GameObject::Create("Yellow", s->transform())};
  s->Red = l.red;
  s->Green = l.green;
  s->Yellow = l.yellow;
  return l;
}

class Signals : public WorldTest {
 protected:
  // A signal at 800 m (overridable), its enabling point for the AI train at 1500 m and the
  // checker at 900 m; the player's train stands at 500 m.
  void LoadEpisode(bool canOverride = true) {
    Load([this, canOverride] {
      signal = Volume<signalcontrol>("Signal", 800);
      signal->CanOverrideSignal = canOverride;
      lamps = MakeLamps(signal.get());
      // Only red is left burning, the state in which the player must wait.
      lamps.green->SetActive(false);
      lamps.yellow->SetActive(false);
      enable = Volume<EnableSignal>("Enable", 1500);
      enable->signalcontrol = signal;
      checker = Volume<SignalChecker>("Checker", 900);
      checker->enableSignal = enable;
      aiLoco = Vehicle("AI Loco", "Traffic");
      aiCoach = Vehicle("AI Coach", "Traffic");
    });
  }
  Ref<signalcontrol> signal;
  Ref<EnableSignal> enable;
  Ref<SignalChecker> checker;
  Ref<GameObject> aiLoco, aiCoach;
  Lamps lamps;
};

TEST_F(Signals, OverrideShowsExactlyOneLamp) {
  // The types 0, 1 and 2 each light one lamp and put out the others. The values 3 and -1 lie
  // outside that range and leave all three lamps as they were made, still lit.
  struct Case {
    int type;
    const char* expected;
  } cases[] = {{0, "R--"}, {1, "-G-"}, {2, "--Y"}, {3, "RGY"}, {-1, "RGY"}};
  for (const auto& c : cases) {
    Load([this] {
      signal = Volume<signalcontrol>("Signal", 800);
      lamps = MakeLamps(signal.get());
    });
    signal->OverrideSignal(static_cast<SignalType>(c.type));
    EXPECT_EQ(lamps.State(), c.expected) << "type " << c.type;
  }
}

TEST_F(Signals, LocoEnteringAnOverridableSignalSetsRedAndKeepsYellow) {
  LoadEpisode();
  lamps.red->SetActive(false);
  lamps.green->SetActive(true);
  lamps.yellow->SetActive(true);
  MoveTo(aiLoco.get(), 800);  // the AI train does not override
  EXPECT_EQ(lamps.State(), "-GY");
  // Entering as the player's locomotive lights red and puts out green, but does not touch yellow.
  // This differs from OverrideSignal, which leaves just one lamp lit.
  MoveLocoTo(800);
  EXPECT_EQ(lamps.State(), "R-Y");
}

TEST_F(Signals, SignalWithoutOverrideIgnoresTheLoco) {
  LoadEpisode(false);
  lamps.green->SetActive(true);
  lamps.red->SetActive(false);
  MoveLocoTo(800);
  EXPECT_EQ(lamps.State(), "-G-");
}

TEST_F(Signals, RunningTheRedSignalEndsTheTripOnce) {
  LoadEpisode();
  // The AI train has not reached the enabling point, so canGo is still false when the locomotive
  // meets the checker.
  MoveLocoTo(900);
  ASSERT_EQ(TripEnds().size(), 1u);
  const auto& shown = TripEnds()[0];
  EXPECT_EQ(shown.heading, "Trip Failed");
  EXPECT_EQ(shown.description, "OOPS! trip hase been failed");
  EXPECT_FALSE(shown.status);
  EXPECT_EQ(shown.winMinCoins, 1500);
  EXPECT_EQ(shown.winMaxCoins, 2001);
  EXPECT_EQ(shown.loseMinCoins, 800);
  EXPECT_EQ(shown.loseMaxCoins, 1100);
  // Leaving and coming back (or the AI train clearing it afterwards) gives no second result.
  MoveLocoTo(500);
  MoveLocoTo(900);
  MoveTo(aiLoco.get(), 1500);
  MoveLocoTo(500);
  MoveLocoTo(900);
  EXPECT_EQ(TripEnds().size(), 1u);
}

TEST_F(Signals, OnlyThePlayersLocomotiveIsChecked) {
  LoadEpisode();
  auto* wagon = Vehicle("Player coach", "Untagged");
  // Three other vehicles enter while the signal is still red: two with the AI train's tag and one
  // untagged coach. None of them may end the trip.
  MoveTo(aiLoco.get(), 900);
  MoveTo(aiCoach.get(), 900);
  MoveTo(wagon, 900);
  RunFor(1.0);
  EXPECT_TRUE(TripEnds().empty());
}

TEST_F(Signals, AiTrainClearsTheSignalOncePaysAndLetsThePlayerPass) {
  LoadEpisode();
  // Starting from 0 makes the stored total equal to the reward, which must lie from 400 to 999.
  PlayerPrefs::SetInt("UserXP", 0);
  MoveLocoTo(700);  // short of the signal's volume
  MoveTo(aiLoco.get(), 1500);
  EXPECT_TRUE(enable->canGo);
  EXPECT_EQ(lamps.State(), "-G-");
  ASSERT_NE(banner(), nullptr);
  EXPECT_EQ(banner()->alertHeading->text, "Message");
  EXPECT_EQ(BannerText(), "Well done!");
  int xp = PlayerPrefs::GetInt("UserXP", 0);
  EXPECT_GE(xp, 400);
  EXPECT_LT(xp, 1000);

  // The AI train's coach (another "Traffic" collider) pays nothing more.
  MoveTo(aiCoach.get(), 1500);
  EXPECT_EQ(PlayerPrefs::GetInt("UserXP", 0), xp);
  // An empty queue shows that the coach did not line up a second message behind the one on
  // display.
  EXPECT_TRUE(banner()->messageQueue.empty());

  MoveLocoTo(900);
  EXPECT_TRUE(TripEnds().empty());
}

TEST_F(Signals, WellDoneShowsForFourSeconds) {
  LoadEpisode();
  MoveTo(aiLoco.get(), 1500);
  ASSERT_NE(banner(), nullptr);
  // Still showing at 3.9 s and gone at 4.2 s, which brackets the four seconds.
  RunFor(3.9);
  EXPECT_TRUE(banner()->isShowing);
  RunFor(0.3);
  EXPECT_FALSE(banner()->isShowing);
}

TEST_F(Signals, StopCheckLogsWhetherTheTrainStood) {
  // Only a speed of exactly 0 counts as stopped. Creeping at 0.001 fails, and so does rolling
  // backwards at -3.
  struct Case {
    float speed;
    const char* line;
  } cases[] = {{0.0f, "<color=yellow>Train Stopped correctly</color>"}, {0.001f, "<color=red>Train failed to Stop</color>"},
               {-3.0f, "<color=red>Train failed to Stop</color>"}};
  for (const auto& c : cases) {
    Ref<RailwaySignal> check;
    Load([&check] { check = Volume<RailwaySignal>("Stop check", 900); });
    // Cleared after loading, so only lines written from here on can match, not those of the load
    // or an earlier case.
    log_->Clear();
    loco()->speed = c.speed;
    MoveLocoTo(900);
    bool found = false;
    for (const auto& l : log_->Lines()) found = found || l.text == c.line;  // colour tags kept
    EXPECT_TRUE(found) << "speed " << c.speed;
  }
}

}  // namespace
