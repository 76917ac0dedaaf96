// A small menu scene for the selection screen's tests: the boot scene's catalogues with a few
// entries, the store manager, the controller and the livery picker, a loading screen, and a
// stand-in route scene "Ayodhya". Base sound packs and store liveries are files in the store's
// bundle folder, as the game keeps them.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LoopbackServer.h"
#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/BundleWriter.h"
#include "engine/io/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiBuild.h"
#include "game/driving/train/TrainSelector.h"
#include "game/flow/boot/LoadingScreen.h"
#include "game/flow/selection/CustomModeSelectionController.h"
#include "game/flow/selection/DlcLoader.h"
#include "game/services/selection/BaseAudioDB.h"
#include "game/services/selection/CoachDB.h"
#include "game/services/selection/EOGDB.h"
#include "game/services/selection/LocomotiveDB.h"
#include "game/services/store/GameStore.h"
#include "game/services/store/GameStoreManager.h"
#include "sdk/android/ToastSink.h"

namespace selection_test {

namespace TC = kestovarstudio::Trains::Coach;

inline std::shared_ptr<engine::Texture2D> Solid(const std::string& name, engine::Color32 c) {
  auto t = std::make_shared<engine::Texture2D>(4, 4, c);
  t->name = name;
  return t;
}

inline std::shared_ptr<const TrainTexture> Livery(const std::string& textureName, engine::Color32 c) {
  auto set = std::make_shared<TrainTexture>();
  set->textures.push_back(Solid(textureName, c));
  return set;
}

inline std::shared_ptr<const AssetBundleModel> Bundle(const std::string& name, const std::string& url = "") {
  auto b = std::make_shared<AssetBundleModel>();
  b->bundleName = name;
  b->bundleUrl = url;
  return b;
}

// A bundle file holding one PNG texture named `textureName`, and a text asset when given.
inline engine::Bytes TextureBundle(const std::string& textureName, engine::Color32 c, const std::string& configName = "",
                                   const std::string& configJson = "") {
  std::vector<engine::BundleItem> items;
  items.push_back({textureName, engine::AssetKind::Texture, textureName + ".png", Solid(textureName, c)->EncodeToPNG()});
  if (!configName.empty())
    items.push_back({configName, engine::AssetKind::Text, configName + ".json",
                     engine::Bytes(configJson.begin(), configJson.end())});
  return engine::BuildBundle(items);
}

inline bool WriteToBundleFolder(const std::string& name, const engine::Bytes& bytes) {
  GameStore::CreateDirectory();
  return engine::WriteFileAtomic(GameStore::GameBundleFolderPath() / name, bytes);
}

inline LocomotiveUiModelPtr Loco(LocomotiveNames name, LocomotiveType type, int price,
                                 std::shared_ptr<const TrainTexture> livery,
                                 std::shared_ptr<const AssetBundleModel> bundle = nullptr) {
  auto e = std::make_shared<LocomotiveUiModel>();
  e->locomotiveName = name;
  e->locomotiveType = type;
  e->id = 1000 + static_cast<int>(name);
  e->amount = price;
  e->isFree = price == 0;
  e->localTexture = std::move(livery);
  e->assetBundleModel = std::move(bundle);
  return e;
}

inline CoachUiModelPtr Rake(CoachNames name, TC::CoachType type, TC::EOGType eog,
                            std::shared_ptr<const TrainTexture> livery,
                            std::shared_ptr<const AssetBundleModel> bundle = nullptr) {
  auto e = std::make_shared<CoachUiModel>();
  e->coachName = name;
  e->coach = type;
  e->eog = eog;
  e->eogTextureType = eog;
  e->id = 2000 + static_cast<int>(name);
  e->isFree = true;
  e->localTexture = std::move(livery);
  e->assetBundleModel = std::move(bundle);
  return e;
}

// What the scene's catalogues hold; tests change it before OpenMenu.
struct Catalogue {
  std::vector<LocomotiveUiModelPtr> locomotives{
      Loco(LocomotiveNames::WAP_P7, LocomotiveType::Wap7, 0, Livery("Wap7_Body", {38, 76, 160, 255}))};
  std::vector<CoachUiModelPtr> coaches{
      Rake(CoachNames::ICF_BLUE, TC::CoachType::ICF, TC::EOGType::ICF_SLR, Livery("ICF_Body", {40, 70, 140, 255}))};
  std::vector<std::shared_ptr<EogDBModel>> eogs;
  // Base packs for every type, each a file in the bundle folder unless told otherwise.
  bool basePacksOnDisk = true;
  std::string basePackUrl;  // where a missing base pack is downloaded from
};

class SelectionScene : public testing_support::EngineTest {
 protected:
  SelectionScene() { ResetCatalogue(); }

  // A fresh catalogue (and no toasts, and the hand-off record as at the start of a run).
  void ResetCatalogue() {
    android::ToastSink::Clear();
    TrainSelector::RestoreDefaults();
    catalogue_ = Catalogue{};
    for (TC::EOGType t : {TC::EOGType::ICF_SLR, TC::EOGType::LHB_EOG, TC::EOGType::ICF_BIHAR_SAMP,
                          TC::EOGType::ICF_UTKRISHT, TC::EOGType::CABOOSE}) {
      auto set = std::make_shared<EogDBModel>();
      set->type = t;
      set->EogTexture = Livery(std::string(ToString(t)) + "_Body", {200, 200, 200, 255});
      catalogue_.eogs.push_back(set);
    }
  }

  static std::string HornPack(LocomotiveType t) { return std::string("BaseHorn_") + ToString(t); }
  static std::string TrackPack(TC::CoachType t) { return std::string("BaseTrack_") + ToString(t); }

