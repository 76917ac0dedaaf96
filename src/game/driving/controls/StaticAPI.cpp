/*
 * Drives lamp materials by tweening their emission colour. Looping effects go through the single
 * shared emissionTween handle, so StartEmissionLoop first calls StopEmissionLoop; one-shot effects
 * go through TweenEmission and leave that handle alone. Both kinds are built by EmissionTween, and
 * the named shorthands differ just in which path they take and how long it lasts.
 */
#include "game/driving/controls/StaticAPI.h"

#include "engine/core/StaticReset.h"
#include "engine/render/Material.h"
#include "kits/tween/Shortcuts.h"

using engine::Color;
using engine::Material;

tween::Tween StaticAPI::emissionTween;

namespace {
engine::StaticReset staticReset("StaticAPI", [] { StaticAPI::emissionTween = tween::Tween(); });

constexpr const char* kColor = "_EmissionColor";
constexpr const char* kKeyword = "_EMISSION";

void Write(const std::shared_ptr<Material>& m, Color c) {
  m->SetColor(kColor, c);
  m->EnableKeyword(kKeyword);
}

// A tween of the emission colour from `from` to `to` that keeps the keyword on at every step.
tween::Tween EmissionTween(const std::shared_ptr<Material>& m, Color from, Color to, float duration) {
  // Jumps to the start colour at once, so the tween does not begin from whatever the lamp showed
  // before.
  Write(m, from);
  // A weak pointer keeps this callback from extending the material's life; once the material is
  // gone, the step does nothing.
  std::weak_ptr<Material> weak = m;
  return tween::Tint(m, to, kColor, duration).SetEase(tween::kDefaultEase).OnUpdate([weak] {
    if (auto mat = weak.lock()) mat->EnableKeyword(kKeyword);
  });
}
}  // namespace

void StaticAPI::StopEmissionLoop(const std::shared_ptr<Material>& material, Color fromColor) {
  // The loop ends whichever material it runs on, but the start colour is written to the material
  // passed in.
  if (emissionTween && emissionTween.IsActive()) emissionTween.Kill();
  emissionTween = tween::Tween();
  if (material) Write(material, fromColor);
}

void StaticAPI::StartEmissionLoop(const std::shared_ptr<Material>& material, Color fromColor, Color toColor,
                                  float duration) {
  StopEmissionLoop(material, fromColor);
  // The stop comes first, so a null material still ends the running loop.
  if (!material) return;
  // -1 repeats without end, and Yoyo plays alternate passes backwards: with a duration of 0.3 s, a
  // full cycle takes 0.6 s.
  emissionTween = EmissionTween(material, fromColor, toColor, duration).SetLoops(-1, tween::LoopType::Yoyo);
}

void StaticAPI::TweenEmission(const std::shared_ptr<Material>& material, Color fromColor, Color toColor, float duration,
                              std::function<void()> OnComplete) {
  // With a null material, OnComplete is not called.
  if (!material) return;
  auto t = EmissionTween(material, fromColor, toColor, duration);
  if (OnComplete) t.OnComplete(std::move(OnComplete));
}

bool StaticAPI::IsEmissionLoopRunning() { return emissionTween && emissionTween.IsActive(); }

void StaticAPI::StartFlasherLight(const std::shared_ptr<Material>& mat, Color from, Color to) {
  StartEmissionLoop(mat, from, to, 0.3f);
}
void StaticAPI::StopFlasherLight(const std::shared_ptr<Material>& mat, Color from) { StopEmissionLoop(mat, from); }
void StaticAPI::EnableTailLight(const std::shared_ptr<Material>& mat, Color from, Color to) {
  TweenEmission(mat, from, to, 0.1f);
}
void StaticAPI::EnableRearTailLight(const std::shared_ptr<Material>& mat, Color from, Color to) {
  TweenEmission(mat, from, to, 0.1f);
}
// Same tween as the enabling shorthand: the order of the colours passed in decides whether the
// lamp goes on or off.
void StaticAPI::DisableTailLight(const std::shared_ptr<Material>& mat, Color from, Color to) {
  TweenEmission(mat, from, to, 0.1f);
}
void StaticAPI::DisableRearTailLight(const std::shared_ptr<Material>& mat, Color from, Color to) {
  TweenEmission(mat, from, to, 0.1f);
}
void StaticAPI::EnableMarkerLight(const std::shared_ptr<Material>& mat, Color from, Color to) {
  TweenEmission(mat, from, to, 1.0f);
}
void StaticAPI::EnableRearMarkerLight(const std::shared_ptr<Material>& mat, Color from, Color to) {
  TweenEmission(mat, from, to, 1.0f);
}
void StaticAPI::DisableMarkerLight(const std::shared_ptr<Material>& mat, Color from, Color to) {
  TweenEmission(mat, from, to, 1.0f);
}
void StaticAPI::DisableRearMarkerLight(const std::shared_ptr<Material>& mat, Color from, Color to) {
  TweenEmission(mat, from, to, 1.0f);
}
