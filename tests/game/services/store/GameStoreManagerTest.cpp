/*
 * Covers the manager that holds the lists of owned and applied store packs, together with the
 * functions that apply a pack. The lists are kept as JSON in .dat files: the manager reads them
 * when it starts, and a successful apply saves the changed list and hands it to the manager. Tests
 * therefore compare the file with the manager's copy. The rule under test is one applied pack per
 * locomotive type, coach type or route, and an apply that fails must leave both copies as they
 * were.
 */
#include <gtest/gtest.h>

#include "StoreFixture.h"
#include "game/core/files/StoreAPI.h"
#include "game/services/store/GameStoreManager.h"
#include "game/services/store/StoreApplyAPI.h"

using namespace engine;
using namespace store_test;
using kestovarstudio::GameStoreModel::Store;
namespace coach = kestovarstudio::Trains::Coach;

namespace {

class GameStoreManagerTest : public testing_support::EngineTest {
 protected:
  // The boot scene's manager, started.
  GameStoreManager* StartManager() {
    auto* go = GameObject::Create("GameStoreManager");
    auto* m = go->AddComponent<GameStoreManager>();
    // Assigned before the first step, because icon loading begins there and falls back on this
    // texture.
    m->defaultTexture = std::make_shared<Texture2D>(1, 1);
    // One step lets the manager start and read its lists, so a test that wants stored lists writes
    // them before calling StartManager.
    Step();
    return m;
  }
  // Code that loads a list gives the bare name, and the file on disk carries the .dat ending.
  void WriteList(const std::string& name, const std::string& json) { WriteFile(dataDir() / (name + ".dat"), json); }
  std::string ListText(const std::string& name) { return ReadFile(dataDir() / (name + ".dat")); }
  // The title alone is enough for the availability checks, which compare it with the bundle name
  // of a record.
  static Store Item(const std::string& title) {
    Store s;
    s.title = title;
    return s;
  }
};

TEST_F(GameStoreManagerTest, FirstRunHasNothingOwnedOrApplied) {
  GameStoreManager* m = StartManager();
  EXPECT_TRUE(m->locomotiveModel.empty() && m->coachModel.empty() && m->stationAnnouncement.empty() &&
              m->horns.empty() && m->coach.empty());
  // A query with no match still calls back, with an empty optional, as well as returning false;
  // hence three calls for three queries.
  int calls = 0;
  EXPECT_FALSE(m->GetActiveHorn(LocomotiveType::Wap7, [&](std::optional<HornSfxModel> h) {
    ++calls;
    EXPECT_FALSE(h);
  }));
  EXPECT_FALSE(m->GetActiveStationAnnouncement("Mumbai", [&](std::optional<TrainSfxModel>) { ++calls; }));
  EXPECT_FALSE(m->GetActiveTrackSound(coach::CoachType::ICF, [&](std::optional<CoachSfxModel>) { ++calls; }));
  EXPECT_EQ(calls, 3);
}

TEST_F(GameStoreManagerTest, LoadsTheListsAndAnswersWhatIsApplied) {
  // Type 0 is Wap7. "Old" stands first but is not applied, so the query for Wap7 has to go past it
  // and answer "New".
  WriteList("HF20260717QPLRXHF", R"([{"bundleName":"Old","locomotiveType":0,"isApply":false},
                                     {"bundleName":"New","locomotiveType":0,"isApply":true},
                                     {"bundleName":"Other","locomotiveType":2,"isApply":true}])");
  WriteList("ST250829ANMODL", R"([{"bundleName":"MumbaiPack","routeName":"Mumbai","isApply":true}])");
  // Text that does not parse gives an empty list, and the other lists still load.
  WriteList("CF20260717QPLRXCF", "{broken");
  GameStoreManager* m = StartManager();
  ASSERT_EQ(m->horns.size(), 3u);
  EXPECT_TRUE(m->coach.empty());
  std::optional<HornSfxModel> horn;
  EXPECT_TRUE(m->GetActiveHorn(LocomotiveType::Wap7, [&](std::optional<HornSfxModel> h) { horn = h; }));
  ASSERT_TRUE(horn);
  EXPECT_EQ(horn->bundleName, "New");
  EXPECT_TRUE(m->GetActiveStationAnnouncement("Mumbai", {}));
  // Route names compare exactly.
  EXPECT_FALSE(m->GetActiveStationAnnouncement("mumbai", {}));
  // By name: the first record of the pack, applied or not.
  std::optional<HornSfxModel> byName;
  EXPECT_TRUE(m->GetActiveHorn("Old", byName));
  EXPECT_FALSE(byName->isApply);
  // The optional still holds "Old" from the lookup above, so finding it empty shows that a miss
  // clears the output.
  EXPECT_FALSE(m->GetActiveHorn("Nope", byName));
  EXPECT_FALSE(byName);
}

