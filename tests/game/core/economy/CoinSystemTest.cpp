/*
 * Checks the coin wallet: what it accepts, what it stores and what it tells its listeners. A
 * subscription made in SetUp records each change as old value, new value and direction, together
 * with the balance stored at that moment, which shows whether the event comes before or after the
 * store. The balance is also read back from the prefs file, since coins must be on disk as soon as
 * a call returns. Adding and spending raise the event first and store afterwards, while AllotCoin
 * does the reverse.
 */
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <optional>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Scene.h"
#include "game/core/economy/CoinSystem.h"

using namespace engine;
using kestovar::CurrencyManager::CoinSystem;

namespace {

using Change = std::tuple<int, int, bool>;

class CoinSystemTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    wallet_ = GameObject::Create("CoinSystem")->AddComponent<CoinSystem>();
    // The handler captures the fixture, so the subscription must not outlive it; TearDown drops it
    // for that reason.
    sub_ = CoinSystem::OnCoinValueChange.Subscribe([this](int o, int n, bool inc) {
      changes_.emplace_back(o, n, inc);
      // This is the value another listener would read during the event: the old balance if the
      // event comes first, the new one if the store does.
      storedDuringEvent_.push_back(PlayerPrefs::GetInt("coins", 0));
    });
  }
  void TearDown() override { sub_.Reset(); }

  // What a crash right now would leave: the "coins" entry of the prefs file on disk.
  std::optional<int> CoinsOnDisk() const {
    // Reads the file itself, because PlayerPrefs could answer with a value that has not been
    // written yet.
    std::ifstream in(dataDir() / "prefs.json");
    if (!in) return std::nullopt;
    // The last argument turns exceptions off: broken JSON gives a discarded value, which is no
    // object and so ends as nullopt.
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object() || !j.contains("coins")) return std::nullopt;
    return j["coins"].get<int>();
  }
  void SetBalance(int b) {
    PlayerPrefs::SetInt("coins", b);
    // Saved at once, so that after a refused change the file still holds the starting balance and
    // can be compared with it.
    PlayerPrefs::Save();
  }

  CoinSystem* wallet_ = nullptr;
  Subscription sub_;
  std::vector<Change> changes_;
  std::vector<int> storedDuringEvent_;
};

