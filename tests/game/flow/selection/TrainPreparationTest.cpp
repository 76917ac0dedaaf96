#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SelectionTestScene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RawImage.h"
#include "game/driving/custommode/customModeModules.h"

using namespace selection_test;
using engine::Color32;
namespace fs = std::filesystem;
using kestovarstudio::custommode::modules::customModeModules;

namespace {

class TrainPreparation : public SelectionScene {};

bool Toasted(const std::string& text) {
  for (const auto& t : android::ToastSink::Posted())
    if (t.text == text) return true;
  return false;
}

}  // namespace

// Every locomotive class and coach type the catalogues can hold reaches the hand-off record:
// the type, its base horn and track-sound packs, the three livery maps and the rake length.
TEST_F(TrainPreparation, HandOffRecordIsFilledForEveryType) {
  struct Case {
    LocomotiveType loco;
    TC::CoachType coach;
    TC::EOGType eog;
  };
  const Case cases[] = {
      {LocomotiveType::Wap7, TC::CoachType::ICF, TC::EOGType::ICF_SLR},
      {LocomotiveType::Wap5, TC::CoachType::LHB, TC::EOGType::LHB_EOG},
      {LocomotiveType::Wdg, TC::CoachType::Coal, TC::EOGType::CABOOSE},
      {LocomotiveType::Wdm, TC::CoachType::DOUBLE_DECKER, TC::EOGType::LHB_EOG},
      {LocomotiveType::Wam4, TC::CoachType::BCNABMB, TC::EOGType::CABOOSE},
      {LocomotiveType::Wap4, TC::CoachType::BOXCAR, TC::EOGType::CABOOSE},
      {LocomotiveType::Wap7, TC::CoachType::OILTANKER, TC::EOGType::CABOOSE},
      {LocomotiveType::Wap5, TC::CoachType::LHB_SLP, TC::EOGType::NONE},
  };
  // One entry per class, named after the class's value.
  auto nameOf = [](LocomotiveType t) { return static_cast<LocomotiveNames>(10 + static_cast<int>(t)); };
  for (LocomotiveType t : {LocomotiveType::Wap7, LocomotiveType::Wap5, LocomotiveType::Wdg, LocomotiveType::Wdm,
                           LocomotiveType::Wam4, LocomotiveType::Wap4})
    catalogue_.locomotives.push_back(Loco(nameOf(t), t, 0, Livery(std::string(ToString(t)) + "_Body", {1, 2, 3, 255})));
  OpenMenu();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ToString(c.loco)) + " + " + ToString(c.coach));
    if (!controller_) {  // the previous case drove off: back to the menu
      engine::SceneManager::LoadScene("UI");
      Step(3);
      controller_ = CustomModeSelectionController::Instance;
      ASSERT_TRUE(controller_);
    }
    TrainSelector::coachLimit = 3;
    controller_->Locomotive()->SetSelectedLocomotive(controller_->Locomotive()->GetModelByLocoName(nameOf(c.loco)));
    controller_->Coach()->SetSelectedCoach(
        Rake(CoachNames::LHB, c.coach, c.eog, Livery(std::string(ToString(c.coach)) + "_Body", {4, 5, 6, 255})));
    ASSERT_TRUE(PlayAndWait());
    EXPECT_EQ(Active(), "Ayodhya");
    EXPECT_EQ(TrainSelector::locomotiveType, c.loco);
    ASSERT_TRUE(TrainSelector::hornSfxModel);
    EXPECT_EQ(TrainSelector::hornSfxModel->bundleName, HornPack(c.loco));
    EXPECT_EQ(TrainSelector::hornSfxModel->locomotiveType, c.loco);
    EXPECT_TRUE(TrainSelector::hornSfxModel->isApply);
    EXPECT_EQ(TrainSelector::coachType, c.coach);
    ASSERT_TRUE(TrainSelector::coachSfxModel);
    EXPECT_EQ(TrainSelector::coachSfxModel->bundleName, TrackPack(c.coach));
    EXPECT_EQ(TrainSelector::coachSfxModel->CoachType, c.coach);
    EXPECT_EQ(TrainSelector::eogType, c.eog);
    EXPECT_TRUE(Texture(TrainSelector::LocomotiveTexture(), std::string(ToString(c.loco)) + "_Body"));
    EXPECT_TRUE(Texture(TrainSelector::CoachTexture(), std::string(ToString(c.coach)) + "_Body"));
    if (c.eog != TC::EOGType::NONE) {
      EXPECT_TRUE(Texture(TrainSelector::EogTexture(), std::string(ToString(c.eog)) + "_Body"));
    }
    EXPECT_EQ(TrainSelector::coachLimit, 8);
    EXPECT_FALSE(customModeModules::customModeDrive) << "a ride with its own route is no custom-mode ride";
  }
}

