/*
 * Turns the ad enums into fixed text and works out banner sizes for the current screen. The text
 * functions return views of string literals, so a result stays valid without a copy. An adaptive
 * size is computed in dp from the screen's pixels and Density at the moment of the call, and a
 * later change of resolution or orientation does not alter it.
 */
#include "sdk/ads/AdTypes.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"

namespace adnetwork {

std::string_view ToString(AdapterState state) { return state == AdapterState::Ready ? "Ready" : "NotReady"; }

std::string_view ToString(AdPosition position) {
  switch (position) {
    case AdPosition::Top: return "Top";
    case AdPosition::Bottom: return "Bottom";
    case AdPosition::TopLeft: return "TopLeft";
    case AdPosition::TopRight: return "TopRight";
    case AdPosition::BottomLeft: return "BottomLeft";
    case AdPosition::BottomRight: return "BottomRight";
    case AdPosition::Center: return "Center";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "Unknown";
}

std::string_view ToString(AdFormat format) {
  switch (format) {
    case AdFormat::Rewarded: return "Rewarded";
    case AdFormat::Interstitial: return "Interstitial";
    case AdFormat::AppOpen: return "AppOpen";
    case AdFormat::Banner: return "Banner";
  }
  return "Unknown";
}

std::string_view LabelOf(AdFormat format) {
  switch (format) {
    case AdFormat::Rewarded: return "Rewarded ad";
    case AdFormat::Interstitial: return "Interstitial ad";
    case AdFormat::AppOpen: return "App open ad";
    case AdFormat::Banner: return "Banner ad";
  }
  return "Ad";
}

float AdSize::Density() {
  int shortSide = std::min(engine::Screen::width(), engine::Screen::height());
  // A screen without a size gives 1, so AnchoredAdaptive never divides by zero.
  return shortSide > 0 ? static_cast<float>(shortSide) / 360.0f : 1.0f;
}

AdSize AdSize::Banner() { return AdSize(Type::Standard, 320, 50); }
AdSize AdSize::MediumRectangle() { return AdSize(Type::MediumRectangle, 300, 250); }

AdSize AdSize::AnchoredAdaptive(int widthDp) {
  float density = Density();
  int screenW = static_cast<int>(std::lround(static_cast<float>(engine::Screen::width()) / density));
  int screenH = static_cast<int>(std::lround(static_cast<float>(engine::Screen::height()) / density));
  // Zero and negative widths also mean the full width, and a width beyond the screen is cut to it.
  int width = widthDp == FullWidth || widthDp <= 0 ? screenW : std::min(widthDp, screenW);
  bool portrait = engine::Screen::height() > engine::Screen::width();
  int basis = portrait ? width : screenH;
  // At 1920x1080 the density is 3 and the screen 640x360 dp, so the height is 360 * 0.15 = 54. In
  // portrait a width of 200 gives 30, raised to 50. A square screen counts as landscape.
  int height = std::clamp(static_cast<int>(std::lround(basis * 0.15)), 50, 90);
  return AdSize(Type::AnchoredAdaptive, width, height);
}

std::string_view AdSize::name() const {
  switch (type_) {
    case Type::Standard: return "Banner";
    case Type::MediumRectangle: return "MediumRectangle";
    case Type::AnchoredAdaptive: return "AnchoredAdaptive";
  }
  return "Unknown";
}

}  // namespace adnetwork
