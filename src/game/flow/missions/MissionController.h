// MissionController: the route scene's mission starter. Only what the driving HUD listens to is
// declared so far; the missions themselves fill in the rest.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/StaticReset.h"

class MissionController : public engine::Component {
 public:
  // (text, show flag): a mission start raises ("N/A", false) to blank and freeze the HUD's
  // station details.
  static inline engine::Event<const std::string&, bool> OnDontShowDetails;
};

// This class has no source file of its own: every program that includes it registers the reset.
inline engine::StaticReset missionControllerStaticReset("MissionController",
                                                        [] { MissionController::OnDontShowDetails.Clear(); });
