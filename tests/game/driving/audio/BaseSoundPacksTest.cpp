// The base packs that fill an empty hand-off record, and the record as the loaders then see it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "SoundFixture.h"
#include "engine/core/Files.h"
#include "engine/ui/Button.h"
#include "game/driving/audio/BaseSoundPacks.h"
#include "game/driving/audio/HornController.h"
#include "game/driving/audio/HornsManager.h"
#include "game/driving/audio/SoundPackPath.h"

using namespace sound_test;
using game::driving::FillBaseSoundPacks;

namespace {

class BasePacks : public SoundTest {
 protected:
  static std::optional<std::string> HornName() {
    return TrainSelector::hornSfxModel ? std::optional(TrainSelector::hornSfxModel->bundleName) : std::nullopt;
  }
  static std::optional<std::string> TrackName() {
    return TrainSelector::coachSfxModel ? std::optional(TrainSelector::coachSfxModel->bundleName) : std::nullopt;
  }
  static bool OnDisk(const std::optional<std::string>& name) {
    auto path = name ? game::driving::SoundPackPath(*name) : std::nullopt;
    return path && std::filesystem::is_regular_file(*path);
  }
};

}  // namespace

TEST_F(BasePacks, EmptyRecordsGetTheTrainsBasePacks) {
  const auto baseHorn = game::driving::BaseHornBundleName(LocomotiveType::Wdg);
  const auto baseTrack = game::driving::BaseTrackSoundBundleName(TC::CoachType::LHB);
  ASSERT_TRUE(baseHorn && baseTrack);
  struct Case {
    const char* name;
    LocomotiveType loco;
    TC::CoachType coach;
    bool hornChosen, trackChosen;  // the menus set a record
    std::optional<std::string> horn, track;  // the records afterwards
  } cases[] = {
      {"defaults: a horn, no coaches to roll", LocomotiveType::Wap7, TC::CoachType::NONE, false, false, baseHorn,
       std::nullopt},
      {"diesel with LHB coaches", LocomotiveType::Wdg, TC::CoachType::LHB, false, false, baseHorn, baseTrack},
      {"no locomotive type: no horn", LocomotiveType::None, TC::CoachType::ICF, false, false, std::nullopt, baseTrack},
      {"the menus' choices are kept", LocomotiveType::Wap5, TC::CoachType::ICF, true, true, "Chosen Horn",
       "Chosen Track"},
      {"a chosen horn, a base track sound", LocomotiveType::Wap5, TC::CoachType::ICF, true, false, "Chosen Horn",
       baseTrack},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RestartEngine();
    std::filesystem::remove_all(BundleFolder());
    TrainSelector::locomotiveType = c.loco;
    TrainSelector::coachType = c.coach;
    if (c.hornChosen) TrainSelector::hornSfxModel = std::make_shared<HornSfxModel>("Chosen Horn", c.loco, true);
    if (c.trackChosen) TrainSelector::coachSfxModel = std::make_shared<CoachSfxModel>("Chosen Track", c.coach, true);
    FillBaseSoundPacks();
    EXPECT_EQ(HornName(), c.horn);
    EXPECT_EQ(TrackName(), c.track);
    if (c.horn && !c.hornChosen) {
      EXPECT_TRUE(OnDisk(c.horn));
      EXPECT_EQ(TrainSelector::hornSfxModel->locomotiveType, c.loco);
      EXPECT_TRUE(TrainSelector::hornSfxModel->isApply);
    }
    if (c.track && !c.trackChosen) {
      EXPECT_TRUE(OnDisk(c.track));
      EXPECT_EQ(TrainSelector::coachSfxModel->CoachType, c.coach);
    }
    // Only base packs are written; a chosen pack is the menus' to fetch.
    EXPECT_FALSE(OnDisk("Chosen Horn"));
  }
}

// A damaged copy of a base pack (a cut-short download of an older game, a user's edit) is
// replaced, and the horns then sound from it.
TEST_F(BasePacks, DamagedBasePackIsReplacedAndLoads) {
  const auto name = *game::driving::BaseHornBundleName(LocomotiveType::Wap7);
  std::filesystem::create_directories(BundleFolder());
  {
    std::ofstream out(BundleFolder() / name, std::ios::binary);
    out << "not a bundle";
  }
  FillBaseSoundPacks();
  ASSERT_EQ(HornName(), name);
  EXPECT_GT(std::filesystem::file_size(BundleFolder() / name), 1000u);

  HornController *a = nullptr, *b = nullptr;
  Load({}, [&] {
    auto horn = [](const char* n) {
      auto* go = engine::GameObject::Create(n);
      go->AddComponent<engine::Button>();
      return go->AddComponent<HornController>();
    };
    a = horn("HornA");
    b = horn("HornB");
    auto* m = engine::GameObject::Create("HornsManager")->AddComponent<HornsManager>();
    m->controllerA = a;
    m->controllerB = b;
  });
  ASSERT_TRUE(StepUntil([&] { return a->CanSound() && b->CanSound(); }));
  EXPECT_EQ(a->startClip->name, "HornA_start");
  EXPECT_EQ(b->loopClip->name, "HornB_loop");
}

// Where the pack cannot be written the record stays empty (horns enabled and silent, as
// without a pack), and the log says why.
TEST_F(BasePacks, UnwritableBundleFolderLeavesTheRecordsEmpty) {
  std::filesystem::create_directories(BundleFolder().parent_path());
  {
    std::ofstream out(BundleFolder(), std::ios::binary);  // a file where the folder should be
    out << "x";
  }
  TrainSelector::coachType = TC::CoachType::ICF;
  FillBaseSoundPacks();
  EXPECT_FALSE(TrainSelector::hornSfxModel);
  EXPECT_FALSE(TrainSelector::coachSfxModel);
  EXPECT_TRUE(log_->Contains(engine::LogLevel::Warning, "[SoundPacks] The base horn"));
  EXPECT_TRUE(log_->Contains(engine::LogLevel::Warning, "[SoundPacks] The base track sound"));
}
