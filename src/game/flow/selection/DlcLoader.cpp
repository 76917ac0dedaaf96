/*
 * Builds the picker's buttons from the store's locomotive and coach livery lists, turns a tap into
 * a selection entry, and later reads the picked livery's bundle into textures. A tap stores a copy
 * of the livery, goes back a screen and raises a static event with the entry. The load routines
 * work from that stored livery, so they follow the last accepted pick. Locomotive textures go to
 * the caller's callback, while coach textures and the generator car are written straight into
 * TrainSelector. Awake must run first, as it fills the index tables that both picking and coach
 * loading look up.
 */
#include "game/flow/selection/DlcLoader.h"

#include <string>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Transform.h"
#include "engine/io/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/core/ui/Toast.h"
#include "game/services/selection/EOGDB.h"
#include "game/services/store/GameStoreManager.h"

using engine::Debug;
using engine::Str;
using kestovarstudio::GameStoreModel::CoachConfig;
using kestovarstudio::GameStoreModel::kCoachConfigAssetName;

engine::Ref<DlcLoader> DlcLoader::Instance;
engine::Event<LocomotiveUiModelPtr> DlcLoader::OnDlcLocomotiveSelected;
engine::Event<CoachUiModelPtr> DlcLoader::OnDlcCoachSelected;

namespace {

// The events are static and belong to no single picker, so the reset drops their listeners along
// with the instance.
engine::StaticReset staticReset("DlcLoader", [] {
  DlcLoader::Instance.reset();
  DlcLoader::OnDlcLocomotiveSelected.Clear();
  DlcLoader::OnDlcCoachSelected.Clear();
});

constexpr const char* kLog = "[DlcLoader] ";

// Keys each texture by its asset name; should a name come twice, the later texture replaces the
// earlier one.
std::shared_ptr<TextureMap> ToTextureMap(const NamedAssets<engine::Texture2D>& assets) {
  auto map = std::make_shared<TextureMap>();
  for (const auto& [name, texture] : assets) (*map)[name] = texture;
  return map;
}

}  // namespace

void DlcLoader::Awake() {
  // The first live picker wins. A later one returns before its tables are filled.
  if (Instance && Instance.get() != this) {
    Debug::LogWarning(Str(kLog, "A second picker in the scene; destroying it"));
    Destroy(gameObject());
    return;
  }
  Instance = this;
  using TC = CoachType;
  using TE = EOGType;
  // Keyed by a livery's trainIndex: 3 gives Wdg here, while 2 gives OILTANKER in the coach table
  // below. An index without a row is refused at the tap.
  LocoConverter = {{0, LocomotiveType::Wap7}, {1, LocomotiveType::Wam4}, {2, LocomotiveType::Wdm},
                   {3, LocomotiveType::Wdg}, {4, LocomotiveType::Wap5}};
  CoachConvert = {{0, TC::ICF}, {1, TC::LHB}, {2, TC::OILTANKER}, {3, TC::DOUBLE_DECKER}, {4, TC::LHB_SLP}};
  // Keyed by generatorCarIndex from the coach bundle's config, not by trainIndex.
  eogConvert = {{0, TE::ICF_SLR}, {1, TE::ICF_BIHAR_SAMP}, {2, TE::ICF_UTKRISHT}, {3, TE::CABOOSE}, {4, TE::LHB_EOG}};
}

void DlcLoader::OnDestroy() {
  // A destroyed duplicate must leave the first picker's registration in place, hence the
  // comparison.
  if (Instance.get() == this) Instance.reset();
}

void DlcLoader::Start() {
  GameStoreManager* store = GameStoreManager::Instance.get();
  if (!store) {
    Debug::LogWarning(Str(kLog, "No store manager: no owned liveries to list"));
    return;
  }
  BuildButtons(store->locomotiveModel, locomotiveParent.get(), &DlcLoader::AssignLocomotive);
  BuildButtons(store->coachModel, coachParent.get(), &DlcLoader::AssignCoach);
}

