// The built-in vehicle templates every route scene lists.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/io/Texture2D.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "game/driving/train/CoachController.h"
#include "game/driving/train/LocomotiveController.h"
#include "game/scenes/routes/TrainTemplates.h"
#include "kits/railroad/Locomotive.h"
#include "kits/railroad/SpeedMonitor.h"
#include "kits/railroad/Wagon.h"

namespace {

namespace TC = kestovarstudio::Trains::Coach;
using kestovarstudio::Trains::Locomotive::LocomotiveController;
using namespace game::routes;

// The constructor registers the templates and then loads an empty scene. Its builder creates
// nothing, so the vehicles a test finds are the ones it instantiates itself. GoogleTest builds a
// new fixture object for each test, so both steps run again before each body.
class TrainTemplatesTest : public testing_support::EngineTest {
 protected:
  TrainTemplatesTest() {
    RegisterTrainTemplates();
    engine::SceneManager::AddToBuild("Boot", [] {});
    engine::SceneManager::LoadScene("Boot");
  }
};

TEST_F(TrainTemplatesTest, EveryLocomotiveTypeHasADrivableTemplate) {
  // This list is written by hand: a new locomotive type is tested only once it is added here, and
  // a new diesel must also be added to the check inside the loop.
  const LocomotiveType types[] = {LocomotiveType::Wap7, LocomotiveType::Wap5, LocomotiveType::Wdg,
                                  LocomotiveType::Wdm,  LocomotiveType::Wam4, LocomotiveType::Wap4};
  for (auto type : types) {
    SCOPED_TRACE(ToString(type));
    auto model = MakeLocomotiveModel(type);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->locomotiveType, type);
    auto* go = engine::Instantiate(model->locomotive);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->tag, "Loco");
    EXPECT_NE(go->GetComponent<railroad::Locomotive>(), nullptr);
    EXPECT_NE(go->GetComponent<engine::BoxCollider>(), nullptr);
    auto* c = go->GetComponent<LocomotiveController>();
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->controller(), nullptr);
    auto* reg = c->controller();
    // Wdg and Wdm count as diesels and must have no pantograph, while the other four must have
    // one. For Wap7 the flag is false, so HasPantograph() is expected to be true.
    bool diesel = type == LocomotiveType::Wdg || type == LocomotiveType::Wdm;
    EXPECT_EQ(reg->HasPantograph(), !diesel);
    EXPECT_TRUE(reg->HasDoor());
    EXPECT_TRUE(reg->trainSpeedMonitor);
    EXPECT_TRUE(reg->locomotiveEngineAudio);
    EXPECT_TRUE(reg->Cabin && reg->LocoPilotView && reg->SideView && reg->FrontView && reg->HonkZone && reg->Listner);
    EXPECT_TRUE(reg->hornStartA && reg->hornLoopA && reg->hornEndA && reg->hornStartB && reg->hornLoopB && reg->hornEndB);
    // Required of the diesels too, although they report no pantograph.
    EXPECT_TRUE(reg->pantoGraphConnect);
    // The livery model dresses the very materials the renderer draws with.
    auto* r = go->GetComponentInChildren<engine::Renderer>();
    ASSERT_NE(r, nullptr);
    // Must stop the test here, because front() on an empty vector is undefined.
    ASSERT_FALSE(model->dLCTextureModel.dLCTextureModelBuilders.empty());
    // Compares the material objects themselves, not their contents: an equal copy would fail,
    // since a texture set through the model would then never reach the renderer.
    EXPECT_EQ(r->sharedMaterial(), model->dLCTextureModel.dLCTextureModelBuilders.front().material);
    EXPECT_TRUE(r->sharedMaterial()->mainTexture());
  }
}

TEST_F(TrainTemplatesTest, EveryCoachAndEndVehicleTypeHasATemplate) {
  std::vector<std::shared_ptr<TC::CoachModel>> models;
  // The casts rely on the coach types being numbered 1 to 8 and the end vehicles 1 to 5, which
  // gives 13 models. A type numbered past either bound is not covered until that bound is raised.
  for (int i = 1; i <= 8; ++i) models.push_back(MakeCoachModel(static_cast<TC::CoachType>(i)));
  for (int i = 1; i <= 5; ++i) models.push_back(MakeEOGModel(static_cast<TC::EOGType>(i)));
  EXPECT_EQ(MakeCoachModel(TC::CoachType::NONE), nullptr);
  EXPECT_EQ(MakeEOGModel(TC::EOGType::NONE), nullptr);
  for (const auto& model : models) {
    // Comes before the trace line, which already reads through the pointer.
    ASSERT_TRUE(model);
    SCOPED_TRACE(model->coachName);
    // Exactly one of the two types may be set. A coach gives false != true and passes; a model
    // with both set, or with neither, compares equal values and fails.
    EXPECT_NE(model->coachType == TC::CoachType::NONE, model->eogType == TC::EOGType::NONE);
    // Two copies of the same template are needed for the material comparison at the end of the
    // loop.
    auto* a = engine::Instantiate(model->coach);
    auto* b = engine::Instantiate(model->coach);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->GetComponent<railroad::Wagon>(), nullptr);
    EXPECT_NE(a->GetComponent<engine::BoxCollider>(), nullptr);
    // That tag is the one locomotives carry, so a coach bearing it could be taken for one.
    EXPECT_NE(a->tag, "Loco");
    auto* c = a->GetComponent<CoachController>();
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->_coachController(), nullptr);
    EXPECT_TRUE(c->_coachController()->doorLeft && c->_coachController()->doorRight && c->_coachController()->rearView);
    // Instances share their materials, so one livery dresses the whole rake.
    EXPECT_EQ(a->GetComponentInChildren<engine::Renderer>()->sharedMaterial(),
              b->GetComponentInChildren<engine::Renderer>()->sharedMaterial());
  }
}

TEST_F(TrainTemplatesTest, EachRouteSceneStartsFromFreshMaterials) {
  auto before = TrainMaterial("LHB/Body");
  before->SetTexture("_BumpMap", std::make_shared<engine::Texture2D>(1, 1));
  before->EnableKeyword("_NORMALMAP");
  ResetTrainMaterials();
  // The model has to be made after the reset, so that its first builder shows the material a new
  // route scene would get.
  auto after = MakeCoachModel(TC::CoachType::LHB)->coachDlcTextureModel.dLCTextureModelBuilders.front().material;
  EXPECT_NE(after, before);
  EXPECT_FALSE(after->HasTexture("_BumpMap")) << "last drive's livery would show through";
  EXPECT_FALSE(after->IsKeywordEnabled("_NORMALMAP"));
}

TEST_F(TrainTemplatesTest, InteriorTogglesWithTheDoors) {
  auto* go = engine::Instantiate(MakeCoachModel(TC::CoachType::LHB)->coach);
  auto* reg = go->GetComponent<CoachController>()->_coachController();
  ASSERT_TRUE(reg->interior);
  // The starting state is read, not assumed, so the test holds whether the interior begins shown
  // or hidden. From false, the first toggle must give true and the second false again.
  bool shown = reg->interior->activeSelf();
  reg->ToggleDoors();
  EXPECT_NE(reg->interior->activeSelf(), shown);
  reg->ToggleDoors();
  EXPECT_EQ(reg->interior->activeSelf(), shown);
}

}  // namespace
