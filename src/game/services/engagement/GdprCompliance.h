// The menu scene's first-run step: on the first start of an installation it stores the flag
// "Consent" = 1 and sets the wallet to 2000 starting coins; on every start it sets the menu
// camera drifting back and forth along world Z and starts the menu music.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class GdprCompliance : public engine::Component {
 public:
  static constexpr const char* kConsentKey = "Consent";
  static constexpr int kStartingCoins = 2000;

  // --- Scene data, in declared order ---
  engine::Ref<engine::Transform> cameraTransform;
  float moveDistanceZ = 20;       // scene units along world Z
  float animationDuration = 1.9f;  // seconds, one way

  // True once the first run has been handled ("Consent" == 1).
  static bool CheckConsent();
  // Stores "Consent" = 1 and sets the wallet to the starting coins, both in one save.
  static void AcceptGdpr();

  void Start() override;
};
