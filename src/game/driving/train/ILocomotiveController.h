// The part registry of a locomotive model: the references that the driving controls, horns,
// sounds and cameras look up on the spawned locomotive. Any reference may be empty where the
// model lacks the part.
#pragma once

#include <memory>

#include "engine/core/Ref.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class Transform;
}  // namespace engine
namespace railroad {
class SpeedMonitor;
}
namespace DynamicCamera {
class DynamicCameraController;
}
class LocomotiveEngineAudio;

namespace kestovarstudio::Trains::Locomotive {

class ILocomotiveController {
 public:
  virtual ~ILocomotiveController() = default;

  // The twenty references (each read and written).
  engine::Ref<railroad::SpeedMonitor> trainSpeedMonitor;
  engine::Ref<engine::Animator> RearPantograph;
  engine::Ref<engine::Animator> FrontPantograph;
  engine::Ref<engine::Animator> Door;
  engine::Ref<engine::Animator> Wiper;
  engine::Ref<DynamicCamera::DynamicCameraController> DcController;
  engine::Ref<engine::Transform> Cabin;
  engine::Ref<engine::Transform> SideView;
  engine::Ref<engine::Transform> LocoPilotView;
  engine::Ref<engine::Transform> FrontView;
  engine::Ref<engine::Transform> HonkZone;
  engine::Ref<engine::Transform> Listner;
  engine::Ref<engine::AudioSource> hornStartA;
  engine::Ref<engine::AudioSource> hornLoopA;
  engine::Ref<engine::AudioSource> hornEndA;
  engine::Ref<engine::AudioSource> hornStartB;
  engine::Ref<engine::AudioSource> hornLoopB;
  engine::Ref<engine::AudioSource> hornEndB;
  engine::Ref<engine::AudioSource> pantoGraphConnect;
  engine::Ref<LocomotiveEngineAudio> locomotiveEngineAudio;

  // True when both pantograph animators are set.
  virtual bool HasPantograph() const = 0;
  virtual bool HasDoor() const = 0;
  virtual bool HasWiper() const = 0;
  // Sets `clip` on the connect source and plays it, when both are present.
  virtual void PlayPantographConnectSFX(std::shared_ptr<engine::AudioClip> clip) = 0;
};

class LocomotiveControllerService : public ILocomotiveController {
 public:
  bool HasPantograph() const override;
  bool HasDoor() const override;
  bool HasWiper() const override;
  void PlayPantographConnectSFX(std::shared_ptr<engine::AudioClip> clip) override;
};

}  // namespace kestovarstudio::Trains::Locomotive
