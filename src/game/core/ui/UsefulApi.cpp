/*
 * Keeps a few choices in statics and offers helpers that need no object. The weather, coach and
 * reward callback live outside any scene and go back to empty through the StaticReset below. The
 * label highlight chains two text fades through callbacks, while the colour parser keeps no state
 * and answers bad input with white.
 */
#include "game/core/ui/UsefulApi.h"

#include <cstdint>

#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "game/core/ui/AnimationUtils.h"

using namespace engine;

namespace kestovarstudio::Utils::UsefullAPI {

std::shared_ptr<::WeatherPreset> UsefulApi::WeatherPreset;
custommode::SelectionApi::Coach UsefulApi::coach{};
std::function<void()> UsefulApi::rewardCompletionAction;

namespace {
engine::StaticReset staticReset("UsefulApi", [] {
  UsefulApi::WeatherPreset.reset();
  UsefulApi::coach = {};
  UsefulApi::rewardCompletionAction = nullptr;
});
}  // namespace

Routine UsefulApi::LoadMainMenu() {
  if (Time::TimeScale() != 1.0f) Time::SetTimeScale(1.0f);
  co_await Resources::UnloadUnusedAssets();
  GC::Collect();
  auto op = SceneManager::LoadSceneAsync(0);
  op->allowSceneActivation = true;
  while (!op->isDone) co_await NextFrame{};
}

void UsefulApi::ChangeButtonTextColor(const std::vector<Ref<Text>>& buttonImage, int index, int& previousIndex,
                                      Color disableButtonColor, Color enableButtonColor,
                                      std::function<void()> OnComplete) {
  if (index == previousIndex) {
    engine::Invoke(OnComplete);
    return;
  }
  // Turns an out-of-range index into null, so a previousIndex of -1 simply means there is no old
  // label to fade.
  auto labelAt = [&buttonImage](int i) -> Text* {
    if (i < 0 || i >= static_cast<int>(buttonImage.size())) return nullptr;
    return buttonImage[static_cast<size_t>(i)].get();
  };
  Text* previous = labelAt(previousIndex);
  // Held as a Ref, not a raw pointer, because fadeIn runs only after the first fade and the label
  // may be gone by then.
  Ref<Text> next = labelAt(index);
  // Updated before any fade starts, so a second call made during the fades already compares
  // against the new index.
  previousIndex = index;

  auto fadeIn = [next, enableButtonColor, OnComplete] {
    if (next)
      Animation::AnimationUtils::ChangeTextColor(next.get(), enableButtonColor, 0.1f, OnComplete);
    else
      engine::Invoke(OnComplete);
  };
  if (previous)
    Animation::AnimationUtils::ChangeTextColor(previous, disableButtonColor, 0.1f, fadeIn);
  else
    fadeIn();
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

Color UsefulApi::TryParseColor(const std::string& colorCode) {
  const Color white = Color::white();
  if (colorCode.empty()) return white;
  std::string hex = colorCode[0] == '#' ? colorCode.substr(1) : colorCode;
  const size_t n = hex.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) return white;
  // Alpha starts at 255 and is overwritten only when the code has a fourth channel. "#F80" fills
  // three: F gives 15 * 16 + 15 = 255, 8 gives 136, 0 gives 0, and the result is opaque.
  std::uint8_t channel[4] = {0, 0, 0, 255};
  const bool shortForm = n <= 4;
  const size_t count = shortForm ? n : n / 2;
  for (size_t i = 0; i < count; ++i) {
    int hi, lo;
    if (shortForm) {
      hi = lo = HexDigit(hex[i]);  // "F" stands for "FF"
    } else {
      hi = HexDigit(hex[2 * i]);
      lo = HexDigit(hex[2 * i + 1]);
    }
    // HexDigit gives -1 for a non-hex character; one such digit rejects the whole code instead of
    // leaving a half-read colour.
    if (hi < 0 || lo < 0) return white;
    channel[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return Color{channel[0] / 255.0f, channel[1] / 255.0f, channel[2] / 255.0f, channel[3] / 255.0f};
}

void UsefulApi::RewardUser(std::function<void()>, std::function<void()>) {}

void UsefulApi::showAds(std::function<void()>, std::function<void()>) {}

void UsefulApi::completeReward(bool complete) {
  if (complete) engine::Invoke(rewardCompletionAction);
}

}  // namespace kestovarstudio::Utils::UsefullAPI
