/*
 * Runs tweens on the test engine's frame clock and checks values and callbacks at exact frames.
 * One Step is 0.02 s, so a 0.5 s tween has to end on the 25th frame. The tests start a tween
 * through a shortcut, chain its settings, step frames, then read the target back. They cover
 * timing, delays, pausing, killing, loops, destroyed targets, rotation, and text counters and
 * typing. Callbacks capture locals by reference, so frames are stepped only while those locals are
 * in scope.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "kits/tween/Shortcuts.h"

using namespace engine;

class TweenTest : public testing_support::EngineTest {
 protected:
  Transform* MakeTransform(const char* name = "T") { return GameObject::Create(name)->transform(); }
};

TEST_F(TweenTest, HalfSecondMoveIsDoneAtHalfASecondNotBefore) {
  Transform* t = MakeTransform();
  t->SetLocalPosition({5, -1080, 2});
  int completes = 0;
  tween::LocalMoveY(t, 0, 0.5f).SetEase(tween::Ease::OutExpo).OnComplete([&] { ++completes; });
  Step(24);  // 0.48 s
  // OutExpo is almost flat here: at 0.48 / 0.5 = 0.96 it leaves 2^-9.6 of the way, about 1.4 of
  // the 1080 units. The value is therefore still clearly below 0 one frame early.
  EXPECT_LT(t->localPosition().y, 0.0f);
  EXPECT_EQ(completes, 0);
  Step();  // 0.50 s
  EXPECT_EQ(t->localPosition(), (Vector3{5, 0, 2})) << "x and z untouched, y exactly at the end";
  EXPECT_EQ(completes, 1);
  // Frames after the end must neither fire OnComplete again nor keep the tween in the active
  // count.
  Step(10);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(tween::ActiveCount(), 0);
}

// Starts a 0.5 s fade from inside its Update, as game code does.
class FadeStarter : public Component {
 public:
  CanvasGroup* group = nullptr;
  // -1 means "not yet". A fade that never completes leaves doneAt at -1, so the difference taken
  // in the test goes negative and fails.
  double startedAt = -1, doneAt = -1;
  void Update() override {
    // Without this guard each frame would start another fade and move startedAt.
    if (startedAt >= 0) return;
    startedAt = Time::Elapsed();
    tween::Fade(group, 0, 0.5f).OnComplete([this] { doneAt = Time::Elapsed(); });
  }
};

TEST_F(TweenTest, TweenMadeDuringAFrameRunsItsFullDurationFromThere) {
  auto* go = GameObject::Create("Panel");
  auto* starter = go->AddComponent<FadeStarter>();
  // The group has to be set before the first frame runs, because the first Update hands it to
  // Fade.
  starter->group = go->AddComponent<CanvasGroup>();
  RunFor(2);
  ASSERT_GE(starter->startedAt, 0);
  // The tolerance is far below one frame. If the frame that created the fade also advanced it, the
  // result would be 0.48 and fail.
  EXPECT_NEAR(starter->doneAt - starter->startedAt, 0.5, 1e-6);
  EXPECT_EQ(starter->group->alpha, 0.0f);
}

TEST_F(TweenTest, TweenChainedFromOnCompleteRunsItsOwnFullDuration) {
  auto* a = GameObject::CreateWith<RectTransform>("A")->AddComponent<Text>();
  auto* b = GameObject::CreateWith<RectTransform>("B")->AddComponent<Text>();
  double firstDone = -1, secondDone = -1;
  // The second tint is created inside the first one's callback, while tweens are being advanced.
  // It must start from zero there: 5 frames for the first and 5 for the second give 0.1 and 0.2 s.
  // Counting the callback's own frame would end it at 0.18 s.
  tween::Tint(a, Color::gray(), 0.1f).OnComplete([&] {
    firstDone = Time::Elapsed();
    tween::Tint(b, Color::red(), 0.1f).OnComplete([&] { secondDone = Time::Elapsed(); });
  });
  RunFor(1);
  EXPECT_NEAR(firstDone, 0.1, 1e-6);
  EXPECT_NEAR(secondDone, 0.2, 1e-6);
  EXPECT_EQ(b->color, Color::red());
}

TEST_F(TweenTest, StartValueIsTakenWhenTheDelayEnds) {
  auto* go = GameObject::Create("G");
  auto* group = go->AddComponent<CanvasGroup>();
  group->alpha = 1;
  std::vector<float> seen;
  tween::Fade(group, 0.5f, 0.2f).SetDelay(0.2f).SetEase(tween::Ease::Linear).OnUpdate([&] { seen.push_back(group->alpha); });
  Step(5);  // 0.1 s into the delay
  group->alpha = 0;
  Step(5);  // the delay ends at 0.2 s: the tween starts from what stands there
  // A single entry shows that OnUpdate stays silent through the delay and first fires on the frame
  // the delay ends.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FLOAT_EQ(seen.front(), 0.0f) << "from 0, not from the 1 it had when made";
  Step(9);
  // Nine frames are 0.18 s of the 0.2 s fade, so 0.9 * 0.5 = 0.45. A fade that started from 1
  // would stand at 0.55.
  EXPECT_NEAR(group->alpha, 0.45f, 1e-4f);
  Step();  // 0.4 s: delay plus duration
  EXPECT_FLOAT_EQ(group->alpha, 0.5f);
}

TEST_F(TweenTest, PauseFreezesScaledTweensButNotUnscaledOnes) {
  Transform* scaled = MakeTransform("Scaled");
  Transform* unscaled = MakeTransform("Unscaled");
  bool scaledDone = false, unscaledDone = false;
  tween::LocalMoveX(scaled, 10, 1).SetEase(tween::Ease::Linear).OnComplete([&] { scaledDone = true; });
  // SetUpdate(true) puts this tween on unscaled time, the only difference from the one above.
  tween::LocalMoveX(unscaled, 10, 1).SetEase(tween::Ease::Linear).SetUpdate(true).OnComplete([&] { unscaledDone = true; });
  Step(25);
  // Both tweens are half way, at 5. The next 25 frames add 0.5 s of unscaled time but no scaled
  // time, so only the unscaled tween finishes.
  Time::SetTimeScale(0);
  Step(25);
  EXPECT_NEAR(scaled->localPosition().x, 5, 1e-4f);
  EXPECT_TRUE(unscaledDone);
  EXPECT_FALSE(scaledDone);
  Time::SetTimeScale(1);
  Step(25);
  EXPECT_TRUE(scaledDone);
  EXPECT_FLOAT_EQ(scaled->localPosition().x, 10);
}

TEST_F(TweenTest, KillStopsOnlyThatTargetAndCompletesOnlyWhenAsked) {
  Transform* a = MakeTransform("A");
  Transform* b = MakeTransform("B");
  int aDone = 0, bDone = 0;
  tween::LocalMoveX(a, 10, 1).SetEase(tween::Ease::Linear).OnComplete([&] { ++aDone; });
  tween::Scale(a, 3, 1).OnComplete([&] { ++aDone; });
  tween::LocalMoveX(b, 10, 1).SetEase(tween::Ease::Linear).OnComplete([&] { ++bDone; });
  Step(10);
  // Kill matches by target and returns how many tweens it stopped: the move and the scale both act
  // on this Transform. Without the second argument their OnComplete must not run.
  EXPECT_EQ(tween::Kill(a), 2);
  float stoppedAt = a->localPosition().x;
  Step(50);
  EXPECT_EQ(a->localPosition().x, stoppedAt) << "killed where it stood";
  EXPECT_EQ(aDone, 0);
  EXPECT_EQ(bDone, 1);

  Transform* c = MakeTransform("C");
  int cDone = 0;
  tween::LocalMoveX(c, 7, 1).OnComplete([&] { ++cDone; });
  Step(3);
  // With true, Kill first puts the target at its end value and fires OnComplete once, although
  // only 0.06 s of the second has passed.
  EXPECT_EQ(tween::Kill(c, true), 1);
  EXPECT_EQ(c->localPosition().x, 7);
  EXPECT_EQ(cDone, 1);
  EXPECT_FALSE(tween::IsTweening(c));
}

TEST_F(TweenTest, DestroyedTargetStopsItsTweensSilently) {
  auto* go = GameObject::Create("Card");
  auto* img = go->AddComponent<Image>();
  int done = 0, updates = 0;
  tween::Tint(img, Color::red(), 0.5f).OnUpdate([&] { ++updates; }).OnComplete([&] { ++done; });
  // The two tweens have different targets, the Image component and the Transform, and destroying
  // their one owner has to end both.
  tween::Scale(go->transform(), 2, 0.5f).OnComplete([&] { ++done; });
  Step(5);
  int updatesBefore = updates;
  Destroy(go);
  // 45 frames make 0.9 s, well past the 0.5 s duration, so a surviving tween would have shown up
  // in done or updates.
  Step(40);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(updates, updatesBefore);
  EXPECT_EQ(tween::ActiveCount(), 0);
}

TEST_F(TweenTest, LoopsRestartYoyoAndEndless) {
  auto* go = GameObject::Create("G");
  auto* group = go->AddComponent<CanvasGroup>();
  group->alpha = 0;
  int done = 0;
  // The loop count is the number of legs, not of round trips: 2 with Yoyo is one way out and one
  // way back, 0.2 s or 10 frames each. OnComplete waits for the last leg.
  tween::Fade(group, 1, 0.2f).SetEase(tween::Ease::Linear).SetLoops(2, tween::LoopType::Yoyo).OnComplete([&] { ++done; });
  Step(10);
  EXPECT_NEAR(group->alpha, 1, 1e-5f) << "end of the forward leg";
  EXPECT_EQ(done, 0);
  Step(10);
  EXPECT_NEAR(group->alpha, 0, 1e-5f) << "back at the start after the return leg";
  EXPECT_EQ(done, 1);

  Transform* t = MakeTransform();
  // Counts completions, not loops, so three loops must leave it at 1.
  int restarts = 0;
  tween::LocalMoveX(t, 1, 0.1f).SetEase(tween::Ease::Linear).SetLoops(3).OnComplete([&] { ++restarts; });
  Step(14);  // 0.28 s: third loop, 80 %
  // Two whole loops take 0.2 s of the 0.28 s, and the remaining 0.08 s of a 0.1 s loop gives 0.8.
  EXPECT_NEAR(t->localPosition().x, 0.8f, 1e-4f);
  Step();
  EXPECT_EQ(restarts, 1);

  auto* loopGroup = GameObject::Create("L")->AddComponent<CanvasGroup>();
  int endless = 0;
  tween::Fade(loopGroup, 0, 0.1f).SetLoops(-1, tween::LoopType::Yoyo).OnComplete([&] { ++endless; });
  // 200 frames are 4 s, or 40 legs of 0.1 s. With -1 the tween has no last leg, so OnComplete
  // never fires and Kill is what ends it.
  Step(200);
  EXPECT_EQ(endless, 0);
  EXPECT_TRUE(tween::IsTweening(loopGroup));
  tween::Kill(loopGroup);
  EXPECT_FALSE(tween::IsTweening(loopGroup));
}

TEST_F(TweenTest, RotateFastTakesTheShortWayAndBeyond360Spins) {
  Transform* fast = MakeTransform("Fast");
  fast->SetLocalEulerAngles({0, 350, 0});
  // The default mode turns by the smallest angle, here +20 degrees, so half way through it stands
  // at 350 + 10 = 360, read as 0. Plain interpolation from 350 down to 10 would read 180.
  tween::LocalRotate(fast, {0, 10, 0}, 0.2f).SetEase(tween::Ease::Linear);
  Step(5);
  EXPECT_NEAR(fast->localEulerAngles().y, 0, 1e-2f) << "350 -> 10 passes through 0, not 180";

  Transform* spin = MakeTransform("Spin");
  std::vector<float> angles;
  // As an orientation 720 equals 0, so the short way would not move at all. FastBeyond360 keeps
  // the full angle, 14.4 degrees a frame over 50 frames.
  tween::LocalRotate(spin, {0, 0, 720}, 1, tween::RotateMode::FastBeyond360).SetEase(tween::Ease::Linear)
      .OnUpdate([&] { angles.push_back(spin->localEulerAngles().z); });
  Step(50);
  // Two turns: read back in 0..360, the angle wraps past 360 on the way.
  int wraps = 0;
  // A reading lower than the one before it marks a passed full turn. The angle reaches 360 on
  // frame 25 and 720 on the last one, where rounding decides how it reads back, so the check asks
  // for at least one wrap rather than an exact count.
  for (size_t i = 1; i < angles.size(); ++i)
    if (angles[i] < angles[i - 1]) ++wraps;
  EXPECT_GE(wraps, 1);
  EXPECT_NEAR(std::fmod(spin->localEulerAngles().z, 360.0f), 0, 1e-2f);
  // Index 12 is the 13th frame, at 13 * 14.4 = 187.2 degrees; the bound leaves room below that.
  EXPECT_GT(angles[12], 170) << "a quarter in: 180 degrees";
}

struct ThousandsCase {
  long long value;
  const char* text;
};
class Thousands : public ::testing::TestWithParam<ThousandsCase> {};
TEST_P(Thousands, UsesACommaWhateverTheLocale) { EXPECT_EQ(tween::FormatThousands(GetParam().value), GetParam().text); }
// 999 and 1000 stand on either side of the first comma, and 100000 has a full leading group, which
// must not get a comma in front. The last case is the smallest long long. It is written as a
// subtraction because its digits alone do not fit the type, and negating it would overflow, so the
// formatter cannot simply flip the sign.
INSTANTIATE_TEST_SUITE_P(Counter, Thousands,
                         ::testing::Values(ThousandsCase{0, "0"}, ThousandsCase{999, "999"}, ThousandsCase{1000, "1,000"},
                                           ThousandsCase{12500, "12,500"}, ThousandsCase{-1234567, "-1,234,567"},
                                           ThousandsCase{100000, "100,000"},
                                           ThousandsCase{-9223372036854775807LL - 1, "-9,223,372,036,854,775,808"}));

TEST_F(TweenTest, CountersWriteTheLabelEachStepAndEndExactly) {
  auto* go = GameObject::CreateWith<RectTransform>("Coins");
  auto* label = go->AddComponent<Text>();
  std::vector<std::string> texts;
  // OnUpdate reads the label after the counter has written it, so texts holds one entry per frame,
  // including the final one.
  tween::Counter(label, 0, 12500, 1).SetEase(tween::Ease::InOutExpo).OnUpdate([&] { texts.push_back(label->text); });
  Step(50);
  EXPECT_EQ(label->text, "12,500");
  EXPECT_EQ(texts.size(), 50u);
  // Index 24 is the 25th of 50 frames, progress 0.5. InOutExpo gives 0.5 there, and half of 12500
  // is 6250.
  EXPECT_EQ(texts[24], "6,250") << "half way on a symmetric ease";

  // The last argument is the number of decimals, which is why 1234.5 ends as "1,234.50" with a
  // padded zero.
  tween::FloatCounter(label, 0, 1234.5f, 0.1f, 2);
  Step(5);
  EXPECT_EQ(label->text, "1,234.50");
}

TEST_F(TweenTest, TypedTextRevealsCharactersAndKeepsTagsWhole) {
  // Length counts visible characters: tags count for nothing and the accented letter counts once,
  // however many bytes it takes.
  EXPECT_EQ(tween::TypedLength("<b>Hé</b>llo"), 5);
  // Once the second character is shown, the tag closing right after it comes along. With one
  // character, in the next check, the tag is still open and stays so.
  EXPECT_EQ(tween::TypedPrefix("<b>Hé</b>llo", 2), "<b>Hé</b>");
  EXPECT_EQ(tween::TypedPrefix("<b>Hé</b>llo", 1), "<b>H");
  // A "<" that opens no tag is ordinary text: "a", the space and "<" are the three characters.
  EXPECT_EQ(tween::TypedPrefix("a < b", 3), "a <");

  auto* label = GameObject::CreateWith<RectTransform>("L")->AddComponent<Text>();
  label->text = "old";
  tween::TypeText(label, "<color=#ff0000>Stop</color>", 0.4f);
  Step(1);
  // rfind with position 0 can match only at the very start, so this is a prefix test. After one
  // frame the whole opening tag is already there and "old" is gone.
  EXPECT_EQ(label->text.rfind("<color=#ff0000>", 0), 0u);
  Step(19);
  EXPECT_EQ(label->text, "<color=#ff0000>Stop</color>");
}

TEST_F(TweenTest, MaterialColourTweenStopsWhenTheMaterialIsFreed) {
  auto mat = Material::Create("Lamp");
  mat->SetColor("_EmissionColor", Color::black());
  tween::Tint(mat, Color::white(), "_EmissionColor", 0.3f).SetLoops(-1, tween::LoopType::Yoyo);
  Step(15);
  // 15 frames are the 0.3 s of the first leg, so the colour stands at white before the yoyo turns
  // back.
  EXPECT_NEAR(mat->GetColor("_EmissionColor").r, 1, 1e-5f);
  // The tween was made from the owning pointer, yet the raw pointer finds it as the same target.
  EXPECT_EQ(tween::Kill(mat.get()), 1);

  tween::Tint(mat, Color::black(), "_EmissionColor", 1);
  // The tween must not keep the material alive. If it did, it would still be active 0.06 s into
  // its one second.
  mat.reset();
  Step(3);
  EXPECT_EQ(tween::ActiveCount(), 0);
}

TEST_F(TweenTest, GenericTweenAndVirtualValue) {
  float speed = 10;
  bool done = false;
  // To takes a getter for the start value, a setter called with each new value, the end value and
  // the duration.
  tween::To<float>([&] { return speed; }, [&](float v) { speed = v; }, 0, 0.1f).OnComplete([&] { done = true; });
  std::vector<float> values;
  tween::Virtual(1, 3, 0.1f, [&](float v) { values.push_back(v); }).SetEase(tween::Ease::Linear);
  Step(5);
  EXPECT_TRUE(done);
  EXPECT_EQ(speed, 0);
  // Five frames give five values. The start value 1 is not delivered: the first call comes after
  // one frame, at 1 + 2 * 0.2 = 1.4.
  ASSERT_EQ(values.size(), 5u);
  EXPECT_NEAR(values[0], 1.4f, 1e-4f);
  EXPECT_FLOAT_EQ(values.back(), 3);
}
