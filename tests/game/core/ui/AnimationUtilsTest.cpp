/*
 * Checks the UI animation helpers by starting a tween on a freshly made panel, advancing the
 * engine by a known span of time and comparing the component's value with the one the ease should
 * have reached. The fixture supplies a canvas, and Panel hangs new rectangles under it. The time
 * scale is global state: tests set it to 0 to separate scaled tweens from time-independent ones
 * and set it back to 1 before they go on. A frame lasts 0.02 s, so the chosen durations fix the
 * frame in which a tween ends.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <locale>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "game/core/ui/AnimationUtils.h"
#include "kits/tween/Ease.h"
#include "kits/tween/Tween.h"

using namespace engine;
using kestovarstudio::Utils::Animation::AnimationUtils;
using tween::Ease;

namespace {

class AnimationUtilsTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    canvas_ = GameObject::CreateWith<RectTransform>("Canvas");
    canvas_->AddComponent<Canvas>();
  }
  // Each call makes a new object, even under the same name. The cast holds because the object is
  // created with a RectTransform as its transform.
  RectTransform* Panel(const char* name = "Panel") {
    auto* go = GameObject::CreateWith<RectTransform>(name, canvas_->transform());
    return static_cast<RectTransform*>(go->transform());
  }
  GameObject* canvas_ = nullptr;
};

// Opening moves the panel at once to x 0, y -1080 and z 0, wherever it stood, and slides it up to
// y 0. Closing starts from the current place and changes y alone.
TEST_F(AnimationUtilsTest, PanelsSlideUpFromBelowTheScreenAndBack) {
  RectTransform* p = Panel();
  p->SetLocalPosition({300, 40, 5});
  int opened = 0, closed = 0;
  AnimationUtils::OpenPopupInVertical(p, Ease::OutExpo, [&] { ++opened; }, 0.5f);
  EXPECT_EQ(p->localPosition(), (Vector3{0, -1080, 0}));
  // This is one frame short of the 0.5 s duration. The panel is almost home but still below 0, and
  // the callback must wait for the next frame, which lands exactly on the end.
  RunFor(0.48);
  EXPECT_LT(p->localPosition().y, 0.0f);
  EXPECT_EQ(opened, 0);
  Step();
  EXPECT_EQ(p->localPosition().y, 0.0f);
  EXPECT_EQ(opened, 1);

  p->SetLocalPosition({25, 0, 3});
  AnimationUtils::ClosePopupInVerticle(p, Ease::OutExpo, [&] { ++closed; }, 0.5f);
  RunFor(0.5);
  EXPECT_EQ(p->localPosition(), (Vector3{25, -1080, 3}));  // x and z untouched
  EXPECT_EQ(closed, 1);

  // Scaled: a paused game holds the slide.
  Time::SetTimeScale(0);
  // Placing the panel at the start does not depend on time, so y becomes -1080 even while paused,
  // and then nothing moves for a full second.
  AnimationUtils::OpenPopupInVertical(p, Ease::OutExpo, nullptr, 0.5f);
  RunFor(1.0);
  EXPECT_EQ(p->localPosition().y, -1080.0f);
  Time::SetTimeScale(1);

  // No panel: no tween and no callback.
  AnimationUtils::OpenPopupInVertical(nullptr, Ease::OutExpo, [&] { ++opened; }, 0.5f);
  AnimationUtils::ScaleIn(nullptr, Ease::OutBack, [&] { ++opened; }, 0.5f, false);
  // The slide held by the pause resumes here, but it was started without a callback. The counter
  // would therefore change only if one of the calls without a panel reported completion.
  RunFor(1.0);
  EXPECT_EQ(opened, 1);
}

// With the time scale at 0, two tweens are started as time independent and one as scaled. After
// their duration the first two have finished, while the scaled group still has its initial alpha
// of 1.
TEST_F(AnimationUtilsTest, TimeIndependentTweensRunWhilePaused) {
  RectTransform* p = Panel();
  p->SetLocalScale(Vector3::zero());
  auto* scaledGroup = Panel("A")->gameObject()->AddComponent<CanvasGroup>();
  auto* freeGroup = Panel("B")->gameObject()->AddComponent<CanvasGroup>();
  Time::SetTimeScale(0);
  bool scaledIn = false;
  AnimationUtils::ScaleIn(p, Ease::OutBack, [&] { scaledIn = true; }, 0.3f, true);
  AnimationUtils::FadeInOutAnimation(scaledGroup, 0.0f, 0.3f, Ease::Linear, nullptr, false, 0);
  AnimationUtils::FadeInOutAnimation(freeGroup, 0.0f, 0.3f, Ease::Linear, nullptr, true, 0);
  RunFor(0.3);
  EXPECT_TRUE(scaledIn);
  EXPECT_EQ(p->localScale(), Vector3::one());
  EXPECT_EQ(scaledGroup->alpha, 1.0f);
  EXPECT_EQ(freeGroup->alpha, 0.0f);
  Time::SetTimeScale(1);

  bool out = false;
  // Uses scaled time, so it depends on the time scale having been set back to 1 above.
  AnimationUtils::ScaleOut(p, Ease::InBack, [&] { out = true; }, 0.2f, false);
  RunFor(0.2);
  EXPECT_TRUE(out);
  EXPECT_EQ(p->localScale(), Vector3::zero());
}

// The delay comes on top of the duration: 0.5 s of waiting, then 0.4 s of fading.
TEST_F(AnimationUtilsTest, FadeWaitsForItsDelay) {
  auto* g = Panel()->gameObject()->AddComponent<CanvasGroup>();
  g->alpha = 0.2f;
  int done = 0;
  AnimationUtils::FadeInOutAnimation(g, 1.0f, 0.4f, Ease::Linear, [&] { ++done; }, false, 0.5f);
  RunFor(0.5);
  EXPECT_FLOAT_EQ(g->alpha, 0.2f);
  RunFor(0.2);
  // Half of the fade has passed, so alpha is 0.2 + 0.5 * (1.0 - 0.2) = 0.6.
  EXPECT_NEAR(g->alpha, 0.6f, 1e-4);  // from where it stood when the fade began
  RunFor(0.2);
  EXPECT_FLOAT_EQ(g->alpha, 1.0f);
  EXPECT_EQ(done, 1);
}

// The loop runs back and forth between its two values, so there is no end at which the callback
// could run. Stopping keeps the current alpha and does not call it either.
TEST_F(AnimationUtilsTest, EndlessFadeNeverCompletesAndStopsWhereItStands) {
  auto* g = Panel()->gameObject()->AddComponent<CanvasGroup>();
  int done = 0;
  AnimationUtils::FadeInOutAnimationLoop(g, 1.0f, 0.0f, 0.5f, Ease::Linear, [&] { ++done; }, false, 0.0f);
  EXPECT_EQ(g->alpha, 1.0f);
  RunFor(0.5);
  EXPECT_NEAR(g->alpha, 0.0f, 1e-4);
  RunFor(0.3);
  // The return leg from 0 to 1 takes 0.5 s, and 0.3 s of it have passed: 0.3 / 0.5 = 0.6.
  EXPECT_NEAR(g->alpha, 0.6f, 1e-4);  // on the way back
  RunFor(10.0);
  EXPECT_EQ(done, 0);
  float at = g->alpha;
  AnimationUtils::StopFadeAnimation(g);
  RunFor(1.0);
  EXPECT_EQ(g->alpha, at);
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(tween::IsTweening(g));
}

// The callback runs once per call and before the function returns, not when the cards are done. An
// empty list still reports, and leaves no tween behind.
TEST_F(AnimationUtilsTest, CardsGrowTogetherAndReportAtOnce) {
  int done = 0;
  std::vector<Ref<RectTransform>> none;
  AnimationUtils::ScrollContentCardScaleAnimation(none, 0.4f, Ease::OutBack, [&] { ++done; }, false);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(tween::ActiveCount(), 0);

  std::vector<Ref<RectTransform>> cards{Panel("Card1"), Panel("Card2")};
  AnimationUtils::ScrollContentCardScaleAnimation(cards, 0.4f, Ease::OutBack, [&] { ++done; }, false);
  EXPECT_EQ(done, 2);  // before the cards have grown
  // Only the width starts from zero, so the cards unfold sideways at full height.
  for (auto& c : cards) EXPECT_EQ(c->localScale(), (Vector3{0, 1, 1}));
  RunFor(0.4);
  for (auto& c : cards) EXPECT_EQ(c->localScale(), Vector3::one());
}

TEST_F(AnimationUtilsTest, ColourChangesEndOnTheirColour) {
  auto* image = Panel("Button")->gameObject()->AddComponent<Image>();
  auto* label = Panel("Label")->gameObject()->AddComponent<Text>();
  int done = 0;
  AnimationUtils::ChangeButtonColor(image, Color::red(), 0.33f, [&] { ++done; });
  AnimationUtils::ChangeTextColor(label, Color::blue(), 0.1f, [&] { ++done; });
  RunFor(0.1);
  EXPECT_EQ(label->color, Color::blue());
  EXPECT_EQ(done, 1);
  // Brings the total to 0.34 s, the first frame past the 0.33 s duration. The colour must be
  // exactly the target there, with no overshoot from the extra hundredth.
  RunFor(0.24);
  EXPECT_EQ(image->color, Color::red());
  EXPECT_EQ(done, 2);
}

// Each operation runs with its own ease (the one passed, or the fixed in-out circular of the
// colour changes) and its own time mode (scaled where fixed, else as `timeIndependent` says):
// a quarter of the way in, the value stands at the ease's value for a quarter.
TEST_F(AnimationUtilsTest, EachOperationUsesItsEaseAndTimeMode) {
  using Progress = std::function<float()>;
  // One animation under test. Starting it returns a function that maps the animated value to a
  // progress from 0 to 1, so positions, scales, colours and text can all be compared with the ease
  // in the same way.
  struct Row {
    const char* name;
    Ease fixedEase;    // Unset: the ease passed in
    bool hasTimeMode;  // false: always scaled
    std::function<Progress(Ease, bool)> start;
  };
  constexpr float kTime = 0.4f;  // five steps of 0.02 s are a quarter of it
  // Counts frames instead of asking for 0.1 s, so the tween stands at exactly a quarter.
  auto StepQuarter = [this] {
    for (int i = 0; i < 5; ++i) Step();
  };
  const Row rows[] = {
      {"OpenPopupInVertical", Ease::Unset, false,
       [this](Ease e, bool) -> Progress {
         RectTransform* p = Panel();
         AnimationUtils::OpenPopupInVertical(p, e, nullptr, kTime);
         // Maps y from -1080 to 0 onto 0 to 1; halfway up, at -540, this gives 0.5.
         return [p] { return (p->localPosition().y + 1080.0f) / 1080.0f; };
       }},
      {"ClosePopupInVerticle", Ease::Unset, false,
       [this](Ease e, bool) -> Progress {
         RectTransform* p = Panel();
         AnimationUtils::ClosePopupInVerticle(p, e, nullptr, kTime);
         // Closing runs the other way, from 0 down to -1080, so the sign is turned to make
         // progress grow.
         return [p] { return -p->localPosition().y / 1080.0f; };
       }},
      {"ScaleIn", Ease::Unset, true,
       [this](Ease e, bool ti) -> Progress {
         RectTransform* p = Panel();
         p->SetLocalScale(Vector3::zero());
         AnimationUtils::ScaleIn(p, e, nullptr, kTime, ti);
         return [p] { return p->localScale().x; };
       }},
      {"ScaleOut", Ease::Unset, true,
       [this](Ease e, bool ti) -> Progress {
         RectTransform* p = Panel();
         AnimationUtils::ScaleOut(p, e, nullptr, kTime, ti);
         return [p] { return 1.0f - p->localScale().x; };
       }},
      {"ChangeButtonColor", Ease::InOutCirc, false,
       [this](Ease, bool) -> Progress {
         auto* image = Panel()->gameObject()->AddComponent<Image>();
         // From black to white, the red channel equals the progress itself. The ease handed in is
         // ignored because this operation has a fixed one.
         image->color = Color::black();
         AnimationUtils::ChangeButtonColor(image, Color::white(), kTime, nullptr);
         return [image] { return image->color.r; };
       }},
      {"ChangeTextColor", Ease::InOutCirc, false,
       [this](Ease, bool) -> Progress {
         auto* label = Panel()->gameObject()->AddComponent<Text>();
         label->color = Color::black();
         AnimationUtils::ChangeTextColor(label, Color::white(), kTime, nullptr);
         return [label] { return label->color.r; };
       }},
      {"ScrollContentCardScaleAnimation", Ease::Unset, true,
       [this](Ease e, bool ti) -> Progress {
         std::vector<Ref<RectTransform>> cards{Panel("Card")};
         AnimationUtils::ScrollContentCardScaleAnimation(cards, kTime, e, nullptr, ti);
         Ref<RectTransform> card = cards[0];
         return [card] { return card->localScale().x; };
       }},
      {"FadeInOutAnimation", Ease::Unset, true,
       [this](Ease e, bool ti) -> Progress {
         auto* g = Panel()->gameObject()->AddComponent<CanvasGroup>();
         g->alpha = 0;
         AnimationUtils::FadeInOutAnimation(g, 1.0f, kTime, e, nullptr, ti, 0);
         return [g] { return g->alpha; };
       }},
      {"FadeInOutAnimationLoop", Ease::Unset, true,
       [this](Ease e, bool ti) -> Progress {
         auto* g = Panel()->gameObject()->AddComponent<CanvasGroup>();
         AnimationUtils::FadeInOutAnimationLoop(g, 0.0f, 1.0f, kTime, e, nullptr, ti, 0);
         return [g] { return g->alpha; };
       }},
      {"TmpTextCounterAnimation", Ease::Unset, true,
       [this](Ease e, bool ti) -> Progress {
         auto* label = Panel()->gameObject()->AddComponent<Text>();
         label->text = "0";
         AnimationUtils::TmpTextCounterAnimation(label, 0, 100000, e, kTime, nullptr, ti);
         // Takes the commas out before reading the number: "57,812" becomes 57812 and then about
         // 0.578. The range of 100000 keeps the error from whole numbers far below the tolerance
         // of 0.001.
         return [label] {
           std::string digits;
           for (char c : label->text)
             if (c != ',') digits.push_back(c);
           return std::stof(digits) / 100000.0f;
         };
       }},
  };
  // At a quarter this ease gives 1 - 0.75^3 = 0.578, whereas the fixed circular one gives about
  // 0.067, so mixing them up cannot pass.
  const Ease passed = Ease::OutCubic;  // lopsided, so a wrong ease shows at a quarter
  for (const auto& row : rows) {
    for (bool timeIndependent : {false, true}) {
      if (timeIndependent && !row.hasTimeMode) continue;
      SCOPED_TRACE(std::string(row.name) + (timeIndependent ? " (time independent)" : " (scaled)"));
      Ease ease = row.fixedEase == Ease::Unset ? passed : row.fixedEase;
      // The pause has to be in place before the tween starts; otherwise a scaled tween could
      // already move.
      Time::SetTimeScale(0);
      Progress progress = row.start(passed, timeIndependent);
      StepQuarter();  // paused: only a time-independent tween moves
      EXPECT_NEAR(progress(), timeIndependent ? tween::Evaluate(ease, 0.25f) : 0.0f, 1e-3);
      Time::SetTimeScale(1);
      StepQuarter();
      // A time-independent tween also ran during the pause, so it has ten frames behind it and
      // stands at half, 0.875 for the passed ease. A scaled one has had just these five frames and
      // stands at a quarter.
      EXPECT_NEAR(progress(), tween::Evaluate(ease, timeIndependent ? 0.5f : 0.25f), 1e-3);
      // The tweens are only partly done here and would otherwise keep running into the next row.
      tween::KillAll();
    }
  }
}

TEST_F(AnimationUtilsTest, CounterWritesThousandsWithCommasWhateverTheLocale) {
  // A process locale that groups digits differently must not change the label.
  std::string oldLocale = std::setlocale(LC_ALL, nullptr);
  // Takes the first of these locales that is installed. If none is, the test goes on with the
  // locale already set.
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "C.UTF-8"})
    if (std::setlocale(LC_ALL, name)) {
      try {
        // The C++ library may reject a name that setlocale has accepted. The C locale is changed
        // by then, so the exception can be ignored.
        std::locale::global(std::locale(name));
      } catch (const std::exception&) {
      }
      break;
    }
  auto* label = Panel("Counter")->gameObject()->AddComponent<Text>();
  struct Case { int end; const char* text; };
  // The values sit around the grouping borders: 999 has no comma, 1000 is the first with one,
  // 1234567 needs two, and -1000 must not count its sign as a digit. The row ending at 0 starts at
  // its own end value and must still write the label and report.
  const Case cases[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {12500, "12,500"}, {1234567, "1,234,567"},
                        {-1000, "-1,000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int done = 0;
    AnimationUtils::TmpTextCounterAnimation(label, 0, c.end, Ease::Linear, 0.2f, [&] { ++done; }, false);
    RunFor(0.2);
    EXPECT_EQ(label->text, c.text);
    EXPECT_EQ(done, 1);
  }
  // Setting the global C++ locale to the classic one also sets the C locale to "C", so the saved C
  // locale has to be restored after this call, not before it.
  std::locale::global(std::locale::classic());
  std::setlocale(LC_ALL, oldLocale.c_str());
}

}  // namespace