// Serves both lists; the member pointer decides which Assign method a tap reaches. A list without
// a parent or template is skipped, and the other is still built.
void DlcLoader::BuildButtons(const std::vector<LiveryModel>& liveries, engine::Transform* parent,
                             void (DlcLoader::*action)(const LiveryModel&)) {
  if (!parent || !buttonTemplate) return;
  // The buttons keep this reference rather than a bare this, so a tap after the picker is gone
  // does nothing.
  engine::Ref<DlcLoader> self(this);
  std::function<void(const LiveryModel&)> onPick = [self, action](const LiveryModel& livery) {
    if (DlcLoader* picker = self.get()) (picker->*action)(livery);
  };
  int index = 0;
  for (const LiveryModel& livery : liveries) {
    engine::GameObject* copy = engine::Instantiate(buttonTemplate, parent);
    if (!copy) continue;
    // The newest livery (the list's last) ends up on top.
    copy->transform()->SetAsFirstSibling();
    SetupUiButtons(index++, copy->GetComponent<engine::Button>(), onPick, livery);
  }
}

void DlcLoader::SetupUiButtons(int /*Index*/, engine::Button* button, std::function<void(const LiveryModel&)> action,
                               const LiveryModel& livery) {
  if (!button) return;
  engine::Transform* root = button->transform();
  // Icon and heading are optional parts of the template; a livery without an icon shows the error
  // texture.
  if (engine::Transform* icon = root->Find("Icon"))
    if (auto* image = icon->gameObject()->GetComponent<engine::RawImage>()) image->texture = livery.icon ? livery.icon : error;
  if (engine::Transform* heading = root->Find("Heading"))
    if (auto* label = heading->gameObject()->GetComponent<engine::Text>()) label->text = livery.liveryName;
  // The livery is captured by value, since the listener outlives the loop that passed it in.
  button->onClick.AddListener([action = std::move(action), livery] {
    if (action) action(livery);
  });
}

void DlcLoader::GoBack() { goBack.Invoke(); }

// An unknown index returns before anything changes, so the previous pick stays and the screen
// remains open.
void DlcLoader::AssignLocomotive(const LiveryModel& livery) {
  auto type = LocoConverter.find(livery.trainIndex);
  if (type == LocoConverter.end()) {
    Debug::LogWarning(Str(kLog, "Locomotive livery \"", livery.liveryName, "\" has train index ", livery.trainIndex,
                          ", which no locomotive type has; not picked"));
    Toast::Show(kUnknownTrainToast, false);
    return;
  }
  // One entry object is reused for every pick, so whoever keeps the pointer sees the next pick's
  // values in it.
  if (!locomotiveUiModel) locomotiveUiModel = std::make_shared<LocomotiveUiModel>();
  GoBack();
  GameStoreManager::currentLocomotiveIndex = livery.trainIndex;
  locomotiveUiModel->locomotiveType = type->second;
  locomotiveLiveryModel = livery;
  locomotiveUiModel->locomotiveName = LocomotiveNames::DLC;
  // Raised last, when the entry, the stored livery and the store's current index already agree.
  OnDlcLocomotiveSelected.Invoke(locomotiveUiModel);
}

void DlcLoader::AssignCoach(const LiveryModel& livery) {
  auto type = CoachConvert.find(livery.trainIndex);
  if (type == CoachConvert.end()) {
    Debug::LogWarning(Str(kLog, "Coach livery \"", livery.liveryName, "\" has train index ", livery.trainIndex,
                          ", which no coach type has; not picked"));
    Toast::Show(kUnknownTrainToast, false);
    return;
  }
  coachLiveryModel = livery;
  GoBack();
  if (!coachUiModel) coachUiModel = std::make_shared<CoachUiModel>();
  coachUiModel->coach = type->second;
  coachUiModel->coachName = CoachNames::DLC;
  // The generator car is not known at the tap; LoadCoachData sets it in TrainSelector once the
  // bundle's config is read.
  coachUiModel->eog = EOGType::NONE;
  OnDlcCoachSelected.Invoke(coachUiModel);
}

