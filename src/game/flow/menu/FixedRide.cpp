#include "game/flow/menu/FixedRide.h"

#include "engine/core/Debug.h"
#include "game/driving/train/TrainSelector.h"
#include "game/flow/boot/LoadingScreen.h"

namespace menu_rides {

namespace {
// Both fixed trains are a WAP-7 with eight LHB-built MAHAMANA coaches and their end vehicles.
constexpr int kCoachCount = 8;
}  // namespace

bool StartFixedRide(FixedTrain train, const std::string& route) {
  static_cast<void>(train);
  LoadingScreen* loader = LoadingScreen::instance.get();
  if (!loader) {
    engine::Debug::LogError(engine::Str("[RideStart] No loading screen in this scene to load \"", route, "\""));
    return false;
  }
  TrainSelector::locomotiveType = LocomotiveType::Wap7;
  TrainSelector::coachType = kestovarstudio::Trains::Coach::CoachType::LHB;
  TrainSelector::eogType = kestovarstudio::Trains::Coach::EOGType::LHB_EOG;
  TrainSelector::coachLimit = kCoachCount;
  TrainSelector::Mission = false;
  loader->LoadScene(route);
  return true;
}

}  // namespace menu_rides
