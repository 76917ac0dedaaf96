// The haptics plugin: short vibration patterns the game asks for. There is no motor here, so
// each request is recorded (tests read them) and a front end may act on it.
#pragma once

#include <string>
#include <vector>

namespace haptics {

enum class HapticType { Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact };

class Haptics {
 public:
  // The success tick (the message banner gives one per message).
  static void Success() { Play(HapticType::Success); }
  static void Play(HapticType type);
  // Off: requests are ignored (a settings switch may turn vibration off).
  static void SetEnabled(bool on);
  static bool enabled();

  // Recorded requests, oldest first (the newest 256), and how many of one type.
  static std::vector<HapticType> Played();
  static int Count(HapticType type);
  static void Clear();
};

}  // namespace haptics
