/*
 * Checks the catalogues of locomotives, coaches, end-of-train sets and base sound packs, which the
 * code reaches through one shared instance per type. One group of tests loads the built-in
 * contents and checks that they agree with one another: prices, ids, textures and sound packs. The
 * other fills a catalogue with a few handmade entries to pin down lookups, duplicates and log
 * messages. Both create their objects through MakeCatalogue, because a catalogue takes in its
 * fields when it wakes and they must be set by then.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/io/Texture2D.h"
#include "game/driving/audio/SoundPackPath.h"
#include "game/services/selection/BaseAudioDB.h"
#include "game/services/selection/BaseSoundPackInstaller.h"
#include "game/services/selection/BuiltInCatalogue.h"
#include "game/services/selection/CoachDB.h"
#include "game/services/selection/EOGDB.h"
#include "game/services/selection/LocomotiveDB.h"

using engine::GameObject;
namespace TC = kestovarstudio::Trains::Coach;

namespace {

// A catalogue object as a scene builder makes it: its fields set before it wakes.
template <class T>
T* MakeCatalogue(const char* name, const std::function<void(T&)>& fill) {
  GameObject* go = GameObject::Create(name);
  // On an inactive object the component does not wake yet, so fill can set the fields first.
  // Activating it wakes the catalogue at once, and callers look things up without an engine step.
  go->SetActive(false);
  T* c = go->AddComponent<T>();
  fill(*c);
  go->SetActive(true);
  return c;
}

// The four catalogues with the built-in contents, as the boot scene holds them.
class BuiltInCatalogueTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    MakeCatalogue<LocomotiveDB>("LocomotiveDB", [](LocomotiveDB& db) { db.locomotiveUiModel = selection::BuiltInLocomotives(); });
    MakeCatalogue<CoachDB>("CoachDB", [](CoachDB& db) { db.coachUiModel = selection::BuiltInCoaches(); });
    MakeCatalogue<EOGDB>("EOGDB", [](EOGDB& db) { db._eogModel = selection::BuiltInEndOfTrainSets(); });
    MakeCatalogue<BaseAudioDB>("BaseAudioDB", [](BaseAudioDB& db) {
      db.locomotiveBaseHorns = selection::BuiltInBaseHorns();
      db.coachBaseTrackSounds = selection::BuiltInBaseTrackSounds();
    });
  }
};

TEST_F(BuiltInCatalogueTest, TheDefaultTrainIsThereAndFree) {
  auto loco = LocomotiveDB::instance->Get(LocomotiveNames::WAP_P7);
  auto coach = CoachDB::instance->Get(CoachNames::ICF_BLUE);
  ASSERT_TRUE(loco);
  ASSERT_TRUE(coach);
  EXPECT_TRUE(loco->isFree);
  EXPECT_TRUE(coach->isFree);
  EXPECT_EQ(loco->locomotiveType, LocomotiveType::Wap7);
  EXPECT_EQ(coach->coach, TC::CoachType::ICF);
}

TEST_F(BuiltInCatalogueTest, EveryBuildableTypeHasAFreeEntryAndItsBasePacks) {
  std::set<LocomotiveType> freeLocos;
  for (const auto& e : LocomotiveDB::instance->locomotiveUiModel) {
    if (e->isFree) freeLocos.insert(e->locomotiveType);
    // Holds in both directions: a free entry with a price fails, and so does an entry with amount
    // 0 that is not marked free.
    EXPECT_EQ(e->isFree, e->amount == 0) << ToString(e->locomotiveName);
    EXPECT_GE(e->amount, 0);
  }
  std::set<TC::CoachType> freeCoaches;
  for (const auto& e : CoachDB::instance->coachUiModel) {
    if (e->isFree) freeCoaches.insert(e->coach);
    EXPECT_EQ(e->isFree, e->amount == 0) << ToString(e->coachName);
  }
  // Relies on the types counting up from 0 without gaps, with None after the last real one. A type
  // added before None is checked here without any change, and needs a free entry and a horn pack.
  for (int i = 0; i < static_cast<int>(LocomotiveType::None); ++i) {
    const auto type = static_cast<LocomotiveType>(i);
    SCOPED_TRACE(ToString(type));
    EXPECT_TRUE(freeLocos.count(type));
    auto horn = BaseAudioDB::Instance->GetLocomotiveBaseHornModel(type);
    ASSERT_TRUE(horn && horn->bundleModel);
    EXPECT_TRUE(game::driving::SoundPackPath(horn->bundleModel->bundleName).has_value());
  }
  // Both ends are included. The upper end is a named type, so a coach type placed after LHB_SLP is
  // checked only once this bound is moved.
  for (int i = static_cast<int>(TC::CoachType::ICF); i <= static_cast<int>(TC::CoachType::LHB_SLP); ++i) {
    const auto type = static_cast<TC::CoachType>(i);
    SCOPED_TRACE(ToString(type));
    EXPECT_TRUE(freeCoaches.count(type));
    auto sound = BaseAudioDB::Instance->GetTrackSoundBaseModel(type);
    ASSERT_TRUE(sound && sound->bundleModel);
    EXPECT_TRUE(game::driving::SoundPackPath(sound->bundleModel->bundleName).has_value());
  }
}

TEST_F(BuiltInCatalogueTest, UnlockIdsAreDistinctAcrossBothCataloguesAndNoOtherKey) {
  std::map<int, std::string> owner;
  auto claim = [&](int id, const std::string& who) {
    EXPECT_GT(id, 0) << who << ": an unset id would share the key \"0\"";
    // emplace leaves an existing entry alone and returns it. If a locomotive and a coach both had
    // id 7, the second claim would find fresh false and the message would name both owners. One
    // map serves both catalogues because their ids must not collide with each other either.
    auto [it, fresh] = owner.emplace(id, who);
    EXPECT_TRUE(fresh) << who << " and " << it->second << " share id " << id;
  };
  for (const auto& e : LocomotiveDB::instance->locomotiveUiModel) claim(e->id, "locomotive " + ToString(e->locomotiveName));
  for (const auto& e : CoachDB::instance->coachUiModel) claim(e->id, "coach " + ToString(e->coachName));
  // The map has one element per entry as long as the ids are distinct, which claim checks. Both
  // name counts include DLC, which has no built-in entry, so 1 is taken off each.
  EXPECT_EQ(owner.size(), static_cast<std::size_t>(kLocomotiveNameCount - 1 + kCoachNameCount - 1))
      << "every name but DLC has exactly one entry";
}

TEST_F(BuiltInCatalogueTest, EveryEntryCarriesALiveryForItsOwnModelAndAnEndOfTrainSetExists) {
  for (const auto& e : LocomotiveDB::instance->locomotiveUiModel) {
    SCOPED_TRACE(ToString(e->locomotiveName));
    EXPECT_NE(e->locomotiveName, LocomotiveNames::DLC);
    ASSERT_TRUE(e->localTexture);
    auto map = e->localTexture->GetTexure();
    // The livery has to contain the body texture named after the entry's own type; a texture set
    // made for another model would lack that key.
    EXPECT_TRUE(map->count(selection::BodyTextureName(ToString(e->locomotiveType))));
  }
  for (const auto& e : CoachDB::instance->coachUiModel) {
    SCOPED_TRACE(ToString(e->coachName));
    EXPECT_NE(e->coachName, CoachNames::DLC);
    ASSERT_TRUE(e->localTexture);
    EXPECT_TRUE(e->localTexture->GetTexure()->count(selection::BodyTextureName(ToString(e->coach))));
    // A rake without an end-of-train vehicle needs no texture set. Otherwise eog only says that
    // there is a vehicle, and the set is looked up by eogTextureType.
    if (e->eog == TC::EOGType::NONE) continue;
    auto set = EOGDB::Instance->Get(e->eogTextureType);
    ASSERT_TRUE(set && set->EogTexture) << "a rake whose end-of-train vehicle has no texture set";
    EXPECT_TRUE(set->EogTexture->GetTexure()->count(selection::BodyTextureName(ToString(e->eogTextureType))));
  }
}

TEST_F(BuiltInCatalogueTest, InstallerPutsTheBasePacksInTheBundleFolder) {
  ASSERT_TRUE(BaseSoundPackInstaller::InstallBasePacks());
  // Goes by the catalogue's own map, so each registered horn is looked for on disk. Dereferencing
  // the path relies on each pack name having one, as the test of the base packs above requires.
  for (const auto& [type, horn] : BaseAudioDB::Instance->loco)
    EXPECT_TRUE(std::filesystem::is_regular_file(*game::driving::SoundPackPath(horn->bundleModel->bundleName)));
  for (const auto& [type, sound] : BaseAudioDB::Instance->coach)
    EXPECT_TRUE(std::filesystem::is_regular_file(*game::driving::SoundPackPath(sound->bundleModel->bundleName)));
}

// ---------------------------------------------------------------- catalogue components

using CatalogueTest = testing_support::EngineTest;

TEST_F(CatalogueTest, TheFirstCopyIsKeptAndALaterOneDestroysItself) {
  auto entry = [](LocomotiveNames n) {
    auto e = std::make_shared<LocomotiveUiModel>();
    e->locomotiveName = n;
    return e;
  };
  auto* first = MakeCatalogue<LocomotiveDB>("LocomotiveDB", [&](LocomotiveDB& db) {
    db.locomotiveUiModel = {entry(LocomotiveNames::WAP_P7)};
  });
  // The copy holds a different entry, so the lookups below show which contents are in force and
  // that the two were not merged.
  auto* second = MakeCatalogue<LocomotiveDB>("LocomotiveDB", [&](LocomotiveDB& db) {
    db.locomotiveUiModel = {entry(LocomotiveNames::WAM4)};
  });
  // A Ref tests false once its object is destroyed, which a raw pointer could not tell.
  engine::Ref<LocomotiveDB> secondRef = second;
  EXPECT_EQ(LocomotiveDB::instance.get(), first);
  EXPECT_FALSE(secondRef) << "the copy destroys itself";
  EXPECT_TRUE(LocomotiveDB::instance->Get(LocomotiveNames::WAP_P7));
  EXPECT_FALSE(LocomotiveDB::instance->Get(LocomotiveNames::WAM4));

  // With its object gone the shared instance reads as empty, so the next catalogue is accepted in
  // its place instead of destroying itself.
  engine::Destroy(first->gameObject());
  EXPECT_FALSE(LocomotiveDB::instance);
  auto* third = MakeCatalogue<LocomotiveDB>("LocomotiveDB", [&](LocomotiveDB& db) {
    db.locomotiveUiModel = {entry(LocomotiveNames::WAM4)};
  });
  EXPECT_EQ(LocomotiveDB::instance.get(), third) << "a destroyed instance counts as none";
}

TEST_F(CatalogueTest, EndOfTrainAndBasePackCataloguesKeepTheFirstEntryOfAType) {
  auto set = [](TC::EOGType t) {
    auto e = std::make_shared<EogDBModel>();
    e->type = t;
    e->EogTexture = std::make_shared<TrainTexture>();
    return e;
  };
  auto firstSlr = set(TC::EOGType::ICF_SLR);
  // The two ICF_SLR sets have equal contents, so only comparing the pointers tells which one was
  // kept. The null entry must be passed over without harm.
  auto* eog = MakeCatalogue<EOGDB>("EOGDB", [&](EOGDB& db) { db._eogModel = {firstSlr, set(TC::EOGType::ICF_SLR), nullptr}; });
  EXPECT_EQ(eog->Get(TC::EOGType::ICF_SLR), firstSlr);
  EXPECT_EQ(eog->Get(TC::EOGType::CABOOSE), nullptr);

  auto horn = [](LocomotiveType t, const char* bundle) {
    auto h = std::make_shared<LocomotiveBaseHorn>();
    h->locomotiveType = t;
    auto pack = std::make_shared<AssetBundleModel>();
    pack->bundleName = bundle;
    h->bundleModel = pack;
    return h;
  };
  auto* audio = MakeCatalogue<BaseAudioDB>("BaseAudioDB", [&](BaseAudioDB& db) {
    // The bundle names differ only to show which of two horns for one type wins. No track sounds
    // are given, so a lookup for a coach has to return null.
    db.locomotiveBaseHorns = {horn(LocomotiveType::Wdg, "first"), horn(LocomotiveType::Wdg, "second")};
  });
  EXPECT_EQ(audio->GetLocomotiveBaseHornModel(LocomotiveType::Wdg)->bundleModel->bundleName, "first");
  EXPECT_EQ(audio->GetLocomotiveBaseHornModel(LocomotiveType::Wap7), nullptr);
  EXPECT_EQ(audio->GetTrackSoundBaseModel(TC::CoachType::ICF), nullptr);
}

TEST_F(CatalogueTest, CoachCatalogueLogsItsCreationAndLookUpsWhenAsked) {
  auto coach = std::make_shared<CoachUiModel>();
  coach->coachName = CoachNames::TEJAS;
  auto* db = MakeCatalogue<CoachDB>("CoachDB", [&](CoachDB& c) {
    c.coachUiModel = {coach};
    // Set while the object is still inactive; turned on any later, the messages about creation and
    // filling would already have been missed.
    c.enableLogs = true;
  });
  EXPECT_TRUE(log_->Contains("[CoachDB] Instance Created"));
  EXPECT_TRUE(log_->Contains("[CoachDB] Initializing 1 Coach Models"));
  EXPECT_TRUE(log_->Contains("[CoachDB] Added Coach: TEJAS"));
  EXPECT_EQ(db->Get(CoachNames::TEJAS), coach);
  EXPECT_TRUE(log_->Contains("[CoachDB] Get Coach Requested: TEJAS"));
  EXPECT_TRUE(log_->Contains("[CoachDB] Coach Found: TEJAS"));
  // A miss returns null and is logged as a warning, so the level is checked together with the
  // text.
  EXPECT_EQ(db->Get(CoachNames::LHB), nullptr);
  EXPECT_TRUE(log_->Contains(engine::LogLevel::Warning, "[CoachDB] Coach Not Found: LHB"));
  // The duplicate has its own flag, which has to be on before it wakes, as it reports and destroys
  // itself at that moment.
  MakeCatalogue<CoachDB>("CoachDB", [](CoachDB& c) { c.enableLogs = true; });
  EXPECT_TRUE(log_->Contains("[CoachDB] Duplicate Instance Found. Destroying."));
}

}  // namespace
