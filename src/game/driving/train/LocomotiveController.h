// LocomotiveController: the component on every locomotive template that names the model's
// parts. At Awake it copies its references into its LocomotiveControllerService (`controller`).
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "game/driving/train/ILocomotiveController.h"

namespace kestovarstudio::Trains::Locomotive {

class LocomotiveController : public engine::Component {
 public:
  // Scene data, set by the template.
  engine::Ref<engine::Animator> _FrontPantograph;
  engine::Ref<engine::Animator> _RearPantograph;
  engine::Ref<engine::Animator> _Door;
  engine::Ref<engine::Animator> _Wiper;
  engine::Ref<engine::Transform> _cabin;
  engine::Ref<engine::Transform> _locopilotView;
  engine::Ref<engine::Transform> _sideView;
  engine::Ref<engine::Transform> _frontView;
  engine::Ref<engine::Transform> _honkZone;
  engine::Ref<engine::Transform> _listner;
  engine::Ref<DynamicCamera::DynamicCameraController> _dcController;
  engine::Ref<railroad::SpeedMonitor> _trainSpeedMonitor;
  engine::Ref<LocomotiveEngineAudio> _locomotiveEngineAudio;
  engine::Ref<engine::AudioSource> _hornStartA;
  engine::Ref<engine::AudioSource> _hornLoopA;
  engine::Ref<engine::AudioSource> _hornEndA;
  engine::Ref<engine::AudioSource> _hornStartB;
  engine::Ref<engine::AudioSource> _hornLoopB;
  engine::Ref<engine::AudioSource> _hornEndB;
  engine::Ref<engine::AudioSource> _pantographConnect;

  // The registry; null before Awake.
  ILocomotiveController* controller() const { return _LocomotiveController.get(); }

  void Awake() override;

 private:
  void Init();
  std::unique_ptr<LocomotiveControllerService> _LocomotiveController;
};

}  // namespace kestovarstudio::Trains::Locomotive
