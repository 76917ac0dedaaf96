// Career: a ride with the career's fixed train on the route its card's play button names,
// always behind an interstitial; the two cards' detail panels open and close.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/driving/train/TrainTypes.h"
#include "game/services/selection/SelectionNames.h"

namespace engine {
class GameObject;
}

// A preset train (the element type of CareerMode::trainList; nothing reads it).
struct TrainData {
  std::string trainName;
  std::string sceneName;
  LocomotiveType locomotiveType = LocomotiveType::Wap7;
  LocomotiveNames locomotiveNames = LocomotiveNames::DLC;
  CoachType coachType = CoachType::ICF;
  CoachNames coachNames = CoachNames::DLC;
};

class CareerMode : public engine::Component {
 public:
  // --- Scene data, in declared order ---
  engine::Ref<engine::GameObject> careerModeItemA;  // the first card's detail panel
  engine::Ref<engine::GameObject> careerModeItemB;  // the second card's detail panel
  std::vector<TrainData> trainList;                 // not read
  std::vector<LocomotiveNames> _AvailableLoco;      // never filled
  std::vector<CoachNames> _AvailableCoach;          // never filled

  // Flip their card's detail panel.
  void OpenAyodhya();
  void OpenMumbai();
  // A card's play button: an interstitial (menu music not kept), then LoadLevel when it closes
  // and also when it fails.
  void SelectRandom(std::string RouteName);
  // Chooses the career's train and starts the ride on RouteName; neither stops the menu music
  // nor counts the ride.
  void LoadLevel(std::string RouteName);
  // One of the available names other than DLC, drawn uniformly; DLC when there is none.
  LocomotiveNames GetRandomLocomotive() const;
  CoachNames GetRandomCoach() const;
};