// Hands over null both when nothing was picked and when the bundle cannot be read; only the second
// case logs a warning.
engine::Routine DlcLoader::LoadLocomotiveData(std::function<void(std::shared_ptr<TextureMap>)> onLoaded) {
  if (!locomotiveLiveryModel) {
    if (onLoaded) onLoaded(nullptr);
    co_return;
  }
  // Copied before the wait, so a new pick during loading changes neither the bundle read nor the
  // name logged.
  std::string name = locomotiveLiveryModel->liveryName;
  // Holds onLoaded by reference: the parameter lives in this routine's frame, so the callback may
  // only run while the routine is waiting below.
  std::function<void(NamedAssets<engine::Texture2D>)> loaded = [&onLoaded](NamedAssets<engine::Texture2D> assets) {
    if (onLoaded) onLoaded(ToTextureMap(assets));
  };
  std::function<void()> failed = [&onLoaded, name] {
    Debug::LogWarning(Str(kLog, "Locomotive livery bundle \"", name, "\" could not be read"));
    if (onLoaded) onLoaded(nullptr);
  };
  co_await LoadBundle<engine::Texture2D>(name, loaded, failed);
}

// With no coach livery picked there is nothing to load, which counts as success; false means the
// bundle could not be read.
engine::Routine DlcLoader::LoadCoachData(std::function<void(bool)> finished) {
  if (!coachLiveryModel) {
    if (finished) finished(true);
    co_return;
  }
  std::string name = coachLiveryModel->liveryName;
  bool ok = false;
  std::function<void(NamedAssets<engine::Texture2D>, std::optional<CoachConfig>)> loaded =
      [this, &ok, name](NamedAssets<engine::Texture2D> assets, std::optional<CoachConfig> config) {
        // Everything is decided before TrainSelector is touched.
        EOGType eog = EOGType::NONE;
        std::shared_ptr<TextureMap> eogTextures;
        // A generator car problem does not fail the load. With index 4 the rake gets LHB_EOG if
        // its texture set exists; with index 7 no row is found, eog stays NONE and the coach
        // textures still apply.
        if (config && config->hasGeneratorCar) {
          auto type = eogConvert.find(config->generatorCarIndex);
          // The end check comes before type->second is read, as an unknown index has no row to
          // dereference.
          std::shared_ptr<EogDBModel> set = EOGDB::Instance && type != eogConvert.end()
                                                ? EOGDB::Instance->Get(type->second)
                                                : nullptr;
          if (type == eogConvert.end()) {
            Debug::LogWarning(Str(kLog, "Coach livery \"", name, "\" names generator car ", config->generatorCarIndex,
                                  ", which does not exist; the rake runs without one"));
          } else if (!set || !set->EogTexture) {
            Debug::LogWarning(Str(kLog, "No end-of-train textures for ", ToString(type->second), " (coach livery \"",
                                  name, "\"); the rake runs without a generator car"));
          } else {
            eog = type->second;
            eogTextures = set->EogTexture->GetTexure();
          }
        }
        TrainSelector::SetCoachTexture(ToTextureMap(assets));
        TrainSelector::eogType = eog;
        if (eogTextures) TrainSelector::SetEogTexture(eogTextures);
        ok = true;
      };
  std::function<void()> failed = [name] {
    Debug::LogWarning(Str(kLog, "Coach livery bundle \"", name, "\" could not be read"));
  };
  co_await LoadBundle<engine::Texture2D, CoachConfig>(name, loaded, failed, kCoachConfigAssetName);
  // Reported after the wait, in one place for both outcomes; ok is still false if the loaded
  // callback never ran.
  if (finished) finished(ok);
}
