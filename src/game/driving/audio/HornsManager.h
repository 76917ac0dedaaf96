// HornsManager: loads the horn pack chosen for the drive (TrainSelector::hornSfxModel) when the
// route scene is created and gives each of the two horn buttons its start, loop and end clips;
// when the locomotive is announced it gives them the locomotive's six horn sources. Clips and
// sources arrive independently; a horn sounds once it has both.
//
// Without a horn record the buttons stay enabled and silent. A pack that cannot be read, has no
// "LocoHorn" text or no clips locks both buttons; a horn that is absent ("NA") or names a clip
// the pack lacks locks its own button. A text without one of the two horn objects locks both.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/core/files/IFileService.h"
#include "game/driving/audio/HornController.h"
#include "game/driving/audio/HornModel.h"
#include "game/driving/train/LocomotiveService.h"

class HornsManager : public engine::Component {
 public:
  using ILocomotive = kestovarstudio::Trains::Locomotive::ILocomotive;
  using ClipMap = IFileService::AssetMap<engine::AudioClip>;
  static constexpr const char* FILE_NAME = "LocoHorn";

  // --- Scene data ---
  engine::Ref<HornController> controllerA;
  engine::Ref<HornController> controllerB;

  void OnLocomotiveSpawn(std::shared_ptr<ILocomotive> locomotive);
  void SetupHorn(const ClipMap& clips, const std::optional<HornModel>& model);
  static void LockControllerButton(HornController* controller);
  void DisableHornUI();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine LoadHornPack();
  // Gives `controller` the horn's clips when the pack holds all three and the horn is present;
  // otherwise locks it.
  static void AssignHorn(HornController* controller, const HornAudio& horn, const ClipMap& clips);

  std::unique_ptr<IFileService> _fileService;
  engine::Subscription locomotiveSpawn_;
};
