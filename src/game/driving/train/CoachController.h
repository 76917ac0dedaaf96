// CoachController: the component on every coach and end-of-train template that names its
// parts. At Awake it copies its references into its CoachControllerService.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class CoachAudioController;

namespace kestovarstudio::Trains::Coach {

class ICoachController {
 public:
  virtual ~ICoachController() = default;
  engine::Ref<engine::GameObject> interior;
  engine::Ref<engine::Transform> doorLeft;
  engine::Ref<engine::Transform> doorRight;
  engine::Ref<engine::Transform> rearView;
  engine::Ref<CoachAudioController> coachAudioController;
  // Shows or hides the interior.
  virtual void ToggleDoors() = 0;
};

}  // namespace kestovarstudio::Trains::Coach

class CoachControllerService : public kestovarstudio::Trains::Coach::ICoachController {
 public:
  void ToggleDoors() override;
};

class CoachController : public engine::Component {
 public:
  // Scene data, set by the template.
  engine::Ref<engine::GameObject> _interior;
  engine::Ref<engine::Transform> _doorLeft;
  engine::Ref<engine::Transform> _doorRight;
  engine::Ref<engine::Transform> _rearView;
  engine::Ref<CoachAudioController> _coachAudioController;

  // The registry; null before Awake.
  kestovarstudio::Trains::Coach::ICoachController* _coachController() const { return service_.get(); }

  void Awake() override;

 private:
  void Init();
  std::unique_ptr<CoachControllerService> service_;
};
