/*
 * Checks the horn challenge from request to payout. ShowHonkMessage puts up a banner and opens a
 * window of the given number of seconds. A press announced through HornController::OnHornPress
 * closes the window and adds XP, while letting it run out takes XP away. The tests read the
 * balance from the UserXP preference, which starts at 1000, and the banners from the shared
 * Message popup, which shows one text and queues the rest.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "TestEngine.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/io/AudioClip.h"
#include "engine/ui/Text.h"
#include "game/core/economy/XpManager.h"
#include "game/core/ui/Message.h"
#include "game/core/ui/Popup.h"
#include "game/driving/audio/HonkXPSystem.h"
#include "game/driving/audio/HornController.h"

namespace {

// A route scene with the challenge, the XP display and a bare banner template.
class HonkChallenge : public testing_support::EngineTest {
 protected:
  HonkChallenge() {
    engine::Resources::Register(Message::kTemplateName, [] {
      auto* go = engine::GameObject::Create("Message");
      auto* m = go->AddComponent<Message>();
      m->alertHeading = engine::GameObject::Create("Heading", go->transform())->AddComponent<engine::Text>();
      m->alertDesc = engine::GameObject::Create("Desc", go->transform())->AddComponent<engine::Text>();
      return go;
    });
    engine::SceneManager::AddToBuild("Route", [] {
      engine::GameObject::Create("XP")->AddComponent<XpManager>();
      engine::GameObject::Create("HonkXPSystem")->AddComponent<HonkXPSystem>();
    });
    // The balance is stored before the scene loads, so it is in place when XpManager is created.
    engine::PlayerPrefs::SetInt("UserXP", 1000);
    engine::SceneManager::LoadScene("Route");
    Step();
  }
  static int Xp() { return engine::PlayerPrefs::GetInt("UserXP", 0); }
  // Raises the press event directly, so most tests need no horn object or clips.
  static void Press() { HornController::OnHornPress.Invoke(); }
  static bool Among(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
  }
};

}  // namespace

TEST_F(HonkChallenge, UnansweredWindowTakesTenToTwentyFourPercent) {
  auto* honk = HonkXPSystem::Instance.get();
  ASSERT_TRUE(honk);
  // The window lasts 10 seconds, so it is still open after 9.9 and closed after 10.1.
  honk->ShowHonkMessage(10);
  ASSERT_TRUE(Popup<Message>::instance);
  EXPECT_EQ(Popup<Message>::instance->alertHeading->text, "Message");
  EXPECT_TRUE(Among(HonkXPSystem::alertHorn, Popup<Message>::instance->alertDesc->text));
  RunFor(9.9);
  EXPECT_EQ(Xp(), 1000);
  EXPECT_TRUE(honk->isListening);
  RunFor(0.2);
  EXPECT_FALSE(honk->isListening);
  // The loss varies, so a range is checked: 10 to 24 percent of 1000 is 100 to 240, which leaves
  // 760 to 900.
  EXPECT_GE(Xp(), 760);
  EXPECT_LE(Xp(), 900);
  Press();  // after the window: nothing
  RunFor(1);
  EXPECT_LE(Xp(), 900);
}

TEST_F(HonkChallenge, PressInTheWindowRewardsWithTwoQueuedBanners) {
  auto* honk = HonkXPSystem::Instance.get();
  honk->ShowHonkMessage(10);
  // If the request banner were still up, the reward text would wait in the queue and alertDesc
  // would show the request.
  RunFor(4);  // the request banner has gone
  Press();
  EXPECT_FALSE(honk->isListening);
  // The reward varies too, so it is taken from the change in balance and then looked for in the
  // banner text.
  int reward = Xp() - 1000;
  EXPECT_GE(reward, 400);
  EXPECT_LE(reward, 1009);
  Message* m = Popup<Message>::instance.get();
  ASSERT_TRUE(m);
  const std::string shown = m->alertDesc->text;
  // The banner is a stock message followed by the amount. For a reward of 450 the suffix is " +450
  // XP", 8 characters, and what remains after cutting it off must be in the messages list.
  const std::string suffix = " +" + std::to_string(reward) + " XP";
  ASSERT_GT(shown.size(), suffix.size());
  EXPECT_EQ(shown.substr(shown.size() - suffix.size()), suffix);
  EXPECT_TRUE(Among(HonkXPSystem::messages, shown.substr(0, shown.size() - suffix.size())));
  // The praise banner waits behind the reward banner that is on screen.
  ASSERT_EQ(m->messageQueue.size(), 1u);
  EXPECT_EQ(m->messageQueue.front().heading, "Message");
  EXPECT_TRUE(Among(HonkXPSystem::positiveAlert, m->messageQueue.front().desc));
  EXPECT_FLOAT_EQ(m->messageQueue.front().duration, 3);
  // The window is over: no deduction follows, and further presses add nothing.
  Press();
  // Together with the 4 seconds before the press this passes the 10 second mark, so a countdown
  // left running would show up as a loss.
  RunFor(8);
  EXPECT_EQ(Xp(), 1000 + reward);
}

TEST_F(HonkChallenge, PressWithoutAChallengeAddsNothing) {
  Press();
  RunFor(1);
  EXPECT_EQ(Xp(), 1000);
  // No banner object is even created, since nothing asked for one.
  EXPECT_FALSE(Popup<Message>::instance);
}

TEST_F(HonkChallenge, SecondSystemStaysButIsNotInstance) {
  auto* first = HonkXPSystem::Instance.get();
  auto* second = engine::GameObject::Create("Second")->AddComponent<HonkXPSystem>();
  EXPECT_EQ(HonkXPSystem::Instance.get(), first);
  EXPECT_NE(second, first);
}

TEST_F(HonkChallenge, TwoRequestsCarryAnEnDash) {
  // The positions are fixed, so reordering alertHorn means changing these two checks as well.
  EXPECT_EQ(HonkXPSystem::alertHorn[6], "Alert ahead \xE2\x80\x93 horn!");
  EXPECT_EQ(HonkXPSystem::alertHorn[7], "Crossing ahead \xE2\x80\x93 horn!");
}

// The challenge counts a horn only when it sounds: a button still without its pack's clips
// answers nothing, and the window stays open for a horn that plays.
TEST_F(HonkChallenge, SilentHornDoesNotAnswerTheChallenge) {
  auto* go = engine::GameObject::Create("HornA");
  auto source = [go](const char* n) {
    auto* s = engine::GameObject::Create(n, go->transform())->AddComponent<engine::AudioSource>();
    // Nothing may play by itself, so that a playing source later on proves the press started it.
    s->playOnAwake = false;
    return s;
  };
  auto* horn = go->AddComponent<HornController>();
  horn->sourceA = source("A");
  horn->sourceB = source("B");
  horn->sourceC = source("C");
  auto* honk = HonkXPSystem::Instance.get();
  honk->ShowHonkMessage(10);
  // With no clips set, neither the press nor the release raises the event, so the challenge hears
  // nothing.
  horn->OnPointerDown();
  horn->OnPointerUp();
  RunFor(1);
  EXPECT_TRUE(honk->isListening);
  EXPECT_EQ(Xp(), 1000);

  // The loop goes over the addresses of the three fields, so each slot receives a clip of its own.
  for (auto* clip : {&horn->startClip, &horn->loopClip, &horn->endClip})
    *clip = engine::AudioClip::Create("horn", 300, 1, 1000);
  horn->OnPointerDown();
  EXPECT_TRUE(horn->sourceA->isPlaying());
  EXPECT_FALSE(honk->isListening);
  // The reward arrives within the press itself, with no frame stepped: 1000 plus the smallest
  // reward of 400.
  EXPECT_GE(Xp(), 1400);
}
