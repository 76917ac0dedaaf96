/*
 * Writes sound packs into the bundle folder, names one in TrainSelector::coachSfxModel, loads the
 * route scene with a TrackSoundManager and checks which clips the rake ends up with. The pack and
 * the selection must be in place before the scene loads, and since the pack opens on a worker
 * thread, the tests step frames until a clip name or log line shows the outcome. A good pack
 * replaces all fifteen bands of the coaches and leaves the end vehicles alone, while a failed one
 * changes nothing.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "SoundFixture.h"
#include "game/driving/audio/SoundPacks.h"
#include "game/driving/audio/TrackSoundManager.h"

using namespace sound_test;

namespace {

// The order is the band order: kKeys[i] belongs to BandClips()[i], so index 4 is the band from 40
// to 50. The spellings, "Fourty" included, are the keys written into the pack's config and must
// stay as they are.
const char* kKeys[] = {"Zero_Ten",      "Ten_Twenty",     "Twenty_Thirty",  "Thirty_Fourty",       "Fourty_Fifty",
                       "Fifty_Sixty",   "Sixty_Seventy",  "Seventy_Eighty", "Eighty_Ninety",       "Ninety_Hundred",
                       "Hundred_OneTen", "OneTen_OneTwenty", "OneTwenty_OneThirty", "OneThirty_OneForty",
                       "OneForty_OneFifty"};

// A pack whose band i names the clip "pack<i>"; `missingBand` names a clip the pack lacks.
engine::Bytes Pack(int missingBand = -1, bool withConfig = true) {
  // The ordered variant keeps the keys in the order they are added, so the text lists the bands
  // from slowest to fastest.
  nlohmann::ordered_json config;
  std::vector<std::shared_ptr<engine::AudioClip>> clips;
  for (int i = 0; i < 15; ++i) {
    std::string name = "pack" + std::to_string(i);
    // Only the config entry changes for the missing band. All fifteen clips are still packed, so
    // the pack is sound except for one name that leads nowhere.
    config[kKeys[i]] = i == missingBand ? std::string("absent") : name;
    clips.push_back(ClipOf(name, 0.2f));
  }
  // Without the config the same text is stored under another name, so the pack opens but has no
  // "TrackSound" entry.
  return game::driving::BuildSoundPack(withConfig ? "TrackSound" : "Other", config.dump(2), clips);
}

class TrackSound : public SoundTest {
 protected:
  void LoadWithManager() {
    // The manager is created after the TrainManager, in the same scene builder.
    Load({}, [] { engine::GameObject::Create("TrackSoundManager")->AddComponent<TrackSoundManager>(); });
  }
  // "pack" when every band of the vehicle holds the pack's clip, "template" when every band
  // holds its template clip, "mixed" otherwise.
  static std::string Clips(CoachAudioController* a) {
    // An empty band counts for neither side, so a single one gives "mixed", as does a pack applied
    // to only some bands.
    int pack = 0, templ = 0;
    auto bands = a->BandClips();
    for (std::size_t i = 0; i < bands.size(); ++i) {
      const auto& c = *bands[i];
      if (c && c->name == "pack" + std::to_string(i)) ++pack;
      // A substring is enough here because the prefix differs between coaches and end vehicles.
      if (c && c->name.find("_band" + std::to_string(i)) != std::string::npos) ++templ;
    }
    return pack == 15 ? "pack" : templ == 15 ? "template" : "mixed";
  }
};

}  // namespace

TEST_F(TrackSound, PackGoesToEveryCoachButTheEndVehicles) {
  ASSERT_TRUE(game::driving::WritePack(BundleFolder(), "Rajdhani Rails", Pack()));
  TrainSelector::coachSfxModel = std::make_shared<CoachSfxModel>("Rajdhani Rails", TC::CoachType::ICF, true);
  LoadWithManager();
  auto rake = vehicles();
  ASSERT_EQ(rake.size(), 4u);
  // Only the first coach is waited for. The second is checked with no further frame, so both must
  // have changed in the same step.
  ASSERT_TRUE(StepUntil([&] { return Clips(rake[1]) == "pack"; }));
  EXPECT_EQ(Clips(rake[2]), "pack");
  EXPECT_EQ(Clips(rake[0]), "template");
  EXPECT_EQ(Clips(rake[3]), "template");

  // The rake now rolls with the pack's clips.
  loco()->maxSpeed = 150;
  loco()->inertiaDecelerationRate = 0;
  loco()->speed = 45;
  Step();
  // A speed of 45 falls in the 40 to 50 band, which is index 4.
  EXPECT_EQ(rake[1]->coachAudioSource->clip->name, "pack4");
}

// Every failure leaves all vehicles with their template clips; no step applies half a pack.
TEST_F(TrackSound, FailedLoadsKeepTheTemplateClips) {
  struct Case {
    const char* name;
    const char* bundleName;  // nullptr: no track-sound record
    bool writePack;
    // The band whose clip is absent, or -1 for none. The cases use both ends: with 14, a loader
    // that assigned clips as it went would already have replaced fourteen before meeting the gap.
    int missingBand;
    bool withConfig;
    const char* log;  // the log line that marks the end of the attempt (nullptr: none)
  } cases[] = {
      {"no record", nullptr, false, -1, true, nullptr},
      {"bundle file missing", "Gone", false, -1, true, "Failed to load track sound \"Gone\""},
      {"not a bundle", "Broken", false, -1, true, "Failed to load track sound \"Broken\""},
      {"no TrackSound text", "NoConfig", true, -1, false, "Failed to load track sound \"NoConfig\""},
      {"last band's clip missing", "Partial", true, 14, true, "does not hold"},
      {"first band's clip missing", "Partial", true, 0, true, "does not hold"},
      {"name leaves the folder", "../Escape", false, -1, true, "not a plain file name"},
      {"empty name", "", false, -1, true, "not a plain file name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RestartEngine();
    // Cleared for each case, so a message from the case before can't end the wait early.
    log_->Clear();
    if (c.writePack) {
      ASSERT_TRUE(game::driving::WritePack(BundleFolder(), c.bundleName, Pack(c.missingBand, c.withConfig)));
    }
    // The case is picked by its name, so renaming it in the table would drop the broken file and
    // turn this into a second missing-file case.
    if (std::string(c.name) == "not a bundle") {
      ASSERT_TRUE(game::driving::WritePack(BundleFolder(), "Broken", engine::Bytes{'n', 'o', 't', ' ', 'z', 'i', 'p'}));
    }
    // A good pack one folder up, where "../Escape" would lead.
    ASSERT_TRUE(game::driving::WritePack(BundleFolder().parent_path(), "Escape", Pack()));
    if (c.bundleName) TrainSelector::coachSfxModel = std::make_shared<CoachSfxModel>(c.bundleName, TC::CoachType::ICF, true);
    LoadWithManager();
    if (c.log) {
      ASSERT_TRUE(StepUntil([&] { return log_->Contains(c.log); })) << log_->Dump();
    } else {
      // With no record there is no message to wait for, so a fixed run of frames stands in and the
      // manager must stay silent.
      Step(20);
      EXPECT_FALSE(log_->Contains("[TrackSoundManager]"));
    }
    // A few frames more, so that clips applied after the message would still be noticed.
    Step(3);
    for (auto* v : vehicles()) EXPECT_EQ(Clips(v), "template");
  }
}

TEST_F(TrackSound, BuiltInPackIsAValidTrackSoundPack) {
  ASSERT_TRUE(game::driving::WritePack(BundleFolder(), "Default", game::driving::BuildDefaultTrackSoundPack()));
  TrainSelector::coachSfxModel = std::make_shared<CoachSfxModel>("Default", TC::CoachType::ICF, true);
  LoadWithManager();
  auto rake = vehicles();
  ASSERT_TRUE(StepUntil([&] { return rake[1]->zeroToTen && rake[1]->zeroToTen->name == "Track_0"; }));
  // The built-in pack numbers its clips from 0, so the fifteenth and last band holds "Track_14".
  EXPECT_EQ(rake[2]->oneFortyToOneFifty->name, "Track_14");
  EXPECT_GT(rake[2]->oneFortyToOneFifty->length(), 1.0f);
  EXPECT_FALSE(log_->Contains("[TrackSoundManager]"));
}
