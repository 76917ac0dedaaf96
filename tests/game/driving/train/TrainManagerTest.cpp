// TrainManager in a scene: building at Awake, the train on its track and the spawn events at
// Start.
#include <gtest/gtest.h>

#include "TrainFixtures.h"
#include "engine/io/Texture2D.h"
#include "engine/render/Renderer.h"
#include "kits/railroad/Route.h"
#include "kits/railroad/RouteManager.h"
#include "kits/railroad/Spline.h"
#include "kits/railroad/SplineFollower.h"

namespace train_test {
namespace {

// A straight kilometre of track.
void AddRailway() {
  // Nests Railway, Track and Spline, and links them through the `routes` and `splines` lists. The
  // points run along z from 0 to 1000, so a track fraction converts directly: 0.5 is z = 500.
  auto* railway = engine::GameObject::Create("Railway");
  auto* manager = railway->AddComponent<railroad::RouteManager>();
  auto* track = engine::GameObject::Create("Track", railway->transform());
  auto* route = track->AddComponent<railroad::Route>();
  auto* spline = engine::GameObject::Create("Spline", track->transform())->AddComponent<railroad::Spline>();
  spline->controlPoints = {{0, 0, 0}, {0, 0, 500}, {0, 0, 1000}};
  route->splines.emplace_back(spline);
  manager->routes.emplace_back(route);
}

// Records what the spawn events deliver and in which order, so tests can compare the whole
// sequence at once.
class TrainManagerTest : public TrainTest {
 protected:
  // Wdg comes first on purpose: taking the first entry instead of matching the type would fail the
  // tests that expect a Wap7.
  LocomotiveModelList Locos() { return {LocoModel(LocomotiveType::Wdg, "Wdg", false), LocoModel(LocomotiveType::Wap7, "Wap7")}; }
  CoachModelList Coaches() {
    return {CoachModelOf(TC::CoachType::LHB, TC::EOGType::NONE, "LHB"), CoachModelOf(TC::CoachType::NONE, TC::EOGType::LHB_EOG, "EOG")};
  }
  void Subscribe() {
    // Two handlers on the same event show that subscribers are called in the order they
    // subscribed.
    subs_.push_back(TrainManager::OnLocomotiveSpawn().Subscribe([this](std::shared_ptr<TrainManager::ILocomotive> l) {
      order_.push_back("loco A");
      loco_ = l;
      // Sampled inside the handler, because a check after Step could not tell whether the train
      // was placed before or after the announcement.
      onTrackAtEvent_ = l->CurrentLocomotive() && l->CurrentLocomotive()->splineFollower()->onRoute();
    }));
    subs_.push_back(TrainManager::OnLocomotiveSpawn().Subscribe([this](auto) { order_.push_back("loco B"); }));
    subs_.push_back(TrainManager::OnCoachSpawn().Subscribe([this](std::shared_ptr<TrainManager::ICoach> c) {
      order_.push_back("coach");
      coach_ = c;
    }));
  }
  // The handles are kept with the fixture so the handlers stay subscribed through the test.
  std::vector<engine::Subscription> subs_;
  std::vector<std::string> order_;
  std::shared_ptr<TrainManager::ILocomotive> loco_;
  std::shared_ptr<TrainManager::ICoach> coach_;
  bool onTrackAtEvent_ = false;
};

// No TrainSelector field is set, so its defaults decide: a Wap7, no coach type and a limit of 0.
// The coach event is still raised, with an empty rake, so listeners can rely on it whenever a
// locomotive was built.
TEST_F(TrainManagerTest, UnpreparedDriveGetsAWap7WithoutCoaches) {
  Subscribe();
  LoadScene([this] {
    AddRailway();
    AddManager(Locos(), Coaches());
  });
  // The events are raised at Start, so the first step is needed before `order_` is read.
  Step();
  ASSERT_TRUE(TrainManager::Instance);
  auto loco = TrainManager::Instance->Locomotive();
  ASSERT_TRUE(loco->CurrentLocomotiveModel());
  EXPECT_EQ(loco->CurrentLocomotiveModel()->locomotiveType, LocomotiveType::Wap7);
  EXPECT_TRUE(TrainManager::Instance->Coach()->GetCoach().empty());
  EXPECT_TRUE(engine::FindObjectsOfType<railroad::Wagon>().empty());
  EXPECT_EQ(order_, (std::vector<std::string>{"loco A", "loco B", "coach"}));
}

// Follows one full train from selection through coupling and placement to the events.
TEST_F(TrainManagerTest, BuildsCouplesAndPlacesTheChosenTrainBeforeAnnouncingIt) {
  TrainSelector::locomotiveType = LocomotiveType::Wap7;
  TrainSelector::coachType = TC::CoachType::LHB;
  TrainSelector::eogType = TC::EOGType::LHB_EOG;
  TrainSelector::coachLimit = 8;
  Subscribe();
  LoadScene([this] {
    AddRailway();
    auto* m = AddManager(Locos(), Coaches());
    m->trainTrackIndex = 0;
    m->trainPosition = 0.5f;
  });
  // Built and coupled at creation, before any Start.
  auto loco = TrainManager::Instance->Locomotive()->CurrentLocomotive();
  // An assertion rather than an expectation, as the pointer is dereferenced from here on.
  ASSERT_TRUE(loco);
  // Eight coaches from the limit plus two generator cars. The generator cars do not count against
  // coachLimit.
  EXPECT_EQ(loco->connectedWagonCount(), 10);
  // Building the train announces nothing; that waits for Start.
  EXPECT_TRUE(order_.empty());
  Step();
  EXPECT_EQ(order_, (std::vector<std::string>{"loco A", "loco B", "coach"}));
  EXPECT_TRUE(onTrackAtEvent_);
  EXPECT_EQ(loco_, TrainManager::Instance->Locomotive());
  ASSERT_EQ(coach_->GetCoach().size(), 10u);
  // Position 0.5 on the 1000-unit track is z = 500.
  EXPECT_NEAR(loco->transform()->position().z, 500.0f, 0.5f);
  // Every vehicle stands on the rails behind the locomotive at its offset, none at the origin.
  for (auto& w : loco->connectedWagons) {
    // `offset` is the distance behind the locomotive, so a wagon with offset 40 must be at z =
    // 460. Ten wagons of 20 units need about 200, well within the 500 units of track behind the
    // locomotive.
    auto p = w->transform()->position();
    EXPECT_NEAR(p.z, 500.0f - w->offset, 0.5f) << w->gameObject()->name;
    EXPECT_NEAR(p.x, 0.0f, 0.01f);
  }
}

// The manager created first keeps the Instance slot. The later one must neither build a rake nor
// raise events, or the counts and the sequence below would double.
TEST_F(TrainManagerTest, SecondManagerDestroysItselfAndOneTrainIsBuilt) {
  TrainSelector::coachType = TC::CoachType::LHB;
  TrainSelector::coachLimit = 2;
  Subscribe();
  TrainManager* first = nullptr;
  LoadScene([&] {
    AddRailway();
    first = AddManager(Locos(), Coaches());
    AddManager(Locos(), Coaches());
  });
  // Two steps give the second manager's removal time to finish before objects are counted.
  Step(2);
  EXPECT_EQ(TrainManager::Instance.get(), first);
  EXPECT_EQ(engine::FindObjectsOfType<TrainManager>().size(), 1u);
  EXPECT_EQ(engine::FindObjectsOfType<railroad::Locomotive>().size(), 1u);
  // Two coaches from the limit and no generator car, since eogType was left at NONE.
  EXPECT_EQ(engine::FindObjectsOfType<railroad::Wagon>().size(), 2u);
  EXPECT_EQ(order_, (std::vector<std::string>{"loco A", "loco B", "coach"}));
}

// Wam4 is absent from Locos(), while the chosen coach and generator car both have models. The
// missing locomotive alone must stop the whole build, as wagons would have nothing to couple to.
TEST_F(TrainManagerTest, NoModelForTheLocomotiveBuildsNothingAndAnnouncesNothing) {
  TrainSelector::locomotiveType = LocomotiveType::Wam4;
  TrainSelector::coachType = TC::CoachType::LHB;
  TrainSelector::eogType = TC::EOGType::LHB_EOG;
  TrainSelector::coachLimit = 8;
  Subscribe();
  LoadScene([this] {
    AddRailway();
    AddManager(Locos(), Coaches());
  });
  Step(2);
  EXPECT_TRUE(order_.empty());
  EXPECT_TRUE(engine::FindObjectsOfType<railroad::Locomotive>().empty());
  EXPECT_TRUE(engine::FindObjectsOfType<railroad::Wagon>().empty()) << "no rake left uncoupled at the origin";
  EXPECT_TRUE(log_->Contains(engine::LogLevel::Warning, "No locomotive model for Wam4"));
}

// A driving component of the scene that listens from OnEnable, as the controls and cameras do.
struct SpawnListener : engine::Component {
  // Filled in after AddComponent, so OnEnable must not read it. The handlers use it later, when an
  // event fires, and the vector has to outlive the listener.
  std::vector<std::string>* heard = nullptr;
  engine::Subscription loco, coach;
  void OnEnable() override {
    loco = TrainManager::OnLocomotiveSpawn().Subscribe([this](auto) { heard->push_back("loco"); });
    coach = TrainManager::OnCoachSpawn().Subscribe([this](auto) { heard->push_back("coach"); });
  }
  void OnDisable() override {
    // Dropping both subscriptions when the scene goes keeps a dead listener from being called
    // during the next drive.
    loco.Reset();
    coach.Reset();
  }
};

// Loads the route twice and then an empty scene, checking that the static Instance follows the
// live scene and that nothing of the old train stays behind.
TEST_F(TrainManagerTest, NextDriveTakesOverFromTheUnloadedScene) {
  TrainSelector::coachType = TC::CoachType::LHB;
  TrainSelector::coachLimit = 2;
  std::vector<std::string> heard;
  LoadScene([&] {
    AddRailway();
    AddManager(Locos(), Coaches());
    // Made after the manager: it still subscribes before the train is announced.
    engine::GameObject::Create("Listener")->AddComponent<SpawnListener>()->heard = &heard;
  });
  Step();
  EXPECT_EQ(heard, (std::vector<std::string>{"loco", "coach"}));
  // A Ref turns false once its object is destroyed, which a raw pointer could not show.
  engine::Ref<TrainManager> first = TrainManager::Instance;
  // Held across the reload on purpose. The shared pointer outlives the scene, so its link to the
  // destroyed locomotive can be checked, and the new train cannot reuse its address and spoil the
  // comparison below.
  auto firstTrain = first->Locomotive();

  // Runs the same build function again, which creates a second manager and a second listener.
  engine::SceneManager::LoadScene("Route");
  Step(2);
  EXPECT_FALSE(first) << "the old manager went with its scene";
  ASSERT_TRUE(TrainManager::Instance) << "and the new scene's manager took its place";
  EXPECT_NE(TrainManager::Instance->Locomotive(), firstTrain);
  EXPECT_FALSE(firstTrain->CurrentLocomotive()) << "the old train went with its scene";
  EXPECT_EQ(engine::FindObjectsOfType<railroad::Locomotive>().size(), 1u);
  EXPECT_EQ(engine::FindObjectsOfType<railroad::Wagon>().size(), 2u);
  // One pair per drive. A first listener still subscribed would have added a third pair.
  EXPECT_EQ(heard, (std::vector<std::string>{"loco", "coach", "loco", "coach"}));

  // With no manager in the new scene, Instance must become empty instead of keeping the old one.
  engine::SceneManager::LoadScene("Boot");
  Step(2);
  EXPECT_FALSE(TrainManager::Instance);
  EXPECT_TRUE(engine::FindObjectsOfType<railroad::Locomotive>().empty());
  EXPECT_TRUE(engine::FindObjectsOfType<railroad::Wagon>().empty());
}

// A livery joins three things by name: a texture in the selector's map, the builder entry that
// asks for that name, and the material the entry dresses.
TEST_F(TrainManagerTest, LiveriesDressTheSharedMaterialsOfEveryVehicle) {
  auto locoMat = engine::Material::Create("Loco");
  auto coachMat = engine::Material::Create("Coach");
  auto eogMat = engine::Material::Create("Eog");
  // Wraps a template in another one that runs the inner builder and then adds a renderer with the
  // given material, so every built copy shares that one material.
  auto withRenderer = [](engine::Prefab inner, std::shared_ptr<engine::Material> m) {
    return engine::Prefab(inner.name(), [inner, m] {
      auto* root = inner.builder()();
      root->AddComponent<engine::Renderer>()->sharedMaterials = {m};
      return root;
    });
  };
  auto loco = LocoModel(LocomotiveType::Wap7, "Wap7");
  loco->locomotive = withRenderer(loco->locomotive, locoMat);
  // Asks for the texture "LocoBody" as ALBEDO, which ends up as the material's main texture.
  loco->dLCTextureModel.dLCTextureModelBuilders.push_back({"body", locoMat, {{"LocoBody", DLCTextureType::ALBEDO}}});
  auto coach = CoachModelOf(TC::CoachType::LHB, TC::EOGType::NONE, "LHB");
  coach->coach = withRenderer(coach->coach, coachMat);
  coach->coachDlcTextureModel.dLCTextureModelBuilders.push_back({"body", coachMat, {{"CoachBody", DLCTextureType::ALBEDO}}});
  // This template gets no renderer, so its material can be reached just through the builder entry.
  auto eog = CoachModelOf(TC::CoachType::NONE, TC::EOGType::LHB_EOG, "EOG");
  eog->coachDlcTextureModel.dLCTextureModelBuilders.push_back({"body", eogMat, {{"EogBody", DLCTextureType::ALBEDO}}});

  auto tex = [](const char* n) {
    auto m = std::make_shared<TextureMap>();
    (*m)[n] = std::make_shared<engine::Texture2D>(1, 1);
    return m;
  };
  // The selection must be complete before the scene loads, because the train is dressed while it
  // is being built.
  TrainSelector::SetLocomotiveTexture(tex("LocoBody"));
  TrainSelector::SetCoachTexture(tex("CoachBody"));
  TrainSelector::SetEogTexture(tex("EogBody"));
  TrainSelector::coachType = TC::CoachType::LHB;
  TrainSelector::eogType = TC::EOGType::LHB_EOG;
  TrainSelector::coachLimit = 3;
  LoadScene([&] {
    AddRailway();
    AddManager({loco}, {coach, eog});
  });
  // No Step comes first: the textures are in place as soon as the scene has loaded.
  EXPECT_EQ(locoMat->mainTexture(), TrainSelector::LocomotiveTexture()->at("LocoBody"));
  EXPECT_EQ(eogMat->mainTexture(), TrainSelector::EogTexture()->at("EogBody"));
  // Counts renderers that use the very same coach material, not a copy of it. The limit of 3 gives
  // three coaches; the locomotive has another material and the generator cars have no renderer, so
  // neither adds to the count.
  int dressed = 0;
  for (auto* r : engine::FindObjectsOfType<engine::Renderer>())
    if (r->sharedMaterial() == coachMat && r->sharedMaterial()->mainTexture() == TrainSelector::CoachTexture()->at("CoachBody"))
      ++dressed;
  EXPECT_EQ(dressed, 3);
}

}  // namespace
}  // namespace train_test
