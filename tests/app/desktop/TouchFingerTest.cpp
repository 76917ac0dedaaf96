// Real touches keep to their own finger numbers, so the pointer ids above them (the engine's
// own presses, a running script, the shortcuts) are never handed to a finger on the screen.
#include <gtest/gtest.h>

#include <set>

#include "TestEngine.h"
#include "app/cli/ScriptRunner.h"
#include "app/desktop/InputBridge.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"

using namespace engine;

namespace {

constexpr int kWin = 1000;

SDL_Event Finger(Uint32 type, SDL_FingerID id) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.5f;
  return e;
}

class TouchFingers : public testing_support::EngineTest {
 protected:
  TouchFingers() { bridge_.SetWindowSize(kWin, kWin); }
  std::set<int> Held() {
    std::set<int> ids;
    for (const Touch& t : Input::touches())
      if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) ids.insert(t.fingerId);
    return ids;
  }
  desktop::InputBridge bridge_;
};

TEST_F(TouchFingers, ManyTouchesStayBelowTheReservedIds) {
  constexpr int kLast = desktop::InputBridge::kLastTouchFinger;
  static_assert(kLast < app::kScriptFinger && kLast < app::kScriptSliderPointer);
  // More fingers than there are numbers for: the extra ones are not seen at all.
  for (SDL_FingerID id = 0; id < kLast + 30; ++id) bridge_.Handle(Finger(SDL_FINGERDOWN, 5000 + id));
  Step();
  bridge_.AfterFrame();
  std::set<int> held = Held();
  ASSERT_EQ(held.size(), static_cast<size_t>(kLast));
  EXPECT_EQ(*held.begin(), desktop::InputBridge::kFirstTouchFinger);
  EXPECT_EQ(*held.rbegin(), kLast);

  // A finger that was never given a number lifts without touching anyone's pointer; one that
  // was frees its number for the next touch.
  bridge_.Handle(Finger(SDL_FINGERUP, 5000 + kLast + 5));
  bridge_.Handle(Finger(SDL_FINGERUP, 5000 + 3));  // had number 4
  Step();
  bridge_.AfterFrame();
  EXPECT_EQ(Held().count(4), 0u);
  EXPECT_EQ(Held().size(), static_cast<size_t>(kLast - 1));
  bridge_.Handle(Finger(SDL_FINGERDOWN, 9999));
  Step();
  bridge_.AfterFrame();
  EXPECT_EQ(Held().count(4), 1u);
  EXPECT_EQ(Held().size(), static_cast<size_t>(kLast));
}

}  // namespace