  void BuildBootObjects() {
    GameObject* boot = engine::GameObject::Create("Catalogues");
    auto* locos = boot->AddComponent<LocomotiveDB>();
    locos->locomotiveUiModel = catalogue_.locomotives;
    auto* coaches = boot->AddComponent<CoachDB>();
    coaches->coachUiModel = catalogue_.coaches;
    auto* eog = boot->AddComponent<EOGDB>();
    eog->_eogModel = catalogue_.eogs;
    auto* audio = boot->AddComponent<BaseAudioDB>();
    for (LocomotiveType t : {LocomotiveType::Wap7, LocomotiveType::Wap5, LocomotiveType::Wdg, LocomotiveType::Wdm,
                             LocomotiveType::Wam4, LocomotiveType::Wap4}) {
      auto horn = std::make_shared<LocomotiveBaseHorn>();
      horn->locomotiveType = t;
      horn->bundleModel = Bundle(HornPack(t), catalogue_.basePackUrl);
      audio->locomotiveBaseHorns.push_back(horn);
      if (catalogue_.basePacksOnDisk) WriteToBundleFolder(HornPack(t), {1, 2, 3});
    }
    for (int i = 1; i <= 8; ++i) {
      const auto t = static_cast<TC::CoachType>(i);
      auto sound = std::make_shared<CoachBaseTrackSound>();
      sound->coachType = t;
      sound->bundleModel = Bundle(TrackPack(t), catalogue_.basePackUrl);
      audio->coachBaseTrackSounds.push_back(sound);
      if (catalogue_.basePacksOnDisk) WriteToBundleFolder(TrackPack(t), {1, 2, 3});
    }
    boot->AddComponent<GameStoreManager>();
  }

  // The menu: the controller and the picker on one object, livery buttons under two parents.
  void BuildMenu() {
    GameObject* canvas = engine::ui::MakeCanvas("Canvas");
    GameObject* host = engine::GameObject::Create("Selection", canvas->transform());
    controller_ = host->AddComponent<CustomModeSelectionController>();
    picker_ = host->AddComponent<DlcLoader>();
    controller_->goBack.AddPersistentListener([this] { ++wentBack_; });
    picker_->goBack.AddPersistentListener([this] { ++wentBack_; });
    controller_->chosenRoute = [this] { return chosenRoute_; };
    picker_->buttonTemplate = engine::Prefab("Livery", [] {
      GameObject* root = engine::ui::MakeButton("Livery", nullptr, {.size = {200, 100}})->gameObject();
      engine::ui::MakeRawImage("Icon", root, {.size = {50, 50}});
      engine::ui::MakeLabel("Heading", root, {.size = {150, 50}});
      return root;
    });
    picker_->locomotiveParent = engine::ui::MakeRect("LocoLiveries", canvas, {.size = {1800, 200}})->transform();
    picker_->coachParent = engine::ui::MakeRect("CoachLiveries", canvas, {.size = {1800, 200}})->transform();
    picker_->error = Solid("error", {255, 0, 0, 255});
    GameObject* loaderObject = engine::GameObject::Create("LoadingScreen");
    auto* loader = loaderObject->AddComponent<LoadingScreen>();
    loader->LoadingScreenObject = engine::GameObject::Create("LoadingPanel", loaderObject->transform());
    loader->LoadingScreenObject->SetActive(false);
    loader->knownScenes = {"Ayodhya", "Mumbai"};
  }

  // Boots the catalogues, then opens the menu scene and lets it start.
  void OpenMenu() {
    engine::SceneManager::AddToBuild("Boot", [this] { BuildBootObjects(); });
    engine::SceneManager::AddToBuild("UI", [this] { BuildMenu(); });
    engine::SceneManager::AddToBuild("Ayodhya", [] { engine::GameObject::Create("Route"); });
    engine::SceneManager::AddToBuild("Mumbai", [] { engine::GameObject::Create("Route"); });
    engine::SceneManager::LoadScene("Boot");
    Step(2);
    engine::SceneManager::LoadScene("UI");
    Step(2);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().name, "UI");
    ASSERT_TRUE(controller_);
  }

  // Presses `go` through the event system, by its path from its root.
  static bool Press(engine::GameObject* go) {
    std::string path = go->name;
    for (engine::Transform* t = go->transform()->parent(); t; t = t->parent()) path = t->gameObject()->name + "/" + path;
    return engine::EventSystem::Press(path);
  }

  static std::string Active() { return engine::SceneManager::GetActiveScene().name; }

  // Plays with the selection as it stands and lets the preparation end: the route scene
  // loaded, or the player left on the menu. Steps in real time, so downloads can land.
  bool PlayAndWait(const std::string& route = "Ayodhya", bool overrideAd = true) {
    controller_->PlayGame(route, overrideAd);
    return Settle();
  }
  bool Settle() {
    bool ended = testing_support::StepUntil(eng(), [this] { return !controller_ || !controller_->IsPreparing(); });
    RunFor(1);  // the loading screen's own frames
    return ended;
  }

  static std::shared_ptr<engine::Texture2D> Texture(const std::shared_ptr<TextureMap>& map, const std::string& name) {
    if (!map) return nullptr;
    auto it = map->find(name);
    return it == map->end() ? nullptr : it->second;
  }

  using GameObject = engine::GameObject;
  Catalogue catalogue_;
  engine::Ref<CustomModeSelectionController> controller_;
  engine::Ref<DlcLoader> picker_;
  std::string chosenRoute_ = "Mumbai";
  int wentBack_ = 0;
};

}  // namespace selection_test
