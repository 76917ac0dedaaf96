/*
 * Checks how a horn record and a sound pack on disk turn into two horn buttons that either sound
 * or are locked. A test writes a pack built from clips and a JSON text, names it in
 * TrainSelector::hornSfxModel, and only then loads the scene, where the HornsManager fills both
 * controllers. Clips and locks arrive some frames after the load, so the tests step until they
 * settle. The later tests follow the sources from the spawned locomotive into the controllers and
 * try the built-in pack.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "SoundFixture.h"
#include "engine/ui/Button.h"
#include "game/driving/audio/HornController.h"
#include "game/driving/audio/HornsManager.h"
#include "game/driving/audio/SoundPacks.h"

using namespace sound_test;

namespace {

struct HornNames {
  const char* start;
  const char* loop;
  const char* end;
};

// A pack holding the clips a_start, a_loop, a_end, b_start, b_loop, b_end (those not left out)
// and, unless `config` is empty, the "LocoHorn" text.
engine::Bytes HornPack(const std::string& config, std::vector<std::string> leaveOut = {}) {
  std::vector<std::shared_ptr<engine::AudioClip>> clips;
  for (const char* n : {"a_start", "a_loop", "a_end", "b_start", "b_loop", "b_end"})
    if (std::find(leaveOut.begin(), leaveOut.end(), n) == leaveOut.end()) clips.push_back(ClipOf(n, 0.3f));
  // Without a config the pack still holds a text, but under the name "Readme", so the case is a
  // readable pack that merely lacks "LocoHorn".
  return game::driving::BuildSoundPack(config.empty() ? "Readme" : "LocoHorn", config.empty() ? "{}" : config, clips);
}

// With withB false the "hornB" key is left out altogether, which is a different case from a horn B
// whose clip names do not resolve.
std::string Config(HornNames a, HornNames b, bool withB = true) {
  nlohmann::ordered_json j;
  j["hornA"] = {{"start", a.start}, {"loop", a.loop}, {"end", a.end}};
  if (withB) j["hornB"] = {{"start", b.start}, {"loop", b.loop}, {"end", b.end}};
  return j.dump();
}

const HornNames kA{"a_start", "a_loop", "a_end"};
const HornNames kB{"b_start", "b_loop", "b_end"};

class Horns : public SoundTest {
 protected:
  // The lambda runs while the scene is being built and sets a and b anew, so pointers from an
  // earlier load must not be used after an engine restart.
  void LoadWithHorns() {
    Load({}, [this] {
      auto button = [](const char* name) {
        auto* go = engine::GameObject::Create(name);
        go->AddComponent<engine::Button>();
        return go->AddComponent<HornController>();
      };
      a = button("HornA");
      b = button("HornB");
      auto* m = engine::GameObject::Create("HornsManager")->AddComponent<HornsManager>();
      m->controllerA = a;
      m->controllerB = b;
    });
  }
  static bool Locked(HornController* h) { return !h->GetComponent<engine::Button>()->interactable; }
  // All three are needed, as a controller lacking any one of them stays silent.
  static bool HasClips(HornController* h) { return h->startClip && h->loopClip && h->endClip; }
  HornController* a = nullptr;
  HornController* b = nullptr;
};

}  // namespace

TEST_F(Horns, PackOutcomesLockWhatCannotSound) {
  struct Case {
    const char* name;
    const char* bundleName;  // nullptr: no horn record
    std::string config;      // "" with write: a pack without "LocoHorn"
    bool write;
    std::vector<std::string> leaveOut;
    // Clips and lock are expected separately because they can differ: without a hornB object, horn
    // A has its clips and is locked all the same, and with no record both horns have neither clips
    // nor a lock.
    bool aClips, aLocked, bClips, bLocked;
  } cases[] = {
      {"both horns", "Pack", Config(kA, kB), true, {}, true, false, true, false},
      {"horn B absent (\"na\")", "Pack", Config(kA, {"na", "b_loop", "b_end"}), true, {}, true, false, false, true},
      {"horn A's loop not in the pack", "Pack", Config(kA, kB), true, {"a_loop"}, false, true, true, false},
      {"no LocoHorn text", "Pack", "", true, {}, false, true, false, true},
      {"no hornB object: both locked", "Pack", Config(kA, kB, false), true, {}, true, true, false, true},
      {"no clips", "Pack", Config(kA, kB), true, {"a_start", "a_loop", "a_end", "b_start", "b_loop", "b_end"},
       false, true, false, true},
      {"bundle file missing", "Gone", "", false, {}, false, true, false, true},
      {"name leaves the folder", "../Pack", "", false, {}, false, true, false, true},
      {"no record: enabled and silent", nullptr, "", false, {}, false, false, false, false},
      {"empty bundle name: enabled and silent", "", "", false, {}, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The row without a record sets no model of its own, so it relies on the restart to drop the
    // one from the row before.
    RestartEngine();
    if (c.write) {
      ASSERT_TRUE(game::driving::WritePack(BundleFolder(), c.bundleName, HornPack(c.config, c.leaveOut)));
    }
    // A complete pack one level above the bundle folder, exactly where "../Pack" points. If that
    // name were followed, both horns would get clips and the row would fail.
    ASSERT_TRUE(game::driving::WritePack(BundleFolder().parent_path(), "Pack", HornPack(Config(kA, kB))));
    if (c.bundleName) TrainSelector::hornSfxModel = std::make_shared<HornSfxModel>(c.bundleName, LocomotiveType::Wap7, true);
    LoadWithHorns();
    // Rows that expect neither clips nor locks have no change to wait for, and StepUntil would
    // never see its condition met.
    bool settles = c.aClips || c.aLocked || c.bClips || c.bLocked;
    if (settles) {
      EXPECT_TRUE(StepUntil([&] { return (HasClips(a) || Locked(a)) && (HasClips(b) || Locked(b)); }));
    }
    // A horn counts as settled once it has clips, yet it may still be locked after that; the extra
    // frames let such a late change show. For the rows that do not settle, this is the whole wait.
    Step(10);
    EXPECT_EQ(HasClips(a), c.aClips);
    EXPECT_EQ(Locked(a), c.aLocked);
    EXPECT_EQ(HasClips(b), c.bClips);
    EXPECT_EQ(Locked(b), c.bLocked);
  }
}

TEST_F(Horns, SpawnHandsTheLocomotiveHornSourcesOverAndTheHornSounds) {
  ASSERT_TRUE(game::driving::WritePack(BundleFolder(), "Pack", HornPack(Config(kA, kB))));
  TrainSelector::hornSfxModel = std::make_shared<HornSfxModel>("Pack", LocomotiveType::Wap7, true);
  LoadWithHorns();
  auto* reg = loco()->GetComponent<LocomotiveController>()->controller();
  // The order is start, loop, end for sourceA, sourceB, sourceC, and the pointers are compared to
  // show that these are the locomotive's own sources and not copies.
  EXPECT_EQ(a->sourceA.get(), reg->hornStartA.get());
  EXPECT_EQ(a->sourceB.get(), reg->hornLoopA.get());
  EXPECT_EQ(a->sourceC.get(), reg->hornEndA.get());
  EXPECT_EQ(b->sourceA.get(), reg->hornStartB.get());
  EXPECT_EQ(b->sourceB.get(), reg->hornLoopB.get());
  EXPECT_EQ(b->sourceC.get(), reg->hornEndB.get());
  // The sources are there right after the load but the clips come later, and a press before they
  // arrive would play nothing.
  ASSERT_TRUE(StepUntil([&] { return HasClips(b); }));
  b->OnPointerDown();
  EXPECT_TRUE(reg->hornStartB->isPlaying());
  EXPECT_EQ(reg->hornStartB->clip->name, "b_start");
  b->OnPointerUp();
  // Well past the 0.3 s end clip, so the locomotive's end source must have stopped.
  RunFor(1);
  EXPECT_FALSE(reg->hornEndB->isPlaying());
}

TEST_F(Horns, BuiltInPackGivesBothHorns) {
  // The default pack is written to disk and read back like any other, so this covers building it
  // as well as loading it.
  ASSERT_TRUE(game::driving::WritePack(BundleFolder(), "Base Horn", game::driving::BuildDefaultHornPack()));
  TrainSelector::hornSfxModel = std::make_shared<HornSfxModel>("Base Horn", LocomotiveType::Wap7, true);
  LoadWithHorns();
  ASSERT_TRUE(StepUntil([&] { return HasClips(a) && HasClips(b); }));
  EXPECT_EQ(a->loopClip->name, "HornA_loop");
  EXPECT_EQ(b->endClip->name, "HornB_end");
  EXPECT_GT(a->loopClip->length(), 0.5f);
  EXPECT_FALSE(Locked(a) || Locked(b));
}
