/*
 * Builds a small route scene in code and checks the train that the custom mode assembles from the
 * player's stored choices or from picks made in the store. A test writes its choices and adjusts
 * the fixture's lists first and calls Load afterwards, because the assembly reads them while the
 * scene starts. The results are read from the static members of customModeModules, which outlive a
 * scene, and from fixture pointers that each build of the scene writes anew. Tables therefore
 * clear the stored values and load again for every row.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/io/Texture2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/ui/Slider.h"
#include "game/core/audio/AudioManager.h"
#include "game/driving/audio/LocomotiveAudioController.h"
#include "game/driving/custommode/CustomModeSelectionApi.h"
#include "game/driving/custommode/customMode.h"
#include "game/driving/custommode/customModeModules.h"
#include "game/services/store/GameStoreManager.h"
#include "kits/railroad/Locomotive.h"
#include "kits/railroad/Route.h"
#include "kits/railroad/RouteManager.h"
#include "kits/railroad/Spline.h"
#include "kits/railroad/TrainControlsPanel.h"
#include "kits/railroad/Wagon.h"

using namespace engine;
using kestovarstudio::custommode::Controllers::Coaches;
using kestovarstudio::custommode::Controllers::GeneratorCar;
using kestovarstudio::custommode::Controllers::LocoExtension;
using kestovarstudio::custommode::Controllers::LocomotiveExtension;
using kestovarstudio::custommode::Controllers::Locomotives;
using kestovarstudio::custommode::Controllers::materialData;
using kestovarstudio::custommode::Management::customMode;
using kestovarstudio::custommode::modules::customModeModules;
using kestovarstudio::custommode::SelectionApi::CustomModeSelectionApi;
using Api = CustomModeSelectionApi;

namespace {

// A locomotive template with its horn zone and a nested listener point.
Prefab LocoTemplate(const std::string& name) {
  // The builder runs when the template is instantiated, long after this function has returned, so
  // it captures its own copy of the name.
  return Prefab(name, [name] {
    auto* go = GameObject::Create(name);
    go->AddComponent<railroad::Locomotive>();
    GameObject::Create("HonkZone", go->transform());
    auto* cab = GameObject::Create("Cab", go->transform());
    GameObject::Create("Listner", cab->transform());
    return go;
  });
}

// Besides coaches and generator cars this also stands in for the second locomotive, which travels
// in the wagon list, and for a template that is wrongly listed as a locomotive.
Prefab WagonTemplate(const std::string& name) {
  return Prefab(name, [name] {
    auto* go = GameObject::Create(name);
    go->AddComponent<railroad::Wagon>();
    return go;
  });
}

// Dead entries are kept as "<missing>", so a wagon that was lost shows up in a comparison instead
// of shortening the list unnoticed.
std::vector<std::string> WagonNames() {
  std::vector<std::string> out;
  for (const auto& w : customModeModules::wagons) out.push_back(w ? w->gameObject()->name : "<missing>");
  return out;
}

// Reads the locomotive's own list, not the assembly's. Comparing it with WagonNames shows that
// what was built is also what was coupled, in the same order. Without a locomotive it gives an
// empty list.
std::vector<std::string> CoupledNames() {
  std::vector<std::string> out;
  if (!customModeModules::locomotive) return out;
  for (const auto& w : customModeModules::locomotive->connectedWagons)
    if (w) out.push_back(w->gameObject()->name);
  return out;
}

// The constructor prepares templates and registers the scene, but nothing is built until Load. A
// test can therefore replace the lists, drop the sun or set beforeAwake up to that moment.
class CustomModeAssembly : public testing_support::EngineTest {
 protected:
  CustomModeAssembly() {
    texture = std::make_shared<Texture2D>();
    secondMaterial = std::make_shared<Material>();
    auto extension = std::make_shared<LocomotiveExtension>();
    // A template with a Wagon and no Locomotive component, because the second locomotive is pulled
    // along as part of the rake.
    extension->locomotive = WagonTemplate("Loco2");
    extension->LocoExtensionData.push_back(LocoExtension{secondMaterial, texture});
    locomotives = {Locomotives{LocoTemplate("LocoA"), extension, 100},
                   Locomotives{LocoTemplate("LocoB"), extension, 100}};
    coaches = {Coaches{WagonTemplate("CoachA")}, Coaches{WagonTemplate("CoachB")}};
    generators = {GeneratorCar{WagonTemplate("Gen")}};
    // Registers the builder only. It captures the fixture, so each later load sees the fields as
    // the test has left them.
    SceneManager::AddToBuild("Route", [this] { BuildScene(); });
  }

  void BuildScene() {
    auto* track = GameObject::Create("Routes");
    auto* spline = track->AddComponent<railroad::Spline>();
    // A straight track of length 1000 along z, which makes positions easy to predict: the fraction
    // 0.25 set below means z = 250.
    spline->controlPoints = {{0, 0, 0}, {0, 0, 500}, {0, 0, 1000}};
    auto* route = track->AddComponent<railroad::Route>();
    route->splines.emplace_back(spline);
    track->AddComponent<railroad::RouteManager>()->routes.emplace_back(route);

    auto* hud = GameObject::Create("Hud");
    slider = hud->AddComponent<Slider>();
    // The throttle range that must survive when no speed is stored for the chosen locomotive.
    slider->SetMaxValue(150);
    panel = hud->AddComponent<railroad::TrainControlsPanel>();

    // Without the sun this leaves the pointer as it was, so a test that switches withSun off after
    // a load has to clear sun itself.
    if (withSun) sun = GameObject::Create("Sun")->AddComponent<Light>();

    auto* go = GameObject::Create("CustomMode");
    mode = go->AddComponent<customMode>();
    mode->locomotives = locomotives;
    mode->coaches = coaches;
    mode->generatorCar = generators;
    mode->trainControls.throttle = slider;
    mode->refrences.demoUI_V3 = panel;
    mode->shadow = sun;
    mode->trackNumber = 0;
    mode->position = 0.25f;
    // Runs last, when mode and sun are already set, so a hook can still override their fields or
    // add objects to the scene.
    if (beforeAwake) beforeAwake();
  }

  // Builds the route scene: every Awake, then the first frame's Start.
  void Load() {
    SceneManager::LoadScene("Route");
    Step();
  }

  std::vector<Locomotives> locomotives;
  std::vector<Coaches> coaches;
  std::vector<GeneratorCar> generators;
  std::shared_ptr<Texture2D> texture;
  std::shared_ptr<Material> secondMaterial;
  bool withSun = true;
  std::function<void()> beforeAwake;
  // These pointers are rewritten by each BuildScene and belong to the latest scene; a copy taken
  // before another Load refers to the old one.
  customMode* mode = nullptr;
  Slider* slider = nullptr;
  railroad::TrainControlsPanel* panel = nullptr;
  Light* sun = nullptr;
};

}  // namespace

TEST_F(CustomModeAssembly, StoredChoicesGiveTheRake) {
  // The flags and the quantity are stored as choices; wagons is the expected rake from front to
  // back. Generator cars come on top of the quantity, so 2 coaches with a generator give four
  // wagons: Gen, CoachA, CoachA, Gen.
  struct Case {
    const char* name;
    bool onlyLoco, doubleheading, mixed, generator;
    int qty;
    std::vector<std::string> wagons;
  };
  const std::vector<Case> cases = {
      {"empty store", false, false, false, false, 0, {}},
      {"coaches", false, false, false, false, 3, {"CoachA", "CoachA", "CoachA"}},
      {"generator at each end", false, false, false, true, 2, {"Gen", "CoachA", "CoachA", "Gen"}},
      {"double heading first", false, true, false, true, 1, {"Loco2", "Gen", "CoachA", "Gen"}},
      {"light engine", true, false, false, true, 4, {}},
      {"double-headed light engine", true, true, false, false, 4, {"Loco2"}},
      {"mixed coaches build none", false, false, true, true, 3, {}},
      {"mixed with double heading", false, true, true, false, 3, {}},
  };
  for (const auto& c : cases) {
    // Also removes any stored indices, which is why each row expects the first locomotive and the
    // first coach.
    PlayerPrefs::DeleteAll();
    Api::onlyLoco(c.onlyLoco);
    Api::doubleheading(c.doubleheading);
    Api::MixedCoachMode(c.mixed);
    Api::GeneratorCarAvailable(c.generator);
    Api::coachLimit(c.qty);
    Load();
    ASSERT_TRUE(customModeModules::locomotive) << c.name;
    EXPECT_EQ(customModeModules::locomotive->gameObject()->name, "LocoA") << c.name;
    EXPECT_EQ(WagonNames(), c.wagons) << c.name;
    // The same expected list is compared twice, once with the assembled wagons and once with those
    // hanging on the locomotive.
    EXPECT_EQ(CoupledNames(), c.wagons) << c.name;
    // This cannot be read from the wagon names: in the last row the second locomotive must exist
    // although the wagon list is empty.
    EXPECT_EQ(static_cast<bool>(customModeModules::secondaryLocomotive), c.doubleheading) << c.name;
  }
}

TEST_F(CustomModeAssembly, StoredIndicesChooseTemplatesAndBadOnesFallBack) {
  // The three indices fail differently. A locomotive or coach index outside its list falls back to
  // the first entry, while an unknown generator car index leaves the generator cars out and keeps
  // the coach.
  struct Case {
    const char* name;
    int loco, coach, generator;
    const char* locoName;
    std::vector<std::string> wagons;
  };
  // Both lists have two entries, so 1 is the last valid index. The pair 7 and 9 overshoots and the
  // pair -1 and -3 undershoots, and both must end at LocoA and CoachA.
  const std::vector<Case> cases = {
      {"second entries", 1, 1, 0, "LocoB", {"Gen", "CoachB", "Gen"}},
      {"past the lists", 7, 9, 0, "LocoA", {"Gen", "CoachA", "Gen"}},
      {"negative", -1, -3, 0, "LocoA", {"Gen", "CoachA", "Gen"}},
      {"unknown generator car", 0, 0, 4, "LocoA", {"CoachA"}},
  };
  for (const auto& c : cases) {
    PlayerPrefs::DeleteAll();
    Api::currentLocomotive(c.loco);
    Api::currentCoach(c.coach);
    Api::currentGeneratorCar(c.generator);
    // Switched on for all rows, so that a missing Gen can only come from the generator index.
    Api::GeneratorCarAvailable(true);
    Api::coachLimit(1);
    Load();
    ASSERT_TRUE(customModeModules::locomotive) << c.name;
    EXPECT_EQ(customModeModules::locomotive->gameObject()->name, c.locoName) << c.name;
    EXPECT_EQ(WagonNames(), c.wagons) << c.name;
  }
}

TEST_F(CustomModeAssembly, StartPlacesAndTunesTheTrain) {
  // Two coaches are the fewest that show the order and the spacing within the rake.
  Api::coachLimit(2);
  Load();
  auto loco = customModeModules::locomotive;
  ASSERT_TRUE(loco);
  EXPECT_FLOAT_EQ(loco->accelerationRate, 2.0f);
  EXPECT_FLOAT_EQ(loco->brakingDecelerationRate, 2.0f);
  EXPECT_FLOAT_EQ(loco->inertiaDecelerationRate, 5.0f);
  // A quarter of the 1000 units of track; the tolerance of one unit leaves room for how the spline
  // is sampled.
  EXPECT_NEAR(loco->transform()->position().z, 250.0f, 1.0f);
  ASSERT_EQ(customModeModules::wagons.size(), 2u);
  const float first = customModeModules::wagons[0]->transform()->position().z;
  const float second = customModeModules::wagons[1]->transform()->position().z;
  // The train heads towards growing z, so each wagon further back has a smaller z and a larger
  // offset.
  EXPECT_LT(first, 250.0f);
  EXPECT_LT(second, first);
  EXPECT_GT(customModeModules::wagons[1]->offset, customModeModules::wagons[0]->offset);
  EXPECT_EQ(panel->locomotive(), loco.get());
  EXPECT_EQ(panel->throttleSlider.get(), slider);
  EXPECT_FLOAT_EQ(slider->maxValue(), 150.0f);
  // Both helper objects are found inside the locomotive template. HonkZone is a direct child but
  // Listner sits below Cab, so the search has to reach deeper than the first level.
  ASSERT_TRUE(customModeModules::AITrafficHornController);
  EXPECT_EQ(customModeModules::AITrafficHornController->gameObject()->name, "HonkZone");
  ASSERT_TRUE(customModeModules::orbitCamAudioListner);
  EXPECT_EQ(customModeModules::orbitCamAudioListner->gameObject()->name, "Listner");
}

// The per-locomotive overrides are keyed by the stored locomotive index.
TEST_F(CustomModeAssembly, StoredSpeedAndBreakOverrideThrottleAndInertia) {
  // The store function runs after the preferences are cleared and before the scene loads, so a row
  // holds exactly the keys it writes.
  struct Case {
    const char* name;
    std::function<void()> store;
    float maxValue, inertia;
  };
  // Keys begin with the locomotive's index: with locomotive 1 selected, "1Speed" = 90 becomes the
  // throttle maximum and "1Break" = 8.5 the inertia deceleration. The same keys with locomotive 0
  // selected leave 150 and 5 in place. Each override also works without the other.
  const std::vector<Case> cases = {
      {"none stored", [] {}, 150.0f, 5.0f},
      {"both for locomotive 1",
       [] {
         Api::currentLocomotive(1);
         PlayerPrefs::SetFloat("1Speed", 90.0f);
         PlayerPrefs::SetFloat("1Break", 8.5f);
       },
       90.0f, 8.5f},
      {"another locomotive's keys",
       [] {
         PlayerPrefs::SetFloat("1Speed", 90.0f);
         PlayerPrefs::SetFloat("1Break", 8.5f);
       },
       150.0f, 5.0f},
      {"break only", [] { PlayerPrefs::SetFloat("0Break", 3.0f); }, 150.0f, 3.0f},
      {"integers under the keys keep the values", [] {
         // The values are read as floats, so an integer stored under the same key does not count
         // and 150 and 5 remain.
         PlayerPrefs::SetInt("0Speed", 40);
         PlayerPrefs::SetInt("0Break", 1);
       },
       150.0f, 5.0f},
  };
  for (const auto& c : cases) {
    PlayerPrefs::DeleteAll();
    c.store();
    Load();
    ASSERT_TRUE(customModeModules::locomotive) << c.name;
    EXPECT_FLOAT_EQ(slider->maxValue(), c.maxValue) << c.name;
    EXPECT_FLOAT_EQ(customModeModules::locomotive->inertiaDecelerationRate, c.inertia) << c.name;
  }
}

TEST_F(CustomModeAssembly, ShadowSettingGivesHardShadowsOnlyForOne) {
  struct Case {
    const char* name;
    std::function<void()> store;
    LightShadows shadows;
  };
  const std::vector<Case> cases = {
      {"missing", [] {}, LightShadows::None},
      {"one", [] { PlayerPrefs::SetInt("Shadow", 1); }, LightShadows::Hard},
      {"zero", [] { PlayerPrefs::SetInt("Shadow", 0); }, LightShadows::None},
      {"two", [] { PlayerPrefs::SetInt("Shadow", 2); }, LightShadows::None},
  };
  for (const auto& c : cases) {
    PlayerPrefs::DeleteAll();
    c.store();
    // Starts the light at a value that no row expects, so both None and Hard must have been
    // written by the assembly and cannot be left-over defaults.
    beforeAwake = [this] { sun->shadows = LightShadows::Soft; };
    Load();
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->shadows, c.shadows) << c.name;
  }
  // The hook is removed because it writes through sun, and sun is cleared because BuildScene does
  // not do so without a light; otherwise mode would be handed the light of the previous scene.
  withSun = false;
  beforeAwake = nullptr;
  sun = nullptr;
  PlayerPrefs::SetInt("Shadow", 1);
  Load();
  EXPECT_TRUE(customModeModules::locomotive);
}

TEST_F(CustomModeAssembly, DoubleHeadingTexturesTheSecondLocomotive) {
  Api::doubleheading(true);
  Load();
  // The extension pairs this material with this texture, and building the second locomotive is
  // what joins them.
  EXPECT_EQ(secondMaterial->mainTexture(), texture);
  ASSERT_TRUE(customModeModules::secondaryLocomotive);
  EXPECT_EQ(customModeModules::secondaryLocomotive->gameObject()->name, "Loco2");
}

TEST_F(CustomModeAssembly, MissingLocomotiveOnlyLogs) {
  // There are two ways to end up without a locomotive: nothing to pick from, and a pick whose
  // object lacks the Locomotive component.
  struct Case {
    const char* name;
    std::vector<Locomotives> list;
  };
  const std::vector<Case> cases = {
      {"empty list", {}},
      {"template without a locomotive", {Locomotives{WagonTemplate("NotALoco"), nullptr, 100}}},
  };
  for (const auto& c : cases) {
    log_->Clear();
    // Must happen before Load, since BuildScene passes the fixture's list on to the mode.
    locomotives = c.list;
    Api::coachLimit(2);
    Load();
    EXPECT_TRUE(log_->Contains("Locomotive ref is null")) << c.name;
    EXPECT_FALSE(customModeModules::locomotive) << c.name;
    // The coaches are still built; there is just nothing to couple them to.
    EXPECT_EQ(WagonNames(), (std::vector<std::string>{"CoachA", "CoachA"})) << c.name;
    EXPECT_EQ(panel->locomotive(), nullptr) << c.name;
    // Gives per-frame code three more frames without a locomotive, where an unguarded access would
    // show.
    Step(3);
  }
}

// A drive whose exit left the static state behind still starts from a fresh train.
TEST_F(CustomModeAssembly, StaleStateOfAnEarlierDriveIsReset) {
  Api::coachLimit(1);
  Load();
  ASSERT_EQ(WagonNames(), (std::vector<std::string>{"CoachA"}));
  // Imitates a drive that was left with a pantograph raised.
  customModeModules::pantographState = PantographState::FrontPanto;
  Load();  // no clearWegons in between
  // One coach, not two: the list is started afresh and not appended to.
  EXPECT_EQ(WagonNames(), (std::vector<std::string>{"CoachA"}));
  EXPECT_EQ(customModeModules::pantographState, PantographState::NotConnected);
}

TEST_F(CustomModeAssembly, EngineSoundTakesTheAssembledLocomotive) {
  Load();
  // The audio side holds a callable and not a pointer, so the test first checks that it is set and
  // then that calling it gives the current locomotive.
  ASSERT_TRUE(LocomotiveAudioController::CustomModeLocomotive);
  EXPECT_EQ(LocomotiveAudioController::CustomModeLocomotive(), customModeModules::locomotive);
}

TEST_F(CustomModeAssembly, CouplingAndOffsetsSkipDestroyedWagons) {
  Api::coachLimit(3);
  Load();
  auto middle = customModeModules::wagons[1];
  // Leaves a dead entry between two live coaches, so the loops have to continue past it and not
  // stop there.
  Destroy(middle->gameObject());
  auto lead = customModeModules::locomotive;
  ASSERT_TRUE(lead);
  auto fresh = GameObject::Create("Fresh");
  fresh->AddComponent<railroad::Wagon>();
  customModeModules::wagons.push_back(fresh->GetComponent<railroad::Wagon>());
  // The list now holds two live coaches, one destroyed, a fresh wagon and an empty entry. Only the
  // three live ones may end up coupled, and the coaches coupled during Load must not appear twice.
  customModeModules::wagons.push_back(nullptr);
  customModeModules::attachCoaches();
  customModeModules::recalculateWegonsOffset();
  EXPECT_EQ(CoupledNames(), (std::vector<std::string>{"CoachA", "CoachA", "Fresh"}));
  customModeModules::clearWegons();
  EXPECT_TRUE(customModeModules::wagons.empty());
  // Clearing only empties the list: the wagon object still exists and stays coupled.
  EXPECT_TRUE(fresh->GetComponent<railroad::Wagon>()->isCoupled());
}

TEST_F(CustomModeAssembly, UncalledHelpersBehave) {
  Load();
  // Load may have filled the list, so it is emptied first. The four calls below then add to the
  // same list, and only their combined result is checked: three wagons, in this order.
  customModeModules::clearWegons();
  customModeModules::spawnMixedCoach({1, 0}, coaches, 5);
  customModeModules::spawnMixedCoach({0, 0, 0, 0}, coaches, 5);
  customModeModules::AddCoaches(1, 0, coaches);
  customModeModules::AddCoaches(1, 8, coaches);
  EXPECT_EQ(WagonNames(), (std::vector<std::string>{"CoachB", "CoachB", "CoachA"}));

  auto m = std::make_shared<Material>();
  std::map<std::string, std::shared_ptr<Texture2D>> textures{{"body", texture}};
  // Both entries share one material. The name "roof" is not in the map and must leave the material
  // alone, so it still carries the body texture afterwards.
  customModeModules::LoadAndAssignTexture(textures, {materialData{m, "body"}, materialData{m, "roof"}});
  EXPECT_EQ(m->mainTexture(), texture);
  // The lines keep their colour tags, in this order.
  std::vector<std::string> textureLines;
  // Picks out the texture messages by their common word, so that other log output cannot disturb
  // the comparison of text and order.
  for (const auto& line : log_->Lines())
    if (line.text.find("Texture ") != std::string::npos) textureLines.push_back(line.text);
  EXPECT_EQ(textureLines, (std::vector<std::string>{"<color=green>Texture body Available!</color>",
                                                   "<color=green>Texture body Applied!</color>",
                                                   "<color=red>Texture roof not found!</color>"}));
}

TEST_F(CustomModeAssembly, RouteSceneStopsTheMenuMusic) {
  Load();
  auto* go = GameObject::Create("AudioManager");
  auto* music = go->AddComponent<AudioSource>();
  music->playOnAwake = false;
  // A looping sound cannot run out by itself, so silence at the end must come from loading the
  // route.
  music->loop = true;
  auto* audio = go->AddComponent<AudioManager>();
  audio->background = music;
  audio->backgroundMusic = AudioClip::Create("music", 10000, 1, 1000);
  // Keeps the object alive across the load; otherwise the music would end merely because its
  // source was destroyed.
  DontDestroyOnLoad(go);
  audio->StartPlayBackgroundMusic();
  Step();
  ASSERT_TRUE(music->isPlaying());
  Load();
  EXPECT_FALSE(music->isPlaying());
}

// The store's picks take the place of the stored choices: its locomotive model, and its coach
// model with the store's coach configuration. A pick outside the lists falls back to them.
TEST_F(CustomModeAssembly, StorePicksBuildFromTheDlcModels) {
  // The two flags say whether the store's indices count at all: in the first row both indices are
  // 1, yet the stored choices win.
  struct Case {
    const char* name;
    bool storeLoco, storeCoach;
    int locoIndex, coachIndex;
    const char* locoName;
    std::vector<std::string> wagons;
  };
  // With both picks the store's configuration replaces the stored limit of 1, giving two coaches
  // between generator cars. In the last row index 5 and index -1 miss their lists, and the whole
  // choice falls back: LocoA, a single CoachA and no generator cars.
  const std::vector<Case> cases = {
      {"no picks", false, false, 1, 1, "LocoA", {"CoachA"}},
      {"both picks", true, true, 1, 0, "StoreLoco1", {"Gen", "StoreCoach0", "StoreCoach0", "Gen"}},
      {"locomotive only", true, false, 0, 0, "StoreLoco0", {"CoachA"}},
      {"picks outside the lists", true, true, 5, -1, "LocoA", {"CoachA"}},
  };
  for (const auto& c : cases) {
    PlayerPrefs::DeleteAll();
    Api::coachLimit(1);
    // These are static and not part of PlayerPrefs, so clearing the preferences does not reset
    // them and each row writes all four.
    GameStoreManager::hasStoreLocomotiveSelected = c.storeLoco;
    GameStoreManager::hasStoreWagonSelected = c.storeCoach;
    GameStoreManager::currentLocomotiveIndex = c.locoIndex;
    GameStoreManager::currentCoachIndex = c.coachIndex;
    // The hook runs at each build, so every row gets its own store object and freshly filled model
    // lists.
    beforeAwake = [this] {
      auto* store = GameObject::Create("GameStoreManager")->AddComponent<GameStoreManager>();
      store->coachConfig = {0, true, 2};
      mode->locomotiveDLCModels = {{LocoTemplate("StoreLoco0"), {}}, {LocoTemplate("StoreLoco1"), {}}};
      mode->coachDLCModels = {{WagonTemplate("StoreCoach0"), {}}};
    };
    Load();
    ASSERT_TRUE(customModeModules::locomotive) << c.name;
    EXPECT_EQ(customModeModules::locomotive->gameObject()->name, c.locoName) << c.name;
    EXPECT_EQ(WagonNames(), c.wagons) << c.name;
    EXPECT_EQ(CoupledNames(), c.wagons) << c.name;
  }
}
