/*
 * Checks a group of static helpers: parsing colour codes, fading between tab labels, returning to
 * the boot scene and running reward callbacks. Parsing and the callbacks are checked straight
 * after the call. The fades and the scene change go on after the call that starts them, so those
 * tests advance the engine with RunFor, RunUntil or Step before looking at the outcome.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/ui/UsefulApi.h"

using namespace engine;
using kestovarstudio::Utils::UsefullAPI::UsefulApi;

namespace {

using UsefulApiTest = testing_support::EngineTest;

void ExpectNear(Color a, Color b) {
  EXPECT_NEAR(a.r, b.r, 1e-5);
  EXPECT_NEAR(a.g, b.g, 1e-5);
  EXPECT_NEAR(a.b, b.b, 1e-5);
  EXPECT_NEAR(a.a, b.a, 1e-5);
}

TEST_F(UsefulApiTest, TryParseColorAcceptsHtmlHexCodesOnly) {
  const Color white = Color::white();
  struct Case { const char* code; Color expected; };
  // One leading # is optional, and 3, 4, 6 or 8 hex digits must follow. In the short forms each
  // digit is doubled, so the 8 in #00f8 becomes 0x88, or 136 of 255. Everything else falls back to
  // white: "red" has the right length but r is no hex digit, and #FF000 has five digits.
  const Case cases[] = {
      {"FF0000", Color::red()},
      {"#FF0000", Color::red()},
      {"#F00", Color::red()},
      {"0F0", Color::green()},
      {"#00f8", Color{0, 0, 1, 0x88 / 255.0f}},
      {"#FF000080", Color{1, 0, 0, 128 / 255.0f}},
      {"#1a2B3c", Color{0x1a / 255.0f, 0x2b / 255.0f, 0x3c / 255.0f, 1}},
      {"red", white},
      {"", white},
      {"#", white},
      {"#GG0000", white},
      {"#FF000", white},
      {"##FF0000", white},
      {" FF0000", white},
      {"#FF0000FF00", white},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Color got = UsefulApi::TryParseColor(c.code);
    EXPECT_NEAR(got.r, c.expected.r, 1e-6);
    EXPECT_NEAR(got.g, c.expected.g, 1e-6);
    EXPECT_NEAR(got.b, c.expected.b, 1e-6);
    EXPECT_NEAR(got.a, c.expected.a, 1e-6);
  }
}

// Builds a row of three labels with the first one lit, which matches the previous index of 0 that
// two of the tests start from.
class TabHighlightTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    auto* canvas = GameObject::CreateWith<RectTransform>("Canvas");
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < 3; ++i) {
      auto* t = GameObject::CreateWith<RectTransform>("Tab", canvas->transform())->AddComponent<Text>();
      t->color = kOff;
      labels_.push_back(t);
    }
    labels_[0]->color = kOn;
  }
  const Color kOn = Color::yellow();
  const Color kOff = Color::gray();
  std::vector<Ref<Text>> labels_;
};

TEST_F(TabHighlightTest, SameTabCompletesAtOnce) {
  int previous = 0, done = 0;
  // The target equals the previous index, so nothing fades and the callback runs inside the call,
  // with no frame stepped.
  UsefulApi::ChangeButtonTextColor(labels_, 0, previous, kOff, kOn, [&] { ++done; });
  EXPECT_EQ(done, 1);
  EXPECT_EQ(previous, 0);
  ExpectNear(labels_[0]->color, kOn);
}

TEST_F(TabHighlightTest, OldTabFadesOutThenNewTabFadesIn) {
  int previous = 0, done = 0;
  // The two fades run one after the other, 0.1 seconds each: label 0 goes dark first, then label 2
  // lights up, and the callback comes only after the second.
  UsefulApi::ChangeButtonTextColor(labels_, 2, previous, kOff, kOn, [&] { ++done; });
  EXPECT_EQ(previous, 2);  // at once, before the fades
  RunFor(0.1);
  ExpectNear(labels_[0]->color, kOff);
  ExpectNear(labels_[2]->color, kOff);  // not yet
  EXPECT_EQ(done, 0);
  RunFor(0.1);
  ExpectNear(labels_[2]->color, kOn);
  EXPECT_EQ(done, 1);
}

TEST_F(TabHighlightTest, PositionOutsideTheRowIsPassedOver) {
  // Index 7 lies past the three labels, so there is no fade out to wait for and label 1 is lit
  // after a single 0.1 seconds.
  int previous = 7, done = 0;
  UsefulApi::ChangeButtonTextColor(labels_, 1, previous, kOff, kOn, [&] { ++done; });
  RunFor(0.1);
  ExpectNear(labels_[1]->color, kOn);
  EXPECT_EQ(done, 1);
  // The first call left previous at 1, so label 1 fades out. Index -1 names no label to light, yet
  // the callback still runs and brings the count to 2.
  UsefulApi::ChangeButtonTextColor(labels_, -1, previous, kOff, kOn, [&] { ++done; });
  RunFor(0.1);
  ExpectNear(labels_[1]->color, kOff);
  EXPECT_EQ(done, 2);
}

// An empty component that gives the test something to find in the Drive scene and to run the
// routine on.
struct MenuReturner : Component {};

TEST_F(UsefulApiTest, LoadMainMenuUnpausesAndLoadsTheBootScene) {
  // The list is emptied first so that Boot gets build index 0, the index the wait below looks for.
  SceneManager::ClearBuildList();
  SceneManager::AddToBuild("Boot", [] { GameObject::Create("BootMarker"); });
  SceneManager::AddToBuild("UI", [] {});
  SceneManager::AddToBuild("Drive", [] { GameObject::Create("PauseMenu")->AddComponent<MenuReturner>(); });
  SceneManager::LoadScene("Drive");
  Step();
  auto* keeper = GameObject::Create("Keeper");
  // The keeper is carried across scene loads, so it must outlive the change that removes the pause
  // menu.
  DontDestroyOnLoad(keeper);
  Ref<GameObject> keep = keeper;
  Time::SetTimeScale(0);  // a paused drive

  auto* menu = FindObjectOfType<MenuReturner>();
  ASSERT_TRUE(menu);
  Ref<GameObject> drive = menu->gameObject();
  // The routine runs up to its first wait inside StartRoutine, which is why the time scale is
  // already 1 on the next line.
  menu->StartRoutine(UsefulApi::LoadMainMenu());
  EXPECT_EQ(Time::TimeScale(), 1.0f);  // before anything else
  ASSERT_TRUE(RunUntil([] { return SceneManager::GetActiveScene().buildIndex == 0; }, 5.0));
  Step();
  EXPECT_TRUE(GameObject::Find("BootMarker"));
  EXPECT_FALSE(drive);
  EXPECT_TRUE(keep);
}

TEST_F(UsefulApiTest, CompleteRewardRunsTheActionOnlyWhenComplete) {
  int calls = 0;
  UsefulApi::rewardCompletionAction = [&] { ++calls; };
  UsefulApi::completeReward(false);
  UsefulApi::completeReward(true);
  EXPECT_EQ(calls, 1);
  // The action holds a reference to the local counter, so it must not stay set after this test
  // returns.
  UsefulApi::rewardCompletionAction = nullptr;
  UsefulApi::completeReward(true);  // none set: nothing
  EXPECT_EQ(calls, 1);

  // The older reward entry points call neither callback; the coach kind nobody sets reads None.
  UsefulApi::RewardUser([&] { ++calls; }, [&] { ++calls; });
  UsefulApi::showAds([&] { ++calls; }, [&] { ++calls; });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(static_cast<int>(UsefulApi::coach), 0);
}

}  // namespace
