/*
 * Tests the parts that bring the AI train into an episode and dress it. A stop point or a tag
 * trigger, entered as a volume, switches a sleeping train on; the trigger can also destroy its
 * target or raise a message that reaches the player's banner. Other tests pick train records at
 * random and put random liveries and horns on the train when it wakes. Each test builds its
 * objects inside Load, then moves vehicles into the volumes or runs time forward, and reads the
 * result from the objects, the banner or the materials.
 */
#include <gtest/gtest.h>

#include <set>

#include "WorldFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/io/AudioClip.h"
#include "engine/io/Texture2D.h"
#include "engine/render/Material.h"
#include "game/driving/world/AiTraffic.h"
#include "game/driving/world/AiTrainDress.h"

using namespace engine;
using world_test::WorldTest;

namespace {

class Traffic : public WorldTest {};

// --- Stop point releasing the AI train ---

class ReleasePoint : public WorldTest {
 protected:
  // Builds the stop point at 900 m with a sleeping AI train as its target, so a release shows as
  // the train becoming active. The flag decides whether the scene has a player's train. The prop
  // is a vehicle with no special tag, for entering the volume without the locomotive.
  void LoadRelease(bool train = true) {
    Load(
        [this] {
          release = Volume<RailwayAiTrafficController>("Stop here", 900);
          aiTrain = GameObject::Create("AI train");
          aiTrain->SetActive(false);
          release->ActivateAiTrain = aiTrain;
          prop = Vehicle("Prop", "Untagged");
        },
        train);
  }
  Ref<RailwayAiTrafficController> release;
  Ref<GameObject> aiTrain, prop;
};

TEST_F(ReleasePoint, TellsThePlayerToStop) {
  LoadRelease();
  loco()->speed = 40;
  // The message comes on entry, whatever the speed: at 40 the banner is shown although nothing is
  // released yet.
  MoveLocoTo(900);
  ASSERT_NE(banner(), nullptr);
  EXPECT_EQ(banner()->alertHeading->text, "Message");
  EXPECT_EQ(BannerText(), "Stop The Train");
  EXPECT_FALSE(release->activated);
}

TEST_F(ReleasePoint, WaitsForAnExactStandstillThenReleasesOnce) {
  LoadRelease();
  // The speed is compared with exactly zero. Even 0.001 kept up for a whole second inside the
  // volume does not release the train.
  loco()->speed = 0.001f;  // still creeping
  MoveLocoTo(900);
  RunFor(1.0);
  EXPECT_FALSE(release->activated);
  EXPECT_FALSE(aiTrain->activeSelf());

  loco()->speed = 0;
  // No new entry happens here: the locomotive is already inside and only its speed has changed, so
  // the point must go on checking after the entry.
  Step();
  EXPECT_TRUE(release->activated);
  EXPECT_TRUE(aiTrain->activeSelf());

  // Switched off again by something else: the point does not switch it back on.
  aiTrain->SetActive(false);
  // The player still stands inside at speed 0, so every condition for a release holds. Only the
  // activated flag set by the first one prevents another.
  RunFor(1.0);
  EXPECT_FALSE(aiTrain->activeSelf());
}

TEST_F(ReleasePoint, AnyColliderInsideCountsWhileThePlayerStands) {
  LoadRelease();
  loco()->speed = 0;  // standing at the start, outside the volume
  Step();
  EXPECT_FALSE(release->activated);
  // The two conditions are met by different objects: the prop is the one inside the volume, and
  // the player's locomotive, still outside, supplies the speed of 0.
  MoveTo(prop.get(), 900);
  Step();
  EXPECT_TRUE(aiTrain->activeSelf());
}

TEST_F(ReleasePoint, SceneWithoutTrainNeverReleases) {
  // With no player's train there is no standstill to find, so a collider inside the volume is not
  // enough.
  LoadRelease(false);
  MoveTo(prop.get(), 900);
  RunFor(1.0);
  EXPECT_FALSE(release->activated);
  EXPECT_FALSE(aiTrain->activeSelf());
}

// --- Tag trigger ---

TEST_F(Traffic, TagTriggerRunsDestroyThenEnableThenMessage) {
  // In the second row all three flags are set: the target is destroyed, enabling it is skipped and
  // the message is still raised. The last row sets the same flags with a wrong tag, and nothing
  // happens at all.
  struct Case {
    const char* name;
    bool destroy, enable, message;
    const char* tag;  // of the collider that enters
    bool alive, active, raised;
  } cases[] = {
      {"enable", false, true, false, "Loco", true, true, false},
      {"destroy wins over enable", true, true, true, "Loco", false, false, true},
      {"message only", false, false, true, "Loco", true, false, true},
      {"other tag", true, true, true, "Traffic", true, false, false},
  };
  for (const auto& c : cases) {
    Ref<AITrafficManager> trigger;
    Ref<GameObject> target;
    // Every case gets a newly built scene, since an earlier one may have destroyed the target or
    // left it switched on.
    Load([&] {
      trigger = Volume<AITrafficManager>("Trigger", 900);
      target = GameObject::Create("Target");
      target->SetActive(false);
      trigger->target = target;
      trigger->destroyTarget = c.destroy;
      trigger->enableTarget = c.enable;
      trigger->showMessage = c.message;
      trigger->targetTag = "Loco";
    });
    int raised = 0;
    trigger->ShowMessage.AddListener([&raised] { ++raised; });
    // The player's locomotive carries the expected tag. For the other tag a separate vehicle is
    // made, so the tag decides and not the way of entering.
    GameObject* other = std::string(c.tag) == "Loco" ? loco()->gameObject() : Vehicle("Other", c.tag);
    MoveTo(other, 900);
    // A Ref turns false once its object is destroyed, which is how the test tells a dead target
    // from a sleeping one. The state of the target may be read only after that check.
    EXPECT_EQ(static_cast<bool>(target), c.alive) << c.name;
    if (target) {
      EXPECT_EQ(target->activeSelf(), c.active) << c.name;
    }
    EXPECT_EQ(raised, c.raised ? 1 : 0) << c.name;
    if (c.destroy && c.tag == std::string("Loco")) {
      // The trigger holds its own reference to the target, and that has to read as empty too.
      EXPECT_FALSE(trigger->target) << c.name;
    }
  }
}

TEST_F(Traffic, BoundMessageAnnouncesOvertaking) {
  Ref<AITrafficManager> trigger;
  Load([&trigger] {
    trigger = Volume<AITrafficManager>("Trigger", 900);
    trigger->showMessage = true;
    trigger->targetTag = "Loco";
    // The listener keeps a plain pointer to the trigger. The event is a member of that same
    // trigger, so the listener does not outlive what it points to.
    AITrafficManager* self = trigger.get();
    trigger->ShowMessage.AddPersistentListener([self] { self->ShowMess(); });
  });
  MoveLocoTo(900);
  ASSERT_NE(banner(), nullptr);
  EXPECT_EQ(BannerText(), "OVERTAKING AHEAD!");
  // The banner is still up at 2.3 s and gone at 2.6 s, so its display time ends between the two.
  RunFor(2.3);
  EXPECT_TRUE(banner()->isShowing);
  RunFor(0.3);
  EXPECT_FALSE(banner()->isShowing);

  // Called directly, with no entry and no event: the given text replaces the fixed one.
  trigger->ShowMessages("Goods train on the left");
  EXPECT_EQ(BannerText(), "Goods train on the left");
}

// --- AI train records ---

std::shared_ptr<AITrafficTrainModle> Records(int n) {
  auto m = std::make_shared<AITrafficTrainModle>();
  for (int i = 0; i < n; ++i) {
    auto r = std::make_shared<AITrafficDatabase>();
    r->trainName = "AI " + std::to_string(i);
    m->aiTrafficTrain.push_back(r);
  }
  return m;
}

TEST_F(Traffic, RandomRecordNeverRepeatsTheLastPick) {
  auto none = Records(0);
  EXPECT_EQ(none->GetRandomAITrafficTrain(), nullptr);
  auto one = Records(1);
  // A single record has to be returned again and again. The rule against repeats gives way here,
  // or there would be nothing to return.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(one->GetRandomAITrafficTrain(), one->aiTrafficTrain[0]);
  // With 2 records the picks must alternate. With 3 there is a real choice each time, and 60 picks
  // give every record ample chance to turn up.
  for (int n : {2, 3}) {
    auto many = Records(n);
    std::set<AITrafficDatabase*> seen;
    auto last = many->GetRandomAITrafficTrain();
    for (int i = 0; i < 60; ++i) {
      auto next = many->GetRandomAITrafficTrain();
      ASSERT_NE(next, last) << n << " records, pick " << i;
      // The stored index must belong to the record just returned, since it is what tells the next
      // pick which one to avoid.
      EXPECT_EQ(many->GetAITrafficTrain(many->lastRandomIndex), next);
      seen.insert(next.get());
      last = next;
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(n));
  }
}

TEST_F(Traffic, RecordByIndexIsNullOutOfRange) {
  auto m = Records(2);
  // Two records have the indexes 0 and 1, so -1 and 2 are the nearest values outside on either
  // side.
  EXPECT_EQ(m->GetAITrafficTrain(-1), nullptr);
  EXPECT_EQ(m->GetAITrafficTrain(2), nullptr);
  EXPECT_EQ(m->GetAITrafficTrain(1), m->aiTrafficTrain[1]);
}

TEST_F(Traffic, FirstManagerIsInstanceAndEachPicksATrain) {
  Ref<AiTrafficTrainManager> first, second, empty;
  Load([&] {
    first = GameObject::Create("Traffic A")->AddComponent<AiTrafficTrainManager>();
    first->trains = Records(2);
    // The second manager does not take over Instance, and it is not destroyed for being second.
    // Its list has one record, so its pick is certain, while the first manager's may be either of
    // two.
    second = GameObject::Create("Traffic B")->AddComponent<AiTrafficTrainManager>();
    second->trains = Records(1);
    empty = GameObject::Create("Traffic C")->AddComponent<AiTrafficTrainManager>();
  });
  EXPECT_EQ(AiTrafficTrainManager::Instance.get(), first.get());
  ASSERT_TRUE(second);
  EXPECT_NE(first->currentAiTrafficTrain, nullptr);
  EXPECT_EQ(second->currentAiTrafficTrain, second->trains->aiTrafficTrain[0]);
  EXPECT_EQ(empty->currentAiTrafficTrain, nullptr);
  first->ShowMessage();
  EXPECT_EQ(BannerText(), "OVERTAKING AHEAD!");
}

TEST_F(Traffic, ApplyTextureDressesBothMaterials) {
  AITrafficDatabase r;
  r.locomotiveMat = Material::Create("AI loco");
  auto loco = std::make_shared<Texture2D>(2, 2);
  auto coach = std::make_shared<Texture2D>(2, 2);
  // The missing coach material must not stop the locomotive's material from being dressed in the
  // same call.
  r.ApplyTexture(loco, coach);  // no coach material: skipped
  EXPECT_EQ(r.locomotiveMat->mainTexture(), loco);
  r.coachMat = Material::Create("AI coach");
  r.ApplyTexture(loco, coach);
  EXPECT_EQ(r.coachMat->mainTexture(), coach);
}

// --- AI train dress ---

TEST_F(Traffic, SwitchedOnAiTrainTakesRandomLiveryAndHorn) {
  auto locoDb = std::make_shared<RandomAILocomotiveTexturesDB>();
  auto coachDb = std::make_shared<RandomAICoachTexturesDB>();
  for (int i = 0; i < 3; ++i) {
    locoDb->aiLocomotiveTextures.push_back(std::make_shared<Texture2D>(2, 2));
    coachDb->aiCoachTextures.push_back(std::make_shared<Texture2D>(2, 2));
  }
  auto hornDb = std::make_shared<RandomAIHornDB>();
  hornDb->hornAudio = {AudioClip::Create("HornA", 100, 1, 8000), AudioClip::Create("HornB", 100, 1, 8000)};
  auto locoMat = Material::Create("AI loco");
  auto coachMat = Material::Create("AI coach");
  Ref<GameObject> ai;
  Ref<AudioSource> horn;
  Load([&] {
    ai = GameObject::Create("AI train");
    // Asleep before the components are added, so their random choice waits until the train is
    // switched on. Until then the materials have no texture.
    ai->SetActive(false);
    auto* dress = ai->AddComponent<RandomAiTrainTextureGenerator>();
    dress->randomAILocomotiveTexturesDB = locoDb;
    dress->randomAICoachTexturesDB = coachDb;
    dress->aiLocomotiveMat = locoMat;
    dress->aiCoachMat = coachMat;
    horn = ai->AddComponent<AudioSource>();
    // With automatic play off, a silent source at the end shows that the generator only assigns
    // the clip and does not start it.
    horn->playOnAwake = false;
    auto* h = ai->AddComponent<RandomAiTrainHornGenerator>();
    h->aIHornDB = hornDb;
    h->hornSource = horn;
  });
  EXPECT_EQ(locoMat->mainTexture(), nullptr);  // asleep until switched on
  ai->SetActive(true);
  auto in = [](const auto& list, const auto& item) { return std::find(list.begin(), list.end(), item) != list.end(); };
  EXPECT_TRUE(in(locoDb->aiLocomotiveTextures, locoMat->mainTexture()));
  EXPECT_TRUE(in(coachDb->aiCoachTextures, coachMat->mainTexture()));
  EXPECT_TRUE(in(hornDb->hornAudio, horn->clip));
  EXPECT_FALSE(horn->isPlaying());
}

TEST_F(Traffic, EmptyListsLeaveTheTrainAsItIs) {
  auto original = std::make_shared<Texture2D>(2, 2);
  auto locoMat = Material::Create("AI loco");
  locoMat->SetMainTexture(original);
  Ref<AudioSource> horn;
  Load([&] {
    auto* ai = GameObject::Create("AI train");
    // This train is awake from the start, so both generators run as the scene loads. The coach
    // list and the coach material are not set at all, which has to be tolerated along with the
    // empty lists.
    auto* dress = ai->AddComponent<RandomAiTrainTextureGenerator>();
    dress->randomAILocomotiveTexturesDB = std::make_shared<RandomAILocomotiveTexturesDB>();
    dress->aiLocomotiveMat = locoMat;
    horn = ai->AddComponent<AudioSource>();
    auto* h = ai->AddComponent<RandomAiTrainHornGenerator>();
    h->aIHornDB = std::make_shared<RandomAIHornDB>();
    h->hornSource = horn;
  });
  EXPECT_EQ(locoMat->mainTexture(), original);
  EXPECT_EQ(horn->clip, nullptr);
}

TEST_F(Traffic, StopTrainAudioFadesCoachSoundsOverTwentyFourSeconds) {
  Ref<RandomAiTrainTextureGenerator> dress;
  Ref<AudioSource> a, b;
  Load([&] {
    auto* ai = GameObject::Create("AI train");
    dress = ai->AddComponent<RandomAiTrainTextureGenerator>();
    a = GameObject::Create("Coach 1", ai->transform())->AddComponent<AudioSource>();
    b = GameObject::Create("Coach 2", ai->transform())->AddComponent<AudioSource>();
    b->volume = 0.5f;
    // The empty entry stands for a coach without a source, and the fade has to pass over it. The
    // second source starts at 0.5 to show that the fade reaches zero from any starting volume.
    dress->coachAudio = {a, b, nullptr};
  });
  dress->StopTrainAudio();
  // Halfway through the 24 s the first source must be strictly between silent and full. The
  // further 12.1 s bring the total to 24.1 s, just past the end.
  RunFor(12.0);
  EXPECT_GT(a->volume, 0.0f);
  EXPECT_LT(a->volume, 1.0f);
  RunFor(12.1);
  EXPECT_FLOAT_EQ(a->volume, 0.0f);
  EXPECT_FLOAT_EQ(b->volume, 0.0f);
}

}  // namespace
