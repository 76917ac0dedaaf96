/*
 * Runs the wallet, the on-screen coin counter and the flying-coin burst together on simulated
 * frames. A change made on the wallet raises an event; the counter answers by counting its label
 * to the new balance, changing colour and, when coins are spent, playing a sound. The burst is
 * started from AddMoney and gives a sound as each coin lands. SetBalance writes the stored value
 * without an event, so it has to come before a counter's Start, which fetches the balance. The
 * times waited are sums of animation stages, in frames of 0.02 s.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/audio/AudioManager.h"
#include "game/core/economy/CoinSystem.h"
#include "game/core/economy/CoinsAnimation.h"
#include "game/core/economy/currencyUiManager.h"

using namespace engine;
using kestovar::CurrencyManager::CoinSystem;

namespace {

// The label rests in the primary colour and takes the credit or debit colour while it counts. The
// three differ, so a check can tell the stages apart.
const Color kPrimary{1, 1, 1, 1};
const Color kCredit{0, 1, 0, 1};
const Color kDebit{1, 0, 0, 1};

std::shared_ptr<AudioClip> Clip(const char* name) {
  auto c = AudioClip::Create(name, 500, 1, 1000);
  c->name = name;
  return c;
}

class CoinDisplayTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    // The wallet and the audio manager have to exist before a counter starts, because its Start
    // asks the wallet for the balance and spending plays through the audio manager.
    wallet_ = GameObject::Create("CoinSystem")->AddComponent<CoinSystem>();
    auto* audioGo = GameObject::Create("AudioManager");
    auto* sfx = audioGo->AddComponent<AudioSource>();
    sfx->playOnAwake = false;
    audio_ = audioGo->AddComponent<AudioManager>();
    audio_->sfx = sfx;
    audio_->coinDebit = Clip("debit");
    audio_->coinCredit = Clip("credit");
    canvas_ = GameObject::CreateWith<RectTransform>("Canvas");
    canvas_->AddComponent<Canvas>();
  }
  // Raises no event, so a counter that is already running does not notice the new balance.
  void SetBalance(int b) { PlayerPrefs::SetInt("coins", b); }
  // A screen's coin counter, enabled now; it counts the balance in at its Start.
  currencyUiManager* MakeDisplay() {
    auto* go = GameObject::CreateWith<RectTransform>("Coins", canvas_->transform());
    auto* label = go->AddComponent<Text>();
    // The count starts from zero, and this text is what remains visible if no change ever arrives.
    label->text = "0";
    label->color = kPrimary;
    auto* d = go->AddComponent<currencyUiManager>();
    d->coinTxt = label;
    d->primary = kPrimary;
    d->credit = kCredit;
    d->debit = kDebit;
    return d;
  }
  const std::string& Label(currencyUiManager* d) { return d->coinTxt->text; }

  CoinSystem* wallet_ = nullptr;
  AudioManager* audio_ = nullptr;
  GameObject* canvas_ = nullptr;
};

TEST_F(CoinDisplayTest, NewDisplayCountsUpFromZeroIn2Point9Seconds) {
  SetBalance(5000);
  auto* d = MakeDisplay();
  Step();  // Start: FetchCoins
  EXPECT_FALSE(audio_->sfx->isPlaying());  // only spending sounds
  RunFor(0.9);
  EXPECT_EQ(d->coinTxt->color, kCredit);
  // 0.9 + 1.98 is 2.88 s, one frame short of the end. The label must not have arrived yet, and the
  // single Step after it completes the 2.9 s.
  RunFor(1.98);  // 2.88 s into the count
  EXPECT_NE(Label(d), "5,000");
  Step();
  EXPECT_EQ(Label(d), "5,000");
  RunFor(0.9);
  EXPECT_EQ(d->coinTxt->color, kPrimary);
}

TEST_F(CoinDisplayTest, SpendingPlaysTheDebitSoundAndCountsDownInOneSecond) {
  SetBalance(5000);
  auto* d = MakeDisplay();
  Step();
  // 2.9 s of counting and 0.9 s for the colour to return, so the spending below starts from a
  // counter at rest.
  RunFor(3.8);
  ASSERT_EQ(Label(d), "5,000");
  ASSERT_TRUE(wallet_->DecreaseBalance(1250));
  // Checked before another frame runs: the sound starts inside DecreaseBalance, through the event.
  EXPECT_EQ(audio_->sfx->clip, audio_->coinDebit);
  EXPECT_TRUE(audio_->sfx->isPlaying());
  RunFor(0.9);
  EXPECT_EQ(d->coinTxt->color, kDebit);
  RunFor(0.1);
  EXPECT_EQ(Label(d), "3,750");
  RunFor(0.9);
  EXPECT_EQ(d->coinTxt->color, kPrimary);
}

TEST_F(CoinDisplayTest, OverlappingChangesEndOnTheTrueBalance) {
  SetBalance(5000);
  auto* d = MakeDisplay();
  Step();  // 0 -> 5000 over 2.9 s
  RunFor(1.0);
  ASSERT_TRUE(wallet_->DecreaseBalance(1000));  // a purchase while the first count runs
  // The first count had 1.9 s left at the purchase. If it were not replaced, it would write 5,000
  // over the right value during this wait.
  RunFor(3.0);  // past where the first count would have ended on 5,000
  EXPECT_EQ(Label(d), "4,000");

  // Three changes within 0.7 s, each cutting into the count before it: 4000 + 300 + 200 - 100 =
  // 4400.
  wallet_->AddMoney(300, false);
  RunFor(0.5);
  wallet_->AddMoney(200, false);
  RunFor(0.2);
  ASSERT_TRUE(wallet_->DecreaseBalance(100));
  RunFor(4.0);
  EXPECT_EQ(Label(d), "4,400");
  EXPECT_EQ(CoinSystem::Balance(), 4400);
  RunFor(1.0);
  EXPECT_EQ(d->coinTxt->color, kPrimary);
}

TEST_F(CoinDisplayTest, DisabledDisplayIgnoresChangesUntilItsNextStart) {
  auto* d = MakeDisplay();
  Step();
  d->SetEnabled(false);
  wallet_->AddMoney(900, false);
  RunFor(3.0);
  // The wallet did take the 900, but the disabled counter heard nothing and keeps its old text.
  EXPECT_EQ(Label(d), "0");
  auto* other = MakeDisplay();  // the next screen's counter shows the stored balance
  Step();
  RunFor(2.9);
  EXPECT_EQ(Label(other), "900");
}

// Adds a burst of three coins to the fixture above. CoinsAnimation keeps a static flag that
// outlives the engine of a single test, so it is reset both before and after.
class CoinBurstTest : public CoinDisplayTest {
 protected:
  void SetUp() override {
    CoinDisplayTest::SetUp();
    // Must be cleared before the Step below, or Start would take the positions as already stored
    // and leave coinPos empty.
    CoinsAnimation::hasCoinsPos = false;
    auto* go = GameObject::Create("CoinBurst");
    targetGo_ = GameObject::Create("Counter");
    targetGo_->transform()->SetPosition({100, 50, 0});
    burst_ = go->AddComponent<CoinsAnimation>();
    for (int i = 0; i < 3; ++i) {
      auto* coin = GameObject::Create("Coin", go->transform());
      // The coins stand at x = 0, -10 and -20, so a position stored under the wrong index shows.
      coin->transform()->SetPosition({static_cast<float>(-10 * i), 0, 0});
      burst_->coins.push_back(coin->transform());
    }
    burst_->target = targetGo_->transform();
    Step();  // Start stores the start positions
  }
  void TearDown() override { CoinsAnimation::hasCoinsPos = false; }
  CoinsAnimation* burst_ = nullptr;
  GameObject* targetGo_ = nullptr;
};

TEST_F(CoinBurstTest, CoinsGrowAndFlyOneAfterAnotherWithASoundEach) {
  ASSERT_EQ(burst_->coinPos.size(), 3u);
  EXPECT_EQ(burst_->coinPos[2], (Vector3{-20, 0, 0}));
  wallet_->AddMoney(100, true);
  EXPECT_EQ(CoinSystem::Balance(), 100);
  // Right after the call the coins are already active but have no size; they grow in the frames
  // that follow.
  for (auto& c : burst_->coins) {
    EXPECT_TRUE(c->gameObject()->activeSelf());
    EXPECT_EQ(c->localScale(), Vector3::zero());
  }
  EXPECT_FALSE(burst_->isAnimPlaying);

  // Coin i waits 0.6 + 0.2·i s, then flies for 0.9 s.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Arrivals are due at 1.5, 1.7 and 1.9 s. A coin is switched off when it lands, which is what
    // RunUntil waits for.
    double arrive = 0.6 + 0.2 * i + 0.9;
    RunUntil([&] { return !burst_->coins[static_cast<size_t>(i)]->gameObject()->activeSelf(); }, 3.0);
    // The 0.02 taken off is the frame that SetUp ran before the burst began. The tolerance of 0.03
    // leaves room for landing one frame late.
    EXPECT_NEAR(Time::Elapsed() - 0.02, arrive, 0.03);
    EXPECT_EQ(audio_->sfx->clip, audio_->coinCredit);
    // Coins land 0.2 s apart while the clip lasts 0.5 s, so this low time also shows that the
    // sound is cut and started afresh for each coin.
    EXPECT_NEAR(audio_->sfx->time(), 0.02f, 1e-4);  // started in this frame
    EXPECT_EQ(burst_->coins[static_cast<size_t>(i)]->position(), (Vector3{100, 50, 0}));
  }
}

TEST_F(CoinBurstTest, OneBurstPerSceneAndStartPositionsStoredOncePerRun) {
  auto* second = GameObject::Create("CoinBurst (2)")->AddComponent<CoinsAnimation>();
  // The second burst is already dead when AddComponent returns, without a frame in between.
  EXPECT_FALSE(second->IsAlive());
  EXPECT_EQ(CoinsAnimation::instance.get(), burst_);

  Destroy(burst_->gameObject());
  // The old burst has to be gone before the next one is made, or the next would be refused as a
  // duplicate.
  Step();
  auto* go = GameObject::Create("CoinBurst (next scene)");
  auto* next = go->AddComponent<CoinsAnimation>();
  auto* coin = GameObject::Create("Coin", go->transform());
  coin->transform()->SetPosition({7, 7, 7});
  next->coins.push_back(coin->transform());
  next->coinPos.push_back({1, 2, 3});  // from its scene
  Step();
  EXPECT_TRUE(CoinsAnimation::hasCoinsPos);
  // The flag is still set from the first burst, so Start leaves the given (1, 2, 3) alone instead
  // of storing the coin's actual (7, 7, 7).
  EXPECT_EQ(next->coinPos[0], (Vector3{1, 2, 3}));  // not stored again
}

// The burst is decoration: when it is asked for but absent, the money is still credited and a
// warning is logged.
TEST_F(CoinBurstTest, AddMoneyWithoutABurstStillCredits) {
  Destroy(burst_->gameObject());
  Step();
  wallet_->AddMoney(40, true);
  EXPECT_EQ(CoinSystem::Balance(), 40);
  EXPECT_TRUE(log_->Contains(LogLevel::Warning, "No coin animation"));
}

}  // namespace
