// StaticAPI: the lamp emission effects of the driving controls. Each effect writes the
// material's "_EmissionColor" and enables its "_EMISSION" keyword on every step.
//
// There is one emission loop for the whole app (`emissionTween`): starting a loop on any
// material ends the loop on any other. One-shot tweens (TweenEmission) are not remembered and
// run to their end.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "kits/tween/Tween.h"

namespace engine {
class Material;
}

// A component class whose members are all static.
class StaticAPI : public engine::Component {
 public:
  // The one running emission loop of the app, or an empty/finished handle.
  static tween::Tween emissionTween;


  // Ends the running loop (if any), then sets the colour to `fromColor`.
  static void StopEmissionLoop(const std::shared_ptr<engine::Material>& material, engine::Color fromColor);
  // Ends any running loop, then loops the colour from `fromColor` to `toColor` and back, each
  // way taking `duration` seconds with the default ease, until stopped.
  static void StartEmissionLoop(const std::shared_ptr<engine::Material>& material, engine::Color fromColor,
                                engine::Color toColor, float duration);
  // Sets the colour to `fromColor` and tweens it to `toColor` over `duration` seconds with the
  // default ease; calls OnComplete (when given) at the end.
  static void TweenEmission(const std::shared_ptr<engine::Material>& material, engine::Color fromColor,
                            engine::Color toColor, float duration, std::function<void()> OnComplete = {});

  // Named shorthands: a 0.3 s flasher loop, 0.1 s tail-lamp and 1.0 s marker-lamp switches.
  static void StartFlasherLight(const std::shared_ptr<engine::Material>& mat, engine::Color from, engine::Color to);
  static void StopFlasherLight(const std::shared_ptr<engine::Material>& mat, engine::Color from);
  static void EnableTailLight(const std::shared_ptr<engine::Material>& mat, engine::Color from, engine::Color to);
  static void EnableRearTailLight(const std::shared_ptr<engine::Material>& mat, engine::Color from, engine::Color to);
  static void DisableTailLight(const std::shared_ptr<engine::Material>& mat, engine::Color from, engine::Color to);
  static void DisableRearTailLight(const std::shared_ptr<engine::Material>& mat, engine::Color from, engine::Color to);
  static void EnableMarkerLight(const std::shared_ptr<engine::Material>& mat, engine::Color from, engine::Color to);
  static void EnableRearMarkerLight(const std::shared_ptr<engine::Material>& mat, engine::Color from, engine::Color to);
  static void DisableMarkerLight(const std::shared_ptr<engine::Material>& mat, engine::Color from, engine::Color to);
  static void DisableRearMarkerLight(const std::shared_ptr<engine::Material>& mat, engine::Color from, engine::Color to);

  // Whether the app's emission loop is running.
  static bool IsEmissionLoopRunning();
};