// The play button's ride: the route screen's route, a custom-mode drive.
TEST_F(TrainPreparation, PlayButtonLoadsTheChosenRouteAsACustomModeRide) {
  OpenMenu();
  controller_->adShown = true;  // no ad in this scene
  controller_->PlayGame();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Active(), "Mumbai");
  EXPECT_TRUE(customModeModules::customModeDrive);
  customModeModules::customModeDrive = false;
}

// The store livery the player owns is listed, picked with its button, and its texture is what
// the locomotive will wear.
TEST_F(TrainPreparation, LiveryPickedFromTheStoreDownloadsReachesTheLocomotive) {
  ASSERT_TRUE(WriteToBundleFolder("RedWam4", TextureBundle("Wam4_Body", {220, 20, 20, 255})));
  ASSERT_TRUE(engine::WriteFileAtomic(dataDir() / "L250826DMODL.dat",
                                      std::string(R"([{"liveryName": "RedWam4", "trainIndex": 1, "icon": null}])")));
  OpenMenu();
  engine::Transform* parent = picker_->locomotiveParent.get();
  ASSERT_EQ(parent->children().size(), 1u);
  engine::GameObject* button = parent->children()[0]->gameObject();
  EXPECT_EQ(button->transform()->Find("Heading")->gameObject()->GetComponent<engine::Text>()->text, "RedWam4");
  EXPECT_EQ(button->transform()->Find("Icon")->gameObject()->GetComponent<engine::RawImage>()->texture, picker_->error)
      << "a livery without a thumbnail shows the error icon";
  ASSERT_TRUE(Press(button));
  EXPECT_EQ(wentBack_, 1);
  LocomotiveUiModelPtr picked = controller_->Locomotive()->SelectedLocomotive();
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->locomotiveName, LocomotiveNames::DLC);
  EXPECT_EQ(picked->locomotiveType, LocomotiveType::Wam4) << "store train index 1 is a WAM-4";
  EXPECT_EQ(GameStoreManager::currentLocomotiveIndex, 1);

  ASSERT_TRUE(PlayAndWait());
  EXPECT_EQ(Active(), "Ayodhya");
  EXPECT_EQ(TrainSelector::locomotiveType, LocomotiveType::Wam4);
  auto body = Texture(TrainSelector::LocomotiveTexture(), "Wam4_Body");
  ASSERT_TRUE(body);
  EXPECT_EQ(body->GetPixel(1, 1).r, 220);
  EXPECT_FALSE(Toasted(CustomModeSelectionController::kLiveryFallbackToast));
}

// A livery bundle that cannot be read (a cut-short download, a damaged file) does not keep the
// player from driving: the vehicle keeps its standard look, one toast says so, and the damaged
// copy is removed so that it is downloaded again (by the next ride for a catalogue bundle, from
// the store, which shows it as not downloaded any more, for a store livery). A sound copy that
// failed only because another reader held it open stays.
TEST_F(TrainPreparation, UnreadableLiveryFallsBackToTheStandardLookAndTheDriveStarts) {
  struct Case {
    const char* name;
    bool storeLivery;  // else a catalogue entry with a livery bundle
    bool heldOpen;     // a sound bundle another reader holds open, else a damaged file
  };
  for (const Case& c : {Case{"store livery", true, false}, Case{"catalogue bundle", false, false},
                        Case{"catalogue bundle held open elsewhere", false, true}}) {
    SCOPED_TRACE(c.name);
    RestartEngine();
    ResetCatalogue();
    TrainSelector::SetLocomotiveTexture(std::make_shared<TextureMap>(TextureMap{{"Wap7_Body", Solid("old", {9, 9, 9, 255})}}));
    const auto file = GameStore::GameBundleFolderPath() / "Broken";
    ASSERT_TRUE(WriteToBundleFolder("Broken", c.heldOpen ? TextureBundle("Wap7_Body", {1, 2, 3, 255})
                                                         : engine::Bytes{'n', 'o', 't', ' ', 'a', ' ', 'z', 'i', 'p'}));
    std::shared_ptr<engine::AssetBundle> held = c.heldOpen ? engine::AssetBundle::LoadFromFile(file.string()) : nullptr;
    ASSERT_EQ(held != nullptr, c.heldOpen);
    if (c.storeLivery) {
      ASSERT_TRUE(engine::WriteFileAtomic(dataDir() / "L250826DMODL.dat",
                                          std::string(R"([{"liveryName": "Broken", "trainIndex": 0}])")));
    } else {
      catalogue_.locomotives.push_back(
          Loco(LocomotiveNames::WAP7_MISTAL, LocomotiveType::Wap7, 0, nullptr, Bundle("Broken")));
    }
    OpenMenu();
    if (c.storeLivery) {
      ASSERT_EQ(picker_->locomotiveParent->children().size(), 1u);
      ASSERT_TRUE(Press(picker_->locomotiveParent->children()[0]->gameObject()));
    } else {
      controller_->Locomotive()->SetSelectedLocomotive(
          controller_->Locomotive()->GetModelByLocoName(LocomotiveNames::WAP7_MISTAL));
    }
    ASSERT_TRUE(PlayAndWait());
    EXPECT_EQ(Active(), "Ayodhya");
    EXPECT_TRUE(TrainSelector::LocomotiveTexture()->empty()) << "the previous ride's livery is not worn";
    EXPECT_TRUE(Toasted(CustomModeSelectionController::kLiveryFallbackToast));
    EXPECT_FALSE(Toasted(CustomModeSelectionController::kFailedToast));
    EXPECT_EQ(fs::exists(file), c.heldOpen)
        << (c.heldOpen ? "a sound copy stays" : "a copy that does not open would fail every later ride");
    if (held) held->Unload(true);
  }
}

