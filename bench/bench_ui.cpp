// What the player feels of the UI: a press on a busy menu canvas, and a frame with many tweens.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "kits/tween/Shortcuts.h"

using namespace engine;

namespace {
// A canvas of `panels` panels, each with a background, four buttons and their labels.
GameObject* BuildMenu(int panels) {
  auto* canvas = GameObject::CreateWith<RectTransform>("Canvas");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<GraphicRaycaster>();
  for (int p = 0; p < panels; ++p) {
    auto* panel = GameObject::CreateWith<RectTransform>("Panel" + std::to_string(p), canvas->transform());
    // The cast holds because CreateWith made the panel with a RectTransform; an object created
    // without one must not be cast this way.
    static_cast<RectTransform*>(panel->transform())->Stretch();
    panel->AddComponent<Image>();
    for (int b = 0; b < 4; ++b) {
      auto* button = GameObject::CreateWith<RectTransform>("B" + std::to_string(b), panel->transform());
      // The four buttons sit in a row at x = -600, -200, 200 and 600.
      static_cast<RectTransform*>(button->transform())->SetAnchoredPosition({-600.0f + 400.0f * b, 0});
      button->AddComponent<Image>();
      button->AddComponent<Button>();
      auto* label = GameObject::CreateWith<RectTransform>("Label", button->transform());
      label->AddComponent<Text>()->text = "Play";
    }
  }
  return canvas;
}
}  // namespace

static void BM_PressOnMenuCanvas(benchmark::State& state) {
  Engine eng(bench::QuietOptions());
  BuildMenu(static_cast<int>(state.range(0)));
  // The same point is pressed on every pass and nothing is rebuilt between presses, so the canvas
  // size is what varies between runs.
  for (auto _ : state) benchmark::DoNotOptimize(EventSystem::Click({960, 540}));
  // Each panel adds nine graphics: its background, four button images and four labels. That makes
  // 45 for 5 panels and 360 for 40; change the 9 if BuildMenu changes.
  state.counters["graphics"] = static_cast<double>(state.range(0) * 9);
}
BENCHMARK(BM_PressOnMenuCanvas)->Arg(5)->Arg(40);

static void BM_FrameWithTweens(benchmark::State& state) {
  Engine eng(bench::QuietOptions());
  int n = static_cast<int>(state.range(0));
  std::vector<Transform*> targets;
  for (int i = 0; i < n; ++i) targets.push_back(GameObject::CreateWith<RectTransform>("T" + std::to_string(i))->transform());
  // The tweens loop without end so that all of them are still running in every timed frame. A
  // single pass lasts 1 s, or 50 steps of 0.02 s, after which the loop would be timing idle
  // frames.
  for (Transform* t : targets) tween::LocalMoveY(t, 100, 1).SetLoops(-1, tween::LoopType::Yoyo);
  for (auto _ : state) eng.Step(0.02);
  state.counters["tweens"] = n;
}
// Two sizes help tell the cost per tween from the fixed cost of a frame.
BENCHMARK(BM_FrameWithTweens)->Arg(100)->Arg(1000);

BENCHMARK_MAIN();
