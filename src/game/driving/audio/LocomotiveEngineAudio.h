// The engine sound of a locomotive model. The locomotive's part registry holds it; the driving
// controls start and stop it.
#pragma once

#include "engine/core/Component.h"

class LocomotiveEngineAudio : public engine::Component {};