// A downloaded coach livery's configuration decides the end-of-train vehicle; one that names
// no usable vehicle leaves none, and a load that fails leaves nothing of the previous pick.
TEST_F(TrainPreparation, CoachLiveryConfigurationSetsTheRakeTogether) {
  struct Case {
    const char* name;
    std::string config;  // empty: no "CoachConfig" in the bundle
    bool readable;
    TC::EOGType eog;
    const char* eogTexture;  // expected in the end-of-train map, or null for the previous one
  };
  const Case cases[] = {
      {"no configuration", "", true, TC::EOGType::NONE, nullptr},
      {"no generator car", R"({"generatorCarIndex": 3, "hasGeneratorCar": false, "coachLimit": 8})", true,
       TC::EOGType::NONE, nullptr},
      {"generator car 3", R"({"generatorCarIndex": 3, "hasGeneratorCar": true, "coachLimit": 8})", true,
       TC::EOGType::CABOOSE, "CABOOSE_Body"},
      {"generator car 1", R"({"generatorCarIndex": 1, "hasGeneratorCar": true})", true, TC::EOGType::ICF_BIHAR_SAMP,
       "ICF_BIHAR_SAMP_Body"},
      {"index outside 0-4", R"({"generatorCarIndex": 7, "hasGeneratorCar": true})", true, TC::EOGType::NONE, nullptr},
      {"configuration that does not read", R"({"generatorCarIndex": "x")", false, TC::EOGType::NONE, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RestartEngine();
    ResetCatalogue();
    ASSERT_TRUE(WriteToBundleFolder("BlueLhb", c.config.empty() ? TextureBundle("LHB_Body", {0, 0, 200, 255})
                                                                : TextureBundle("LHB_Body", {0, 0, 200, 255},
                                                                                "CoachConfig", c.config)));
    ASSERT_TRUE(engine::WriteFileAtomic(dataDir() / "C250825LMODL.dat",
                                        std::string(R"([{"liveryName": "BlueLhb", "trainIndex": 1}])")));
    // The previous ride's pick.
    TrainSelector::eogType = TC::EOGType::ICF_UTKRISHT;
    TrainSelector::SetEogTexture(std::make_shared<TextureMap>(TextureMap{{"old", Solid("old", {9, 9, 9, 255})}}));
    TrainSelector::SetCoachTexture(std::make_shared<TextureMap>(TextureMap{{"old", Solid("old", {9, 9, 9, 255})}}));
    OpenMenu();
    ASSERT_EQ(picker_->coachParent->children().size(), 1u);
    ASSERT_TRUE(Press(picker_->coachParent->children()[0]->gameObject()));
    ASSERT_EQ(controller_->Coach()->SelectedCoach()->coachName, CoachNames::DLC);
    EXPECT_EQ(controller_->Coach()->SelectedCoach()->coach, TC::CoachType::LHB);

    ASSERT_TRUE(PlayAndWait());
    EXPECT_EQ(Active(), "Ayodhya");
    EXPECT_EQ(TrainSelector::coachType, TC::CoachType::LHB);
    EXPECT_EQ(TrainSelector::eogType, c.eog);
    EXPECT_FALSE(Texture(TrainSelector::CoachTexture(), "old"));
    EXPECT_EQ(static_cast<bool>(Texture(TrainSelector::CoachTexture(), "LHB_Body")), c.readable);
    if (c.eogTexture) {
      EXPECT_TRUE(Texture(TrainSelector::EogTexture(), c.eogTexture));
    }
    EXPECT_EQ(Toasted(CustomModeSelectionController::kLiveryFallbackToast), !c.readable);
  }
}

// Offline with no base horn on disk the ride cannot sound: it fails with one toast after the
// coach chain has also run (its missing pack was asked for too), and no scene loads.
TEST_F(TrainPreparation, MissingBasePackOfflineFailsWithOneToastAfterBothChains) {
  testing_support::LoopbackServer server;
  server.server().Get(R"(/.*)", [&server](const httplib::Request&, httplib::Response& res) {
    server.Count();
    res.status = 404;
  });
  server.Start();
  catalogue_.basePacksOnDisk = false;
  catalogue_.basePackUrl = server.Url("/pack");
  OpenMenu();
  ASSERT_TRUE(PlayAndWait());
  EXPECT_EQ(Active(), "UI");
  EXPECT_EQ(server.hits(), 2) << "the horn and the track sound were both asked for";
  ASSERT_EQ(android::ToastSink::Posted().size(), 1u);
  EXPECT_EQ(android::ToastSink::LastText(), CustomModeSelectionController::kFailedToast);
  EXPECT_FALSE(controller_->IsPreparing()) << "the player may try again";
}

// What is missing on the device is downloaded into the bundle folder and used: the base packs
// and a catalogue livery's bundle. A second play call while the first preparation runs is
// refused, so only one route load is asked for.
TEST_F(TrainPreparation, MissingPacksAndLiveryAreDownloadedAndASecondPlayIsRefused) {
  const engine::Bytes livery = TextureBundle("Wap7_Body", {10, 200, 30, 255});
  testing_support::LoopbackServer server;
  server.server().Get(R"(/pack/.*)", [&server](const httplib::Request&, httplib::Response& res) {
    server.Count();
    res.set_content("pack-bytes", "application/octet-stream");
  });
  server.server().Get("/livery", [&server, &livery](const httplib::Request&, httplib::Response& res) {
    server.Count();
    res.set_content(std::string(livery.begin(), livery.end()), "application/octet-stream");
  });
  server.Start();
  catalogue_.basePacksOnDisk = false;
  catalogue_.basePackUrl = server.Url("/pack/base");
  catalogue_.locomotives.push_back(
      Loco(LocomotiveNames::WAP7_MISTAL, LocomotiveType::Wap7, 0, nullptr, Bundle("GreenWap7", server.Url("/livery"))));
  OpenMenu();
  controller_->Locomotive()->SetSelectedLocomotive(
      controller_->Locomotive()->GetModelByLocoName(LocomotiveNames::WAP7_MISTAL));
  controller_->PlayGame("Ayodhya", true);
  controller_->PlayGame("Mumbai", true);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Active(), "Ayodhya");
  EXPECT_EQ(server.hits(), 3);
  auto horn = engine::ReadBinaryFile(GameStore::GameBundleFolderPath() / HornPack(LocomotiveType::Wap7));
  ASSERT_TRUE(horn);
  EXPECT_EQ(std::string(horn->begin(), horn->end()), "pack-bytes");
  ASSERT_TRUE(TrainSelector::hornSfxModel);
  EXPECT_EQ(TrainSelector::hornSfxModel->bundleName, HornPack(LocomotiveType::Wap7));
  EXPECT_TRUE(fs::is_regular_file(GameStore::GameBundleFolderPath() / "GreenWap7")) << "kept for later rides";
  auto body = Texture(TrainSelector::LocomotiveTexture(), "Wap7_Body");
  ASSERT_TRUE(body);
  EXPECT_EQ(body->GetPixel(1, 1).g, 200);
}

// A store livery whose train index no type has is refused at the pick: nothing changes.
TEST_F(TrainPreparation, LiveryWithAnUnknownTrainIndexIsRefused) {
  OpenMenu();
  const LocomotiveUiModelPtr before = controller_->Locomotive()->SelectedLocomotive();
  GameStoreManager::currentLocomotiveIndex = 2;
  picker_->AssignLocomotive(LiveryModel("Odd", 5));
  picker_->AssignCoach(LiveryModel("Odd", -1));
  EXPECT_EQ(wentBack_, 0) << "the list stays open";
  EXPECT_EQ(GameStoreManager::currentLocomotiveIndex, 2);
  EXPECT_EQ(controller_->Locomotive()->SelectedLocomotive(), before);
  EXPECT_FALSE(picker_->locomotiveLiveryModel);
  EXPECT_FALSE(picker_->coachLiveryModel);
  EXPECT_TRUE(Toasted(DlcLoader::kUnknownTrainToast));
}
