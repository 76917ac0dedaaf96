/*
 * Runs the locomotive and coach selection services against a wallet and stored preferences, and
 * checks the events raised, the unlock flags and what reached the disk. Entries are shared
 * pointers held by both test and service, so a test reads the result of Initialize from its own
 * entry. A coin purchase either stores the unlock under the entry's id together with the debit, or
 * raises the failure event and stores nothing. The balance is itself the "coins" preference, which
 * lets one file show both halves of a purchase.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "game/core/economy/CoinSystem.h"
#include "game/services/selection/CoachUiService.h"
#include "game/services/selection/LocomotiveUiService.h"

using engine::GameObject;
using engine::PlayerPrefs;
using kestovar::CurrencyManager::CoinSystem;

namespace {

// The id doubles as the preferences key in decimal text: an entry with id 1003 is bought when the
// key "1003" exists. The unlock flag keeps its default here, so a later change comes from the
// service or the test.
LocomotiveUiModelPtr Loco(LocomotiveNames name, int id, int amount, bool free = false) {
  auto e = std::make_shared<LocomotiveUiModel>();
  e->locomotiveName = name;
  e->locomotiveType = LocomotiveType::Wap7;
  e->id = id;
  e->amount = amount;
  e->isFree = free;
  return e;
}

CoachUiModelPtr Coach(CoachNames name, int id, int amount, bool free = false) {
  auto e = std::make_shared<CoachUiModel>();
  e->coachName = name;
  e->id = id;
  e->amount = amount;
  e->isFree = free;
  return e;
}

// Records every event of a locomotive service, in order, as "Event:NAME".
struct LocoEvents {
  std::vector<std::string> seen;
  // The handlers capture this, so a recorder must stay where it was built; a copy or a moved one
  // would leave them writing to the old object.
  std::vector<engine::Subscription> subs;

  explicit LocoEvents(LocomotiveUiService& s) {
    // Takes the label and returns the handler for it, so "Selected" with a WAP_P7 entry records
    // "Selected:WAP_P7". The label is captured as a bare pointer, which holds because the callers
    // pass string literals.
    auto entry = [this](const char* what) {
      return [this, what](const LocomotiveUiModelPtr& e) { seen.push_back(std::string(what) + ":" + ToString(e->locomotiveName)); };
    };
    subs.push_back(s.OnSelectionPannelOpen().Subscribe(entry("PanelOpen")));
    subs.push_back(s.OnLocomotiveSelected().Subscribe(entry("Selected")));
    subs.push_back(s.OnLocomotivePurchase().Subscribe(entry("Purchase")));
    subs.push_back(s.OnLocomotivePurchaseFail().Subscribe(entry("PurchaseFail")));
    subs.push_back(s.OnLocomotiveUnlockViaAd().Subscribe(entry("UnlockViaAd")));
    subs.push_back(s.OnLocomotiveUnlockViaAdFailed().Subscribe(entry("UnlockViaAdFailed")));
    // Joins the names with commas inside brackets, as in "Updated[WAP_P7,WAP5_FORTUNE]"; the
    // brackets keep the list event apart from the single "Updated:NAME".
    subs.push_back(s.LocomotivesUpdated().Subscribe([this](const std::vector<LocomotiveNames>& names) {
      std::string list;
      for (auto n : names) list += (list.empty() ? "" : ",") + ToString(n);
      seen.push_back("Updated[" + list + "]");
    }));
    subs.push_back(s.LocomotiveUpdated().Subscribe([this](LocomotiveNames n) { seen.push_back("Updated:" + ToString(n)); }));
  }
};

class SelectionServiceTest : public testing_support::EngineTest {
 protected:
  // Purchases need a wallet, so one is in place before each test body; the test for its absence
  // destroys this one.
  void SetUp() override { GameObject::Create("CoinSystem")->AddComponent<CoinSystem>(); }

  // Saves at once so that disk and memory agree before a purchase. A refused purchase can then be
  // checked on disk too, for example 1499 still there.
  void SetBalance(int coins) {
    PlayerPrefs::SetInt("coins", coins);
    PlayerPrefs::Save();
  }

  // What a crash right now would leave of `key`: its value in the prefs file on disk.
  std::optional<int> OnDisk(const std::string& key) const {
    std::ifstream in(dataDir() / "prefs.json");
    if (!in) return std::nullopt;
    // With exceptions turned off, a parse error yields a discarded value, which is not an object,
    // so a damaged file reads as an absent key.
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() != key) continue;
      const auto& v = it.value();
      if (v.is_number_integer()) return v.get<int>();
      // Two layouts are accepted: a bare number, as in {"coins": 500}, and one wrapped in an
      // object, as in {"coins": {"value": 500}}.
      if (v.is_object() && v.contains("value") && v["value"].is_number_integer()) return v["value"].get<int>();
      // The key exists but holds no integer. Returning 0 and not nullopt keeps has_value() a true
      // answer to whether the key is stored.
      return 0;
    }
    return std::nullopt;
  }
};

TEST_F(SelectionServiceTest, InitializeUnlocksFreeAndStoredEntriesAndListsThem) {
  PlayerPrefs::SetInt("1003", 1);
  PlayerPrefs::SetInt("1004", 0);  // only the key's presence counts
  auto free = Loco(LocomotiveNames::WAP_P7, 1002, 0, true);
  auto bought = Loco(LocomotiveNames::WAP5_FORTUNE, 1003, 500);
  auto boughtZero = Loco(LocomotiveNames::WAP7_VELTOR, 1004, 500);
  auto locked = Loco(LocomotiveNames::WAP7_KORDAN, 1005, 500);
  auto adUnlocked = Loco(LocomotiveNames::WAP7_FORTUNE, 1006, 500);
  adUnlocked->isUnlocked = true;  // by an ad, earlier in the run

  LocomotiveUiService service;
  // Subscribes before Initialize, because the list event is raised inside that call.
  LocoEvents events(service);
  service.Initialize({free, bought, boughtZero, locked, adUnlocked});

  // Names come in catalogue order. The entry unlocked by an ad is left out of the list although it
  // keeps its flag.
  EXPECT_EQ(events.seen, (std::vector<std::string>{"Updated[WAP_P7,WAP5_FORTUNE,WAP7_VELTOR]"}));
  EXPECT_TRUE(free->isUnlocked);
  EXPECT_TRUE(bought->isUnlocked);
  EXPECT_TRUE(boughtZero->isUnlocked);
  EXPECT_FALSE(locked->isUnlocked);
  EXPECT_TRUE(adUnlocked->isUnlocked) << "an ad unlock holds for the rest of the run";
  EXPECT_EQ(service.GetModelByLocoName(LocomotiveNames::WAP7_KORDAN), locked);
  EXPECT_EQ(service.GetModelByLocoName(LocomotiveNames::WAM4), nullptr);
}

TEST_F(SelectionServiceTest, InitializeWithNothingToListRaisesNothing) {
  LocomotiveUiService service;
  LocoEvents events(service);
  service.Initialize({});
  EXPECT_TRUE(events.seen.empty());
  EXPECT_EQ(service.GetModelByLocoName(LocomotiveNames::WAP_P7), nullptr);
  EXPECT_FALSE(log_->Contains("Model Is Null"));

  // A catalogue with nothing available raises no event either, but unlike the empty one above it
  // is logged.
  service.Initialize({Loco(LocomotiveNames::WAP5, 1014, 100)});
  EXPECT_TRUE(events.seen.empty());
  EXPECT_TRUE(log_->Contains("Model Is Null"));
}

TEST_F(SelectionServiceTest, SelectChoosesAvailableEntriesAndOffersTheUnlockForLockedOnes) {
  auto free = Loco(LocomotiveNames::WAP_P7, 1002, 0, true);
  auto locked = Loco(LocomotiveNames::WAP7_KORDAN, 1005, 500);
  LocomotiveUiService service;
  service.Initialize({free, locked});
  // Subscribes after Initialize, so the list event is not recorded and the expectation below holds
  // selection events alone.
  LocoEvents events(service);
  // Starts as a non-null entry, so finding null later proves that the listener ran and saw an
  // empty selection.
  LocomotiveUiModelPtr selectedDuringEvent = locked;
  auto sub = service.OnLocomotiveSelected().Subscribe(
      [&](const LocomotiveUiModelPtr&) { selectedDuringEvent = service.SelectedLocomotive(); });

  service.SelectLocomotive(free);
  EXPECT_EQ(service.SelectedLocomotive(), free);
  EXPECT_EQ(selectedDuringEvent, nullptr) << "announced before it becomes the selection";

  service.SelectLocomotive(locked);
  EXPECT_EQ(events.seen, (std::vector<std::string>{"Selected:WAP_P7", "PanelOpen:WAP7_KORDAN"}));
  EXPECT_EQ(service.SelectedLocomotive(), free) << "a locked tap keeps the selection";

  service.SetSelectedLocomotive(locked);  // the default and fixed trains bypass the lock
  EXPECT_EQ(service.SelectedLocomotive(), locked);
}

TEST_F(SelectionServiceTest, CoinPurchaseSpendsOnlyWhatThereIsAndStoresTheUnlockWithTheDebit) {
  struct Case {
    const char* name;
    int balance;
    int price;
    bool storedBefore;  // the id was bought before (another entry of the same id)
    bool bought;
    int left;
  };
  // The price check is inclusive: 1500 of 1500 leaves 0, while 1499 is one coin short and stays
  // untouched. An id already stored costs nothing, so 2000 stays 2000, yet the purchase event is
  // still raised.
  const Case cases[] = {
      {"enough coins", 2000, 1500, false, true, 500},
      {"exactly enough", 1500, 1500, false, true, 0},
      {"too few", 1499, 1500, false, false, 1499},
      {"already bought under its id", 2000, 1500, true, true, 2000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one preferences store; a key left by an earlier case would turn the next
    // into a free purchase.
    PlayerPrefs::DeleteKey("1008");
    if (c.storedBefore) PlayerPrefs::SetInt("1008", 1);
    SetBalance(c.balance);
    auto entry = Loco(LocomotiveNames::WAP7_500D, 1008, c.price);
    LocomotiveUiService service;
    service.Initialize({Loco(LocomotiveNames::WAP_P7, 1002, 0, true), entry});
    LocoEvents events(service);
    // Initialize sets the flag when the key is stored, as in the last case. Clearing it gives each
    // case the same start and lets the final check show that the purchase leaves the flag alone.
    entry->isUnlocked = false;  // as a player who never bought it sees it

    service.PurchaseViaCoins(entry);

    EXPECT_EQ(CoinSystem::Balance(), c.left);
    EXPECT_EQ(OnDisk("coins"), c.left);
    if (c.bought) {
      EXPECT_EQ(events.seen, (std::vector<std::string>{"Purchase:WAP7_500D", "Updated:WAP7_500D"}));
      EXPECT_TRUE(OnDisk("1008").has_value()) << "the unlock is on disk with the debit";
    } else {
      EXPECT_EQ(events.seen, (std::vector<std::string>{"PurchaseFail:WAP7_500D"}));
      // Checked in memory and on disk, since an unsaved key could still be written by a later
      // save.
      EXPECT_FALSE(PlayerPrefs::HasKey("1008"));
      EXPECT_FALSE(OnDisk("1008").has_value());
    }
    EXPECT_FALSE(entry->isUnlocked) << "the purchase listener marks the entry, not the service";
  }
}

TEST_F(SelectionServiceTest, CoinPurchaseIsStoredBeforeTheWalletAnnouncesTheDebit) {
  // A listener of the wallet that saves (or a crash right after the wallet's own save) must
  // never find the coins gone and the unlock missing.
  SetBalance(3000);
  bool unlockSetAtDebit = false;
  auto sub = CoinSystem::OnCoinValueChange.Subscribe(
      [&](int, int, bool increase) { if (!increase) unlockSetAtDebit = PlayerPrefs::HasKey("2015"); });
  auto entry = Coach(CoachNames::BCACBMB, 2015, 1000);
  CoachUiService service;
  service.Initialize({entry});
  service.PurchaseViaCoins(entry);
  EXPECT_TRUE(unlockSetAtDebit);
  EXPECT_EQ(OnDisk("coins"), 2000);
  EXPECT_EQ(OnDisk("2015"), 1);
}

TEST_F(SelectionServiceTest, CoinPurchaseWithoutAWalletFailsAndStoresNothing) {
  // Takes away the wallet added by SetUp, so the purchase has nothing to charge.
  engine::Destroy(CoinSystem::Instance.get()->gameObject());
  auto entry = Loco(LocomotiveNames::WAG9, 1011, 100);
  LocomotiveUiService service;
  service.Initialize({entry});
  LocoEvents events(service);
  service.PurchaseViaCoins(entry);
  EXPECT_EQ(events.seen, (std::vector<std::string>{"PurchaseFail:WAG9"}));
  EXPECT_FALSE(PlayerPrefs::HasKey("1011"));
}

TEST_F(SelectionServiceTest, BoughtUnlockLastsAcrossARestartAndUnlocksAnEntryOfTheSameId) {
  SetBalance(1000);
  auto loco = Loco(LocomotiveNames::WAP7_MISTAL, 3000, 800);
  LocomotiveUiService locos;
  locos.Initialize({loco});
  locos.PurchaseViaCoins(loco);

  RestartEngine();
  // New entries are needed because the old ones may carry flags in memory; these can be unlocked
  // by the stored key alone.
  auto freshLoco = Loco(LocomotiveNames::WAP7_MISTAL, 3000, 800);
  auto sameIdCoach = Coach(CoachNames::TEJAS, 3000, 900);
  LocomotiveUiService nextLocos;
  CoachUiService nextCoaches;
  nextLocos.Initialize({freshLoco});
  nextCoaches.Initialize({sameIdCoach});
  EXPECT_TRUE(freshLoco->isUnlocked);
  EXPECT_TRUE(sameIdCoach->isUnlocked);
  // 1000 less 800 leaves 200, below the coach's price of 900. The coach was not bought: it shares
  // the id 3000 and so the key.
  EXPECT_EQ(CoinSystem::Balance(), 200);
}

TEST_F(SelectionServiceTest, HasAssetBundelFollowsTheSelectedEntry) {
  CoachUiService service;
  // Nothing is selected yet, and the answer must be false without reading through a null
  // selection.
  EXPECT_FALSE(service.HasAssetBundel());
  auto withBundle = Coach(CoachNames::TEJAS, 2006, 0, true);
  // An empty model is enough, since the check is whether the selected entry has one at all.
  withBundle->assetBundleModel = std::make_shared<AssetBundleModel>();
  auto builtIn = Coach(CoachNames::ICF_BLUE, 2001, 0, true);
  service.Initialize({withBundle, builtIn});
  service.SelectCoach(withBundle);
  EXPECT_TRUE(service.HasAssetBundel());
  service.SelectCoach(builtIn);
  EXPECT_FALSE(service.HasAssetBundel());
}

}  // namespace
