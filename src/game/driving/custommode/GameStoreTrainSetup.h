// GameStoreTrainSetup: dresses the custom-mode train with its liveries when the scene starts.
//  - The chosen locomotive, coach and end-of-train models (by the stored custom-mode choices)
//    take the hand-off record's texture maps (TrainSelector), as the career train does.
//  - A downloaded locomotive livery named in `livery` is then read from the store's
//    bundle folder and worn over that. A bundle that cannot be read leaves the built-in look
//    (or the hand-off record's), says so in a toast and a warning naming the file, and the
//    drive goes on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/driving/train/DLCTextureModel.h"
#include "game/driving/train/IDLCLoader.h"

namespace kestovarstudio::custommode::Management {
class customMode;
}

class GameStoreTrainSetup : public engine::Component {
 public:
  // --- Scene data ---
  engine::Ref<kestovarstudio::custommode::Management::customMode> customMode;
  // Where an end-of-train livery goes, by generator-car index (customMode's generatorCar).
  std::vector<DLCTextureModel> eogTextureModels;
  // The downloaded livery (its store title, the bundle's file name) the locomotive wears; empty
  // for none.
  std::string livery;

  std::shared_ptr<IDLCLoader> _DLCLoader;

  // Set with customModeModules::customModeDrive: the livery of that ride's locomotive. The
  // route scene that builds the ride takes it into `livery` and empties it.
  static std::string locomotiveLivery;
  static constexpr const char* kLiveryFailedToast = "Livery could not be loaded, driving with the built-in look";

  void Awake() override;
  void Start() override;

 private:
  void ApplyHandOffLiveries();
  void WearDownloadedLivery();
  const DLCTextureModel* LocomotiveModel() const;
};
