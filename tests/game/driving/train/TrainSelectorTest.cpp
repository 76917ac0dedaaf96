/*
 * Pins down TrainSelector, the static holder of the choices a drive is built from. The tests cover
 * its default values, the numbers behind its enums and how it treats the texture maps handed to
 * it. A map is shared with the caller and is emptied when another replaces it, so its textures go
 * even if someone still holds the map. As the state is static, each test is bracketed by
 * RestoreDefaults.
 */
#include <gtest/gtest.h>

#include "engine/io/Texture2D.h"
#include "game/driving/train/TrainSelector.h"

namespace {

namespace TC = kestovarstudio::Trains::Coach;

// Restoring before a test guards against state left by earlier code, and restoring after it keeps
// these choices out of later tests in the same process.
class TrainSelectorTest : public ::testing::Test {
 protected:
  void SetUp() override { TrainSelector::RestoreDefaults(); }
  void TearDown() override { TrainSelector::RestoreDefaults(); }
  // Returns a fresh map with one tiny texture, so its key shows which selection is held.
  static std::shared_ptr<TextureMap> MapWith(const std::string& name) {
    auto m = std::make_shared<TextureMap>();
    auto t = std::make_shared<engine::Texture2D>(1, 1);
    t->name = name;
    (*m)[name] = t;
    return m;
  }
};

// The texture getters are dereferenced without a check: an unset slot holds an empty map, not
// null.
TEST_F(TrainSelectorTest, StartsAsAnUnpreparedDrive) {
  EXPECT_TRUE(TrainSelector::LocomotiveTexture()->empty());
  EXPECT_TRUE(TrainSelector::CoachTexture()->empty());
  EXPECT_TRUE(TrainSelector::EogTexture()->empty());
  EXPECT_EQ(TrainSelector::coachSfxModel, nullptr);
  EXPECT_EQ(TrainSelector::hornSfxModel, nullptr);
  EXPECT_EQ(TrainSelector::locomotiveType, LocomotiveType::Wap7);
  EXPECT_EQ(TrainSelector::coachType, TC::CoachType::NONE);
  EXPECT_EQ(TrainSelector::eogType, TC::EOGType::NONE);
  EXPECT_EQ(TrainSelector::coachLimit, 0);
  EXPECT_FALSE(TrainSelector::Mission);
  EXPECT_EQ(TrainSelector::MissionsIndex, 0);
}

// Inserting or reordering enumerators would shift these numbers and change the meaning of values
// already stored.
TEST_F(TrainSelectorTest, EnumValuesAreTheStoredNumbers) {
  EXPECT_EQ(static_cast<int>(LocomotiveType::None), 6);
  EXPECT_EQ(static_cast<int>(TC::CoachType::LHB_SLP), 8);
  EXPECT_EQ(static_cast<int>(TC::EOGType::CABOOSE), 5);
  EXPECT_EQ(static_cast<int>(PantographState::RearPanto), 2);
  EXPECT_EQ(static_cast<int>(DLCTextureType::ROUGHNESS), 3);
  // The unqualified CoachType is a different enum from TC::CoachType, with its own numbering.
  EXPECT_EQ(static_cast<int>(CoachType::None), 3);
}

// Each setter lets go of the previous selection's textures, in every one of its slots.
TEST_F(TrainSelectorTest, SettersEmptyThePreviousMap) {
  // Plain function pointers suffice because the accessors are static and getter and setter have
  // different names.
  struct Slot {
    const char* name;
    std::shared_ptr<TextureMap> (*get)();
    void (*set)(std::shared_ptr<TextureMap>);
  };
  const Slot slots[] = {{"locomotive", TrainSelector::LocomotiveTexture, TrainSelector::SetLocomotiveTexture},
                        {"coach", TrainSelector::CoachTexture, TrainSelector::SetCoachTexture},
                        {"eog", TrainSelector::EogTexture, TrainSelector::SetEogTexture}};
  for (const auto& s : slots) {
    SCOPED_TRACE(s.name);
    auto first = MapWith("A");
    s.set(first);
    // Pointer equality: the setter keeps the caller's map instead of copying it.
    EXPECT_EQ(s.get(), first);
    auto second = MapWith("B");
    s.set(second);
    // `first` is still held here, so its being empty proves the contents were cleared, not merely
    // that the selector dropped its pointer.
    EXPECT_TRUE(first->empty()) << "the old selection keeps its textures";
    EXPECT_EQ(s.get()->count("B"), 1u);
    // Handing the held map back in keeps it whole.
    s.set(second);
    EXPECT_EQ(s.get()->count("B"), 1u);
    // Null clears the slot. The getter then returns an empty map, and the map held before is
    // emptied like any replaced one.
    s.set(nullptr);
    ASSERT_NE(s.get(), nullptr);
    EXPECT_TRUE(s.get()->empty());
    EXPECT_TRUE(second->empty());
  }
}

// Reset leaves the generator car's map filled, so it cannot stand in for RestoreDefaults between
// tests.
TEST_F(TrainSelectorTest, ResetEmptiesLocomotiveAndCoachMapsOnly) {
  TrainSelector::SetLocomotiveTexture(MapWith("L"));
  TrainSelector::SetCoachTexture(MapWith("C"));
  TrainSelector::SetEogTexture(MapWith("E"));
  TrainSelector::Reset();
  EXPECT_TRUE(TrainSelector::LocomotiveTexture()->empty());
  EXPECT_TRUE(TrainSelector::CoachTexture()->empty());
  EXPECT_EQ(TrainSelector::EogTexture()->size(), 1u);
}

}  // namespace