TEST_F(GameStoreManagerTest, IconsComeFromThumbnailsOnePerFrame) {
  WriteList("L250826DMODL", R"([{"liveryName":"Good","trainIndex":1,"icon":null},
                                {"liveryName":"Broken","trainIndex":2,"icon":null},
                                {"liveryName":"Absent","trainIndex":3,"icon":null},
                                {"liveryName":"../Good","trainIndex":4,"icon":null}])");
  WriteFile(GameStore::ThumbnailFolderPath() / "Good.png", Png(6));
  WriteFile(GameStore::ThumbnailFolderPath() / "Broken.png", std::string("garbage"));
  // A readable picture of width 9, placed where "../Good" would lead from a thumbnail folder
  // directly below the store folder. The fourth icon staying null shows that such a name is not
  // followed.
  WriteFile(GameStore::KestovarStoreFolderPath() / "Good.png", Png(9));
  GameStoreManager* m = StartManager();
  ASSERT_EQ(m->locomotiveModel.size(), 4u);
  // A long list must not stall the start-up frames: the second icon waits for the next frame.
  EXPECT_NE(m->locomotiveModel[0].icon, nullptr);
  EXPECT_EQ(m->locomotiveModel[1].icon, nullptr);
  // Enough frames for the remaining icons at one per frame.
  Step(5);
  ASSERT_NE(m->locomotiveModel[0].icon, nullptr);
  EXPECT_EQ(m->locomotiveModel[0].icon->width(), 6);
  // A picture that does not decode gets the default texture, while an absent file or a refused
  // name leaves the icon null.
  EXPECT_EQ(m->locomotiveModel[1].icon, m->defaultTexture);
  EXPECT_EQ(m->locomotiveModel[2].icon, nullptr);
  EXPECT_EQ(m->locomotiveModel[3].icon, nullptr);
}

TEST_F(GameStoreManagerTest, SecondCopyDestroysItselfAndKeepsTheFirst) {
  GameStoreManager* first = StartManager();
  auto* second = GameObject::Create("GameStoreManager")->AddComponent<GameStoreManager>();
  // Taken before the step, because a Ref turns false when its object is destroyed, whereas the raw
  // pointer would dangle.
  Ref<GameStoreManager> secondRef(second);
  Step();
  EXPECT_EQ(GameStoreManager::Instance.get(), first);
  EXPECT_FALSE(secondRef);
}

TEST_F(GameStoreManagerTest, LiveryDownloadedTwiceIsListedOnce) {
  GameStoreManager* m = StartManager();
  EXPECT_TRUE(m->AddLocomotiveLivery(LiveryModel("Red", 1)));
  LiveryModel again("Red", 1);
  // The icon sets the second copy apart from the first, so the check below can tell that the
  // record took over the new data and was not just skipped.
  again.icon = std::make_shared<Texture2D>(4, 4);
  EXPECT_TRUE(m->AddLocomotiveLivery(again));
  ASSERT_EQ(m->locomotiveModel.size(), 1u);
  EXPECT_EQ(m->locomotiveModel[0].icon, again.icon);
  EXPECT_EQ(StoreAPI::LoadData<LiveryModel>("L250826DMODL").size(), 1u);
  // A name with a path in it is refused, and nothing is added to the list.
  EXPECT_FALSE(m->AddCoachLivery(LiveryModel("../x", 0)));
  EXPECT_TRUE(m->coachModel.empty());
}

// --- applying ---

struct Applied {
  std::string bundle;
  int type;
};
std::vector<Applied> AppliedHorns(const std::vector<HornSfxModel>& list) {
  std::vector<Applied> out;
  for (const auto& r : list)
    if (r.isApply) out.push_back({r.bundleName, static_cast<int>(r.locomotiveType)});
  return out;
}