TEST_F(CoinSystemTest, DecreaseBalanceSpendsOnlyWhatThereIs) {
  struct Case { const char* name; int balance; int amount; bool ok; int left; };
  const Case cases[] = {
      {"exactly the balance", 500, 500, true, 0},
      {"part of it", 500, 120, true, 380},
      {"more than the balance", 500, 501, false, 500},
      {"from an empty wallet", 0, 1, false, 0},
      {"negative amount", 500, -50, false, 500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetBalance(c.balance);
    // The rows share one wallet and one recorder; without clearing, the changes of earlier rows
    // would be counted again.
    changes_.clear();
    storedDuringEvent_.clear();
    EXPECT_EQ(wallet_->DecreaseBalance(c.amount), c.ok);
    EXPECT_EQ(CoinSystem::Balance(), c.left);
    EXPECT_EQ(CoinsOnDisk(), c.left);
    if (c.ok) {
      // Guards the two index reads below, which would run past the end if no event had been
      // raised.
      ASSERT_EQ(changes_.size(), 1u);
      EXPECT_EQ(changes_[0], Change(c.balance, c.left, false));
      EXPECT_EQ(storedDuringEvent_[0], c.balance);  // raised before the store
    } else {
      EXPECT_TRUE(changes_.empty());
    }
  }
}

TEST_F(CoinSystemTest, AllotCoinSetsTheBalanceAndStoresBeforeRaising) {
  SetBalance(500);
  wallet_->AllotCoin(2000);
  EXPECT_EQ(CoinSystem::Balance(), 2000);
  EXPECT_EQ(CoinsOnDisk(), 2000);
  ASSERT_EQ(changes_.size(), 1u);
  // The old value is reported as 0, not 500: a balance that is set counts up from nothing on the
  // display.
  EXPECT_EQ(changes_[0], Change(0, 2000, true));
  EXPECT_EQ(storedDuringEvent_[0], 2000);

  wallet_->AllotCoin(-1);  // refused: never below zero
  EXPECT_EQ(CoinSystem::Balance(), 2000);
  // A refused amount raises no event either; the one change is still that of the first call.
  EXPECT_EQ(changes_.size(), 1u);
}

TEST_F(CoinSystemTest, AddMoneyRaisesBeforeStoringAndIsOnDiskAtOnce) {
  SetBalance(300);
  wallet_->AddMoney(150, false);
  ASSERT_EQ(changes_.size(), 1u);
  EXPECT_EQ(changes_[0], Change(300, 450, true));
  // Listeners that read the stored balance during this event still see 300; the new total has to
  // be taken from the event's second argument.
  EXPECT_EQ(storedDuringEvent_[0], 300);
  EXPECT_EQ(CoinSystem::Balance(), 450);
  EXPECT_EQ(CoinsOnDisk(), 450);  // a crash now keeps the earned coins
}

// Zero changes nothing but still raises the event. Near the top, INT_MAX - 5 + 100 would overflow
// an int, so the sum is held at INT_MAX instead of turning negative.
TEST_F(CoinSystemTest, AddMoneyEdgeAmounts) {
  struct Case { const char* name; int balance; int money; int expected; bool raised; };
  const Case cases[] = {
      {"zero", 10, 0, 10, true},
      {"past the 32-bit range stays at the maximum", INT_MAX - 5, 100, INT_MAX, true},
      {"negative is refused", 10, -20, 10, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetBalance(c.balance);
    changes_.clear();
    wallet_->AddMoney(c.money, false);
    EXPECT_EQ(CoinSystem::Balance(), c.expected);
    EXPECT_EQ(changes_.size(), c.raised ? 1u : 0u);
  }
}

TEST_F(CoinSystemTest, FetchCoinsAnnouncesWithoutChanging) {
  SetBalance(1234);
  wallet_->FetchCoins();
  ASSERT_EQ(changes_.size(), 1u);
  // Announced as a rise from 0, which is what makes a newly opened counter count up to the
  // balance.
  EXPECT_EQ(changes_[0], Change(0, 1234, true));
  EXPECT_EQ(CoinSystem::Balance(), 1234);
}

TEST_F(CoinSystemTest, EarnedCoinsSurviveARestart) {
  wallet_->AddMoney(700, false);
  wallet_->DecreaseBalance(200);
  wallet_->AddMoney(50, false);
  // Dropped before the restart, since it belongs to the run that is about to end. After
  // RestartEngine wallet_ must not be used either.
  sub_.Reset();
  RestartEngine();
  // 700 - 200 + 50 = 550, with no explicit save in the test: each call has stored its own result.
  EXPECT_EQ(CoinSystem::Balance(), 550);
  EXPECT_FALSE(CoinSystem::Instance);  // the old run's wallet is gone with its engine
}

TEST_F(CoinSystemTest, OneWalletKeptAcrossSceneLoads) {
  auto* second = GameObject::Create("CoinSystem (2)")->AddComponent<CoinSystem>();
  // The newcomer is destroyed while it is being added, and the first wallet stays registered.
  EXPECT_FALSE(second->IsAlive());
  EXPECT_EQ(CoinSystem::Instance.get(), wallet_);

  SceneManager::ClearBuildList();
  // An empty scene: it brings no wallet of its own, so the one found afterwards must have survived
  // the load.
  SceneManager::AddToBuild("Boot", [] {});
  SceneManager::LoadScene(0);
  Step();
  EXPECT_EQ(CoinSystem::Instance.get(), wallet_);
  EXPECT_TRUE(wallet_->IsAlive());
}

}  // namespace
