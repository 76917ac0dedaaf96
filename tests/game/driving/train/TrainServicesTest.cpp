// The locomotive and coach services on their own: catalogues, the rake, the pantograph cycle
// and liveries.
#include <gtest/gtest.h>

#include <algorithm>

#include "TrainFixtures.h"
#include "engine/core/Time.h"
#include "engine/io/Texture2D.h"
#include "game/driving/train/CoachService.h"
#include "game/driving/train/DLCLoaderService.h"
#include "game/driving/train/LocomotiveService.h"

namespace train_test {
namespace {

using kestovarstudio::Trains::Coach::CoachService;
using kestovarstudio::Trains::Locomotive::LocomotiveService;

// Every test here starts from a scene loaded with an empty builder, so the wagons found in it
// later are those the test itself spawned. The loader is made after the scene and shared by all
// the services of a test.
class TrainServicesTest : public TrainTest {
 protected:
  TrainServicesTest() {
    LoadScene([] {});
    loader_ = std::make_shared<DLCLoaderService>();
  }
  std::shared_ptr<DLCLoaderService> loader_;
};

TEST_F(TrainServicesTest, CataloguesKeepTheFirstModelOfEachType) {
  auto wap7a = LocoModel(LocomotiveType::Wap7, "Wap7 A");
  auto wap7b = LocoModel(LocomotiveType::Wap7, "Wap7 B");
  auto wdg = LocoModel(LocomotiveType::Wdg, "Wdg");
  // The list order decides the winner: Wap7 A stands before Wap7 B, so three models give two
  // entries and the second Wap7 is dropped without replacing the first.
  LocomotiveService locos({wap7a, wdg, wap7b}, loader_);
  EXPECT_EQ(locos.AvailableLocomotives().size(), 2u);
  EXPECT_EQ(locos.AvailableLocomotives().at(LocomotiveType::Wap7), wap7a);
  // Nothing has been spawned yet, and the service already reports a state. The 2.14 s is the wait
  // that the pantograph tests further down measure.
  EXPECT_EQ(locos.currentPantographState(), PantographState::NotConnected);
  EXPECT_FLOAT_EQ(locos.pantographAnimationDuration(), 2.14f);

  auto lhbA = CoachModelOf(TC::CoachType::LHB, TC::EOGType::NONE, "LHB A");
  auto both = CoachModelOf(TC::CoachType::ICF, TC::EOGType::ICF_SLR, "ICF with SLR");
  // The two catalogues are filled independently. LHB B comes too late for the LHB coach entry,
  // which LHB A holds, yet it is the first model with LHB_EOG and so keeps LHB EOG out of that
  // entry.
  auto lhbB = CoachModelOf(TC::CoachType::LHB, TC::EOGType::LHB_EOG, "LHB B");
  auto eog = CoachModelOf(TC::CoachType::NONE, TC::EOGType::LHB_EOG, "LHB EOG");
  CoachService coaches({lhbA, both, lhbB, eog}, loader_);
  EXPECT_EQ(coaches.AvailableCoach().at(TC::CoachType::LHB), lhbA);
  EXPECT_EQ(coaches.AvailableEOG().at(TC::EOGType::LHB_EOG), lhbB);
  // One model may serve in both roles.
  EXPECT_EQ(coaches.AvailableCoach().at(TC::CoachType::ICF), both);
  EXPECT_EQ(coaches.AvailableEOG().at(TC::EOGType::ICF_SLR), both);
  // NONE means that a model lacks the role and is not a key. LHB A has no end-vehicle type and LHB
  // EOG has no coach type, and neither leaves an entry under NONE.
  EXPECT_EQ(coaches.AvailableCoach().count(TC::CoachType::NONE), 0u);
  EXPECT_EQ(coaches.AvailableEOG().count(TC::EOGType::NONE), 0u);

  LocomotiveService empty({}, loader_);
  EXPECT_TRUE(empty.AvailableLocomotives().empty());
}

// Each row spawns a rake, couples it to a fresh locomotive and compares two views of it: the
// wagons coupled behind the locomotive and the registry returned by GetCoach. The views differ
// when a model has no controller.
TEST_F(TrainServicesTest, RakeCompositionAndCouplingOrder) {
  struct Row {
    const char* name;
    int count;
    TC::CoachType coach;
    TC::EOGType eog;
    bool coachHasController;
    bool eogHasController;
    std::vector<std::string> coupled;  // names behind the locomotive, front to back
    std::vector<std::string> listed;   // GetCoach values by key
  };
  std::vector<std::string> eight(8, "LHB");
  // Takes the list by value, so the shared list of eight stays as it is. One end vehicle goes to
  // the front and one to the rear: 8 names become 10.
  auto withEnds = [&](std::vector<std::string> v) {
    v.insert(v.begin(), "EOG");
    v.push_back("EOG");
    return v;
  };
  // A count of 0 suppresses the end vehicles too, even though their type has a model. A coach type
  // without a model drops only the coaches, so the two end vehicles are still spawned and coupled
  // to each other's place in the train.
  const Row rows[] = {
      {"eight coaches between two end vehicles", 8, TC::CoachType::LHB, TC::EOGType::LHB_EOG, true, true, withEnds(eight),
       withEnds(eight)},
      {"no end-of-train vehicle", 8, TC::CoachType::LHB, TC::EOGType::NONE, true, true, eight, eight},
      {"a count of 0 spawns nothing", 0, TC::CoachType::LHB, TC::EOGType::LHB_EOG, true, true, {}, {}},
      {"a coach type without a model leaves the end vehicles", 8, TC::CoachType::ICF, TC::EOGType::LHB_EOG, true, true,
       {"EOG", "EOG"}, {"EOG", "EOG"}},
      {"end vehicles without a registry are coupled, not listed", 2, TC::CoachType::LHB, TC::EOGType::LHB_EOG, true, false,
       {"EOG", "LHB", "LHB", "EOG"}, {"LHB", "LHB"}},
      {"coaches without a registry are still coupled", 3, TC::CoachType::LHB, TC::EOGType::NONE, false, true,
       {"LHB", "LHB", "LHB"}, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    CoachService svc({CoachModelOf(TC::CoachType::LHB, TC::EOGType::NONE, "LHB", r.coachHasController),
                      CoachModelOf(TC::CoachType::NONE, TC::EOGType::LHB_EOG, "EOG", r.eogHasController)},
                     loader_);
    LocomotiveService locos({LocoModel(LocomotiveType::Wap7, "Wap7")}, loader_);
    // The order matters: the locomotive must exist before Connect receives it, and the offsets are
    // worked out once the wagons hang behind it.
    locos.Spawn(LocomotiveType::Wap7);
    svc.Spawn(r.count, r.coach, r.eog);
    svc.Connect(locos.CurrentLocomotive());
    svc.RecalculateWagonOffset();

    std::vector<std::string> coupled;
    for (auto& w : locos.CurrentLocomotive()->connectedWagons) coupled.push_back(w->gameObject()->name);
    EXPECT_EQ(coupled, r.coupled);
    std::vector<std::string> listed;
    // Keys run from 0 without gaps, also when some vehicles are not listed. With unregistered end
    // vehicles the two coaches get keys 0 and 1, not their places 1 and 2 in the train.
    int expectKey = 0;
    for (auto& [key, c] : svc.GetCoach()) {
      EXPECT_EQ(key, expectKey++);
      listed.push_back(c->gameObject()->name);
    }
    EXPECT_EQ(listed, r.listed);
    // Nothing is left standing apart from the train.
    EXPECT_EQ(engine::FindObjectsOfType<railroad::Wagon>().size(), r.coupled.size());
    // Offsets grow front to back.
    float last = 0;
    // Because the comparison starts at 0 and is strict, the first wagon needs a positive offset
    // and no two wagons may share one.
    for (auto& w : locos.CurrentLocomotive()->connectedWagons) {
      EXPECT_GT(w->offset, last);
      last = w->offset;
    }
    // The rows share one scene. Its root objects are destroyed and a frame is run, or the next
    // row's count of wagons would include those of this row.
    for (auto* go : engine::SceneManager::activeScene()->GetRootGameObjects()) engine::Destroy(go);
    Step();
  }
}

TEST_F(TrainServicesTest, TemplateWithoutAKitWagonIsLeftOut) {
  auto model = std::make_shared<TC::CoachModel>();
  model->coachName = "Crate";
  // The factory builds a bare object with no wagon component, which the service cannot couple.
  model->coach = engine::Prefab("Crate", [] { return engine::GameObject::Create("Crate"); });
  model->coachType = TC::CoachType::BOXCAR;
  CoachService svc({model}, loader_);
  // Three copies are asked for. None may stay in the wagon list, and after one frame no object
  // named Crate may be found in the scene either.
  svc.Spawn(3, TC::CoachType::BOXCAR, TC::EOGType::NONE);
  Step();
  EXPECT_TRUE(svc.wagons().empty());
  EXPECT_EQ(engine::GameObject::Find("Crate"), nullptr) << "nothing left standing at the origin";
  EXPECT_TRUE(log_->Contains(engine::LogLevel::Warning, "has no kit wagon"));
}

TEST_F(TrainServicesTest, RearAndMiddleKeysOfAFullRake) {
  CoachService svc({CoachModelOf(TC::CoachType::LHB, TC::EOGType::NONE, "LHB"),
                    CoachModelOf(TC::CoachType::NONE, TC::EOGType::LHB_EOG, "EOG")},
                   loader_);
  // Eight coaches and two end vehicles make 10 entries with keys 0 to 9, so the last key is the
  // rear end vehicle and 10 / 2 = 5 falls on a coach.
  svc.Spawn(8, TC::CoachType::LHB, TC::EOGType::LHB_EOG);
  const auto& keys = svc.GetCoach();
  ASSERT_EQ(keys.size(), 10u);
  EXPECT_EQ(keys.rbegin()->first, 9);
  EXPECT_EQ(keys.at(9)->gameObject()->name, "EOG");
  EXPECT_EQ(keys.at(static_cast<int>(keys.size()) / 2)->gameObject()->name, "LHB");
  // Both end vehicles are instances of one model, yet two objects.
  EXPECT_NE(keys.at(0)->gameObject(), keys.at(9)->gameObject());
}

// An empty component that gives the toggle routine something to run on. It does not depend on the
// service, so it is still there when a test drops the service.
struct Host : engine::Component {};

// Spawns a locomotive, takes both pantograph animators from its registry and records each
// published state with the time it arrived. Tests compare those times with the moment Toggle
// returned.
class PantographTest : public TrainServicesTest {
 protected:
  PantographTest() {
    svc_ = std::make_shared<LocomotiveService>(LocomotiveModelList{LocoModel(LocomotiveType::Wap7, "Wap7")}, loader_);
    // The controller and its registry belong to the spawned locomotive, so this has to come before
    // they are read.
    svc_->Spawn(LocomotiveType::Wap7);
    auto* reg = svc_->locomotiveController()->controller();
    front_ = reg->FrontPantograph;
    rear_ = reg->RearPantograph;
    host_ = engine::GameObject::Create("Host")->AddComponent<Host>();
    // Subscribing does not deliver the current state: the list is still empty until the first
    // toggle has finished.
    sub_ = svc_->OnGetPantographState().Subscribe([this](PantographState s) {
      events_.push_back({s, engine::Time::Elapsed()});
    });
  }
  // Starts the routine and returns without waiting for it. The time is taken before the start, so
  // a delay measured from it covers the whole wait.
  double Toggle() {
    double at = engine::Time::Elapsed();
    host_->StartRoutine(svc_->TogglePantograph(front_, rear_));
    return at;
  }
  std::shared_ptr<LocomotiveService> svc_;
  engine::Ref<engine::Animator> front_, rear_;
  Host* host_ = nullptr;
  engine::Subscription sub_;
  std::vector<std::pair<PantographState, double>> events_;
};

TEST_F(PantographTest, ThreeTogglesCycleRearFrontDown) {
  struct Stage {
    PantographState after;
    bool rearUp, frontUp;
  };
  // Rear up, then front up with the rear lowered, then both down. The last stage brings the state
  // back to the one the service began with.
  const Stage stages[] = {{PantographState::RearPanto, true, false},
                          {PantographState::FrontPanto, false, true},
                          {PantographState::NotConnected, false, false}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    double started = Toggle();
    // The animators move at once; the state waits for the animation.
    EXPECT_EQ(rear_->GetBool("pantoUp"), stages[i].rearUp);
    EXPECT_EQ(front_->GetBool("pantoUp"), stages[i].frontUp);
    // 2.0 s is just short of the 2.14 s wait, so the state must still be that of the stage before,
    // and no event has been added.
    RunFor(2.0);
    EXPECT_EQ(events_.size(), i);
    EXPECT_EQ(svc_->currentPantographState(), i == 0 ? PantographState::NotConnected : stages[i - 1].after);
    ASSERT_TRUE(RunUntil([&] { return events_.size() == i + 1; }, 1.0));
    EXPECT_EQ(events_.back().first, stages[i].after);
    // The tolerance accepts an event between 2.119 and 2.161 s after the toggle.
    EXPECT_NEAR(events_.back().second - started, 2.14, 0.021);
    EXPECT_EQ(svc_->currentPantographState(), stages[i].after);
  }
}

TEST_F(PantographTest, ToggleDuringTheWaitRepeatsTheStep) {
  Toggle();
  RunFor(1.0);
  // One second in, the published state is still NotConnected, so this toggle picks the rear
  // pantograph again. The waits end at about 2.14 and 3.14 s, both within the 4 s run, and each
  // reports RearPanto.
  Toggle();
  RunFor(3.0);
  ASSERT_EQ(events_.size(), 2u);
  EXPECT_EQ(events_[0].first, PantographState::RearPanto);
  EXPECT_EQ(events_[1].first, PantographState::RearPanto);
}

TEST_F(PantographTest, PausedGameHoldsThePantographAndADroppedServiceIsSafe) {
  Toggle();
  engine::Time::SetTimeScale(0);
  // Five seconds would be more than twice the wait if it were not counted in scaled time.
  RunFor(5.0);
  EXPECT_TRUE(events_.empty());
  // With time running again, the 3 s below are enough for the 2.14 s wait to end. An empty list
  // then comes from the dropped service and not from the pause.
  engine::Time::SetTimeScale(1);
  svc_.reset();  // the scene's services went away mid-move
  RunFor(3.0);
  EXPECT_TRUE(events_.empty());
}

TEST_F(TrainServicesTest, LiveryFillsOnlyTheSlotsItHasTexturesFor) {
  auto material = engine::Material::Create("Body");
  auto oldNormal = std::make_shared<engine::Texture2D>(1, 1);
  material->SetTexture("_BumpMap", oldNormal);
  DLCTextureModel model;
  // Each entry pairs a texture name with the kind of slot it fills. AssignTexture looks up the
  // supplied textures by these names, so a name that is not supplied leaves its slot alone.
  model.dLCTextureModelBuilders.push_back({"body",
                                           material,
                                           {{"Body", DLCTextureType::ALBEDO},
                                            {"Body_N", DLCTextureType::NORMAL},
                                            {"Body_H", DLCTextureType::HEIGHT},
                                            {"Body_R", DLCTextureType::ROUGHNESS}}});
  auto albedo = std::make_shared<engine::Texture2D>(2, 2);
  auto rough = std::make_shared<engine::Texture2D>(2, 2);
  // Only the albedo and the roughness are supplied. The old normal map stays, but its keyword is
  // not switched on, since keywords follow the maps assigned by this call.
  loader_->AssignTexture(model, {{"Body", albedo}, {"Body_R", rough}});
  EXPECT_EQ(material->GetTexture("_MainTex"), albedo);
  EXPECT_EQ(material->GetTexture("_BumpMap"), oldNormal) << "a missing normal map keeps the old one";
  EXPECT_FALSE(material->IsKeywordEnabled("_NORMALMAP"));
  EXPECT_TRUE(material->shaderKeywords().empty()) << "roughness has no slot";

  auto height = std::make_shared<engine::Texture2D>(2, 2);
  auto normal = std::make_shared<engine::Texture2D>(2, 2);
  // This time the albedo is the one left out, so the main texture of the first call has to survive
  // while both maps and their keywords are set.
  loader_->AssignTexture(model, {{"Body_H", height}, {"Body_N", normal}});
  EXPECT_EQ(material->GetTexture("_ParallaxMap"), height);
  EXPECT_EQ(material->GetTexture("_BumpMap"), normal);
  EXPECT_TRUE(material->IsKeywordEnabled("_PARALLAXMAP"));
  EXPECT_TRUE(material->IsKeywordEnabled("_NORMALMAP"));
  EXPECT_EQ(material->GetTexture("_MainTex"), albedo);

  // A later livery without normal and height maps leaves both, and their keywords, in place.
  auto albedo2 = std::make_shared<engine::Texture2D>(2, 2);
  loader_->AssignTexture(model, {{"Body", albedo2}});
  EXPECT_EQ(material->GetTexture("_MainTex"), albedo2);
  EXPECT_EQ(material->GetTexture("_BumpMap"), normal);
  EXPECT_EQ(material->GetTexture("_ParallaxMap"), height);
  EXPECT_TRUE(material->IsKeywordEnabled("_NORMALMAP"));
  EXPECT_TRUE(material->IsKeywordEnabled("_PARALLAXMAP"));
}

}  // namespace
}  // namespace train_test
