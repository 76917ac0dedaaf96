// The downloaded-livery picker of the selection screen: one button per livery the player owns
// through the store, a run-time catalogue entry (named DLC) for the picked livery, the maps from
// the store's train index to locomotive, coach and end-of-train types, and the loading of the
// picked livery's textures for the train preparation. A GameStore for its bundle folder and
// bundle loading.
//
// A livery whose train index has no type in the maps (the store sends indexes 0 to 4) is refused
// at the pick, before anything changes: a warning and a toast, and the list stays open.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Resources.h"
#include "engine/core/Routine.h"
#include "game/driving/train/TrainSelector.h"
#include "game/services/selection/SelectionModels.h"
#include "game/services/store/GameStore.h"
#include "game/services/store/SavedContentModels.h"

namespace engine {
class Button;
class Sprite;
class Texture2D;
class Transform;
}  // namespace engine

class DlcLoader : public GameStore {
 public:
  using EOGType = kestovarstudio::Trains::Coach::EOGType;
  using CoachType = kestovarstudio::Trains::Coach::CoachType;

  static constexpr const char* kUnknownTrainToast = "This livery does not fit any train.";

  // --- Scene data, in declared order ---
  // The livery button: its root has a Button, a child "Icon" with a RawImage and a child
  // "Heading" with a Text. (`template` itself is a C++ keyword.)
  engine::Prefab buttonTemplate;
  int locomotiveSlots = 0;  // not read
  engine::Ref<engine::Transform> locomotiveParent;
  int coahSlots = 0;        // not read
  engine::Ref<engine::Transform> coachParent;
  std::shared_ptr<engine::Sprite> storeSelectionImage;  // not read
  std::shared_ptr<engine::Texture2D> error;             // icon of a livery without one
  // Goes back one screen of the menu's screen stack (bound by the scene).
  engine::SceneEvent<> goBack;

  // --- State ---
  std::optional<LiveryModel> locomotiveLiveryModel;  // the locomotive livery picked
  std::optional<LiveryModel> coachLiveryModel;       // the coach livery picked

  // Store train index to type, filled at creation.
  std::map<std::int32_t, LocomotiveType> LocoConverter;
  std::map<std::int32_t, CoachType> CoachConvert;
  std::map<std::int32_t, EOGType> eogConvert;  // a coach livery's generator-car index
  const std::map<std::int32_t, LocomotiveType>& LocoConverter1() const { return LocoConverter; }
  const std::map<std::int32_t, CoachType>& CoachConvert1() const { return CoachConvert; }
  const std::map<std::int32_t, EOGType>& EogConvert() const { return eogConvert; }

  static engine::Event<LocomotiveUiModelPtr> OnDlcLocomotiveSelected;
  static engine::Event<CoachUiModelPtr> OnDlcCoachSelected;

  // The run-time entries standing for the picked liveries, made on first use in this visit.
  LocomotiveUiModelPtr locomotiveUiModel;
  CoachUiModelPtr coachUiModel;

  // The scene's picker: the first live one; a later one destroys its own object.
  static engine::Ref<DlcLoader> Instance;

  // The button actions.
  void AssignLocomotive(const LiveryModel& livery);
  void AssignCoach(const LiveryModel& livery);

  // Routine (started on this picker): the picked locomotive livery's textures, or null when
  // none is picked or its bundle cannot be read.
  engine::Routine LoadLocomotiveData(std::function<void(std::shared_ptr<TextureMap>)> onLoaded);
  // Routine: loads the picked coach livery's textures and configuration into TrainSelector,
  // then calls `finished` with whether it did. The configuration is checked before anything
  // is written, and the coach map, end-of-train type and end-of-train map are then set
  // together, so a failed or half-usable load never mixes with the previous pick's values.
  // Without a picked livery nothing changes and `finished(true)` comes at once.
  engine::Routine LoadCoachData(std::function<void(bool)> finished);

  // Dresses one livery button: its icon (or `error`), its heading, a click calling `action`.
  void SetupUiButtons(int Index, engine::Button* button, std::function<void(const LiveryModel&)> action,
                      const LiveryModel& livery);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void BuildButtons(const std::vector<LiveryModel>& liveries, engine::Transform* parent,
                    void (DlcLoader::*action)(const LiveryModel&));
  void GoBack();
};
