// The engine sound of a locomotive model. The locomotive's part registry holds it; the driving
// controls start and stop it.
#pragma once

#include "engine/core/Component.h"

class LocomotiveEngineAudio : public engine::Component {
 public:
  // Declared for the driving controls; until the engine sound is built they only record
  // whether it should be running.
  void StartEngine() { running_ = true; }
  void StopEngine() { running_ = false; }
  bool isRunning() const { return running_; }

 private:
  bool running_ = false;
};