TEST_F(GameStoreManagerTest, HornApplyKeepsOneAppliedPerLocomotiveType) {
  GameStoreManager* m = StartManager();
  // The trailing underscore keeps the fixture's Step() from being hidden inside this test.
  struct Step_ {
    const char* what;
    LocomotiveType type;
    const char* bundle;
    std::size_t records;             // in the file afterwards
    std::vector<std::string> wap7;   // applied Wap7 horns afterwards
    bool wdgHasOne;                  // the Wdg type still has its applied horn
  };
  // A record belongs to a bundle and a type together. B saved for Wdg does not serve Wap7, so the
  // third step adds a third record; the last two find theirs and the count stays at 3.
  const Step_ steps[] = {
      {"A for Wap7 (new record)", LocomotiveType::Wap7, "A", 1, {"A"}, false},
      {"B for Wdg", LocomotiveType::Wdg, "B", 2, {"A"}, true},
      {"B for Wap7: A cleared, B appended", LocomotiveType::Wap7, "B", 3, {"B"}, true},
      {"B for Wap7 again", LocomotiveType::Wap7, "B", 3, {"B"}, true},
      {"A for Wap7 again: its record reused", LocomotiveType::Wap7, "A", 3, {"A"}, true},
  };
  // The steps build on each other with no reset in between, so their order matters.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    int completed = 0;
    EXPECT_TRUE(StoreApplyAPI::ApplyHornSfx(s.type, s.bundle, [&] { ++completed; }));
    EXPECT_EQ(completed, 1);
    // Read back from disk each time, so the expectations hold for what was saved and not just for
    // the copy in memory.
    const auto file = StoreAPI::LoadData<HornSfxModel>("HF20260717QPLRXHF");
    EXPECT_EQ(file.size(), s.records);
    std::vector<std::string> wap7;
    bool wdg = false;
    for (const auto& a : AppliedHorns(file)) {
      if (a.type == 0) wap7.push_back(a.bundle);
      if (a.type == 2) wdg = true;
    }
    EXPECT_EQ(wap7, s.wap7);
    EXPECT_EQ(wdg, s.wdgHasOne);
    // The manager's list is the file's.
    EXPECT_EQ(m->horns.size(), file.size());
    EXPECT_EQ(AppliedHorns(m->horns).size(), AppliedHorns(file).size());
  }
  EXPECT_TRUE(StoreApplyAPI::HasHornAvailableAndApplyed(m->horns, Item("A"), LocomotiveType::Wap7));
  EXPECT_FALSE(StoreApplyAPI::HasHornAvailableAndApplyed(m->horns, Item("A"), LocomotiveType::Wdg));
  // B is still applied for Wdg, but its Wap7 record is not, and the type given decides which
  // record counts.
  EXPECT_TRUE(StoreApplyAPI::HasHornAvailableButNotApplyed(m->horns, Item("B"), LocomotiveType::Wap7));
}

TEST_F(GameStoreManagerTest, TrackSoundApplyKeepsOneAppliedPerCoachType) {
  GameStoreManager* m = StartManager();
  EXPECT_TRUE(StoreApplyAPI::ApplyCoachSfx(coach::CoachType::LHB, "Clack", {}));
  EXPECT_TRUE(StoreApplyAPI::ApplyCoachSfx(coach::CoachType::ICF, "Clack", {}));
  EXPECT_TRUE(StoreApplyAPI::ApplyCoachSfx(coach::CoachType::LHB, "Rumble", {}));
  // "Clack" has a record for LHB and another for ICF, and "Rumble" adds the third. Applying it
  // clears the flag on the LHB record alone.
  ASSERT_EQ(m->coach.size(), 3u);
  std::optional<CoachSfxModel> lhb, icf;
  m->GetActiveTrackSound(coach::CoachType::LHB, [&](std::optional<CoachSfxModel> r) { lhb = r; });
  m->GetActiveTrackSound(coach::CoachType::ICF, [&](std::optional<CoachSfxModel> r) { icf = r; });
  EXPECT_EQ(lhb->bundleName, "Rumble");
  EXPECT_EQ(icf->bundleName, "Clack");
  EXPECT_TRUE(StoreApplyAPI::HasCoachAvailableAndApplyed(m->coach, Item("Clack"), coach::CoachType::ICF));
  EXPECT_FALSE(StoreApplyAPI::HasCoachAvailableAndApplyed(m->coach, Item("Clack"), coach::CoachType::LHB));
}

TEST_F(GameStoreManagerTest, HornWriteFailureChangesNothingAndSaysSo) {
  GameStoreManager* m = StartManager();
  ASSERT_TRUE(StoreApplyAPI::ApplyHornSfx(LocomotiveType::Wap7, "A", {}));
  const auto before = m->horns;
  // The list's path is taken by a folder: nothing can be written there.
  fs::remove(dataDir() / "HF20260717QPLRXHF.dat");
  fs::create_directory(dataDir() / "HF20260717QPLRXHF.dat");
  int completed = 0, failed = 0;
  // Failure is reported in two ways, by the return value and by the second callback, and the
  // completion callback stays silent.
  const bool ok = StoreApplyAPI::ApplyHornSfx(LocomotiveType::Wap7, "B", [&] { ++completed; }, [&] { ++failed; });
  EXPECT_FALSE(ok);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(failed, 1);
  ASSERT_EQ(m->horns.size(), before.size());
  EXPECT_EQ(m->horns[0].bundleName, "A");
  // A successful apply of B would have cleared this flag. Finding it set shows that the list in
  // memory does not change ahead of the save.
  EXPECT_TRUE(m->horns[0].isApply);
  // The failed save must not remove what stands at its path.
  EXPECT_TRUE(fs::is_directory(dataDir() / "HF20260717QPLRXHF.dat"));
}

TEST_F(GameStoreManagerTest, AnnouncementAppliesOnlyToTheRouteItWasSavedFor) {
  GameStoreManager* m = StartManager();
  // Written after the manager has started, so its own list is still empty and the apply has to
  // work from the file.
  WriteList("ST250829ANMODL", R"([{"bundleName":"AyodhyaOld","routeName":"Ayodhya","isApply":true},
                                  {"bundleName":"AyodhyaNew","routeName":"Ayodhya","isApply":false},
                                  {"bundleName":"MumbaiPack","routeName":"Mumbai","isApply":true}])");
  struct Case {
    const char* what;
    const char* route;
    const char* bundle;
    bool applies;
    const char* ayodhya;  // applied pack of each route afterwards
    const char* mumbai;
  };
  // The first three rows must fail and leave both flags where they were. The fourth moves the flag
  // within Ayodhya without touching Mumbai, and the fifth repeats it to show that applying twice
  // changes nothing.
  const Case cases[] = {
      {"a pack of another route changes nothing", "Mumbai", "AyodhyaNew", false, "AyodhyaOld", "MumbaiPack"},
      {"an unknown pack changes nothing", "Ayodhya", "Nope", false, "AyodhyaOld", "MumbaiPack"},
      {"route names compare exactly", "ayodhya", "AyodhyaNew", false, "AyodhyaOld", "MumbaiPack"},
      {"the route's other pack moves the flag", "Ayodhya", "AyodhyaNew", true, "AyodhyaNew", "MumbaiPack"},
      {"applying it again keeps it", "Ayodhya", "AyodhyaNew", true, "AyodhyaNew", "MumbaiPack"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int completed = 0, failed = 0;
    EXPECT_EQ(StoreApplyAPI::ApplyTrainSfx(c.route, c.bundle, [&] { ++completed; }, [&] { ++failed; }), c.applies);
    EXPECT_EQ(completed, c.applies ? 1 : 0);
    EXPECT_EQ(failed, c.applies ? 0 : 1);
    const auto file = StoreAPI::LoadData<TrainSfxModel>("ST250829ANMODL");
    for (const auto& [route, expected] : {std::pair{"Ayodhya", c.ayodhya}, std::pair{"Mumbai", c.mumbai}}) {
      std::vector<std::string> applied;
      for (const auto& r : file)
        if (r.isApply && r.routeName == route) applied.push_back(r.bundleName);
      // Comparing the whole list with a single name catches a route left with no applied pack as
      // well as one left with two.
      EXPECT_EQ(applied, std::vector<std::string>{expected}) << route;
    }
  }
  // The manager took the file's list with the last successful apply.
  std::optional<TrainSfxModel> pack;
  EXPECT_TRUE(m->GetActiveStationAnnouncement("Ayodhya", [&](std::optional<TrainSfxModel> p) { pack = p; }));
  EXPECT_EQ(pack->bundleName, "AyodhyaNew");
  EXPECT_TRUE(StoreApplyAPI::HasStationAnnouncementAvailableAndApplyed(m->stationAnnouncement, Item("AyodhyaNew"),
                                                                        "Ayodhya"));
  // This check takes no route, unlike the one above; the title alone picks the record.
  EXPECT_TRUE(StoreApplyAPI::HasStationAnnouncementAvailableButNotApplyed(m->stationAnnouncement, Item("AyodhyaOld")));
}

TEST_F(GameStoreManagerTest, AnnouncementWithoutAListFileReportsFailure) {
  StartManager();
  int completed = 0, failed = 0;
  // Unlike a horn, an announcement gets no new record on apply: its pack must already be listed
  // for the route. Without a list the call fails, and it must not create the file either.
  EXPECT_FALSE(StoreApplyAPI::ApplyTrainSfx("Mumbai", "Pack", [&] { ++completed; }, [&] { ++failed; }));
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(failed, 1);
  EXPECT_FALSE(fs::exists(dataDir() / "ST250829ANMODL.dat"));
}

}  // namespace
