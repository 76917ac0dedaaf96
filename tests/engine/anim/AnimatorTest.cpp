// Animator parameters, state machine timing and the poses its motions write, stepped at 0.02 s.
#include <memory>
#include <string>

#include "TestEngine.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

using namespace engine;
using Mode = AnimatorCondition::Mode;
using PT = AnimatorControllerParameterType;

namespace {

// Down -> Rising (2 s) -> Up while "pantoUp" is set; Up -> Lowering (1 s) -> Down when cleared.
std::shared_ptr<AnimatorController> Pantograph() {
  auto c = std::make_shared<AnimatorController>();
  c->AddParameter("pantoUp", PT::Bool);
  c->AddState("Down", 1, true);
  c->AddState("Rising", 2);
  c->AddState("Up", 1, true);
  c->AddState("Lowering", 1);
  c->AddTransition({"Down", "Rising", {{Mode::If, "pantoUp"}}});
  c->AddTransition({"Rising", "Up", {}, true, 1.0f});
  c->AddTransition({"Up", "Lowering", {{Mode::IfNot, "pantoUp"}}});
  c->AddTransition({"Lowering", "Down", {}, true, 1.0f});
  return c;
}

// Shut -> Opening (1 s) -> Open while "open" is set. Opening lifts the door 0 -> 2 and swings its
// "Frame/Leaf" child out (scale 1 -> 0.5); a binding to an object that is not there is skipped.
std::shared_ptr<AnimatorController> Door() {
  auto c = std::make_shared<AnimatorController>();
  c->AddParameter("open", PT::Bool);
  c->AddState("Shut", 1, true);
  c->AddState("Opening", 1);
  c->AddState("Open", 1, true);
  c->AddState("Stuck", 0.5f);  // no way out: its motion holds its last pose
  AnimationClip shut, opening, open, stuck;
  shut.Add("", AnimatedProperty::LocalPositionY(), AnimationCurve::Constant(0));
  opening.Add("", AnimatedProperty::LocalPositionY(), AnimationCurve::Linear(0, 0, 1, 2))
      .Add("Frame/Leaf", AnimatedProperty::LocalScale(), AnimationCurve::Linear(0, 1, 1, 0.5f))
      .Add("Frame/Missing", AnimatedProperty::LocalPositionX(), AnimationCurve::Constant(9));
  open.Add("", AnimatedProperty::LocalPositionY(), AnimationCurve::Constant(2));
  stuck.Add("", AnimatedProperty::LocalPositionY(), AnimationCurve::Linear(0, 5, 0.5f, 7));
  EXPECT_TRUE(c->SetMotion("Shut", std::move(shut)));
  EXPECT_TRUE(c->SetMotion("Opening", std::move(opening)));
  EXPECT_TRUE(c->SetMotion("Open", std::move(open)));
  EXPECT_TRUE(c->SetMotion("Stuck", std::move(stuck)));
  EXPECT_FALSE(c->SetMotion("Ajar", {}));
  c->AddTransition({"Shut", "Opening", {{Mode::If, "open"}}});
  c->AddTransition({"Opening", "Open", {}, true, 1.0f});
  c->AddTransition({"", "Shut", {{Mode::IfNot, "open"}}});
  return c;
}

class AnimatorTest : public testing_support::EngineTest {
 protected:
  Animator* Make(std::shared_ptr<AnimatorController> c) {
    auto* a = GameObject::Create("Part")->AddComponent<Animator>();
    a->runtimeAnimatorController = std::move(c);
    return a;
  }
  std::string State(const Animator* a) { return a->GetCurrentAnimatorStateInfo().name; }
  // A door with its leaf two levels down, for the motion bindings' paths.
  Animator* MakeDoor() {
    auto* a = Make(Door());
    auto* frame = GameObject::Create("Frame", a->transform());
    GameObject::Create("Leaf", frame->transform());
    return a;
  }
  static float Y(const Animator* a) { return a->transform()->localPosition().y; }
  static float LeafScale(const Animator* a) { return a->transform()->Find("Frame/Leaf")->localScale().x; }
};

TEST_F(AnimatorTest, PantographRisingTakesItsAnimationTime) {
  auto* a = Make(Pantograph());
  Step();
  EXPECT_EQ(State(a), "Down");
  a->SetBool("pantoUp", true);
  Step();
  EXPECT_EQ(State(a), "Rising");
  RunFor(1.0);
  EXPECT_EQ(State(a), "Rising");
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 0.011f);
  RunFor(0.98);
  EXPECT_EQ(State(a), "Rising");
  RunFor(0.04);
  EXPECT_EQ(State(a), "Up");
  a->SetBool("pantoUp", false);
  Step();
  EXPECT_EQ(State(a), "Lowering");
  RunFor(1.02);
  EXPECT_EQ(State(a), "Down");
}

TEST_F(AnimatorTest, SpeedScalesTimeAndAStoppedClockHoldsIt) {
  struct Case {
    const char* name;
    float animatorSpeed;
    float timeScale;
    float seconds;
    float normalized;
  };
  const Case cases[] = {{"double speed", 2, 1, 0.5f, 0.5f},
                        {"half speed", 0.5f, 1, 1.0f, 0.25f},
                        {"animator speed 0", 0, 1, 1.0f, 0},
                        {"paused game", 1, 0, 1.0f, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* a = Make(Pantograph());
    a->Play("Rising");
    a->speed = c.animatorSpeed;
    Time::SetTimeScale(c.timeScale);
    RunFor(c.seconds);
    Time::SetTimeScale(1);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo().normalizedTime, c.normalized, 0.011f);
    Destroy(a->gameObject());
  }
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionItFires) {
  auto c = std::make_shared<AnimatorController>();
  c->AddParameter("EnableVibration", PT::Trigger);
  c->AddParameter("DisableVibration", PT::Trigger);
  c->AddState("Still", 1, true);
  c->AddState("Vibrating", 0.5f, true);
  c->AddTransition({"Still", "Vibrating", {{Mode::If, "EnableVibration"}}});
  c->AddTransition({"Vibrating", "Still", {{Mode::If, "DisableVibration"}}});
  auto* a = Make(c);
  a->SetTrigger("EnableVibration");
  Step();
  EXPECT_EQ(State(a), "Vibrating");
  EXPECT_FALSE(a->GetBool("EnableVibration"));
  // A looping state wraps its time.
  RunFor(0.6);
  EXPECT_LT(a->GetCurrentAnimatorStateInfo().normalizedTime, 1.0f);
  // A trigger that nothing consumes stays set until reset.
  a->SetTrigger("EnableVibration");
  Step(3);
  EXPECT_TRUE(a->GetBool("EnableVibration"));
  a->ResetTrigger("EnableVibration");
  EXPECT_FALSE(a->GetBool("EnableVibration"));
  a->SetTrigger("DisableVibration");
  Step();
  EXPECT_EQ(State(a), "Still");
}

TEST_F(AnimatorTest, NumberConditionsAndAnyState) {
  auto c = std::make_shared<AnimatorController>();
  c->AddParameter("speed", PT::Float);
  c->AddParameter("gear", PT::Int, 1);
  c->AddState("Idle", 1, true);
  c->AddState("Run", 1, true);
  c->AddState("Reverse", 1, true);
  c->AddTransition({"", "Reverse", {{Mode::Equals, "gear", -1}}});
  c->AddTransition({"Idle", "Run", {{Mode::Greater, "speed", 5}, {Mode::NotEqual, "gear", 0}}});
  c->AddTransition({"Run", "Idle", {{Mode::Less, "speed", 1}}});
  auto* a = Make(c);
  EXPECT_EQ(a->GetInteger("gear"), 1);
  a->SetFloat("speed", 5);
  Step();
  EXPECT_EQ(State(a), "Idle");  // not above 5
  a->SetFloat("speed", 6);
  Step();
  EXPECT_EQ(State(a), "Run");
  a->SetInteger("gear", -1);
  Step();
  EXPECT_EQ(State(a), "Reverse");
  Step(3);  // an any-state transition does not restart the state it leads to
  EXPECT_GT(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.05f);
}

TEST_F(AnimatorTest, ParametersWithAndWithoutAController) {
  auto* a = Make(Pantograph());
  a->SetBool("pantoUP", true);
  EXPECT_TRUE(log_->Contains("parameter 'pantoUP' does not exist"));
  EXPECT_FALSE(a->HasParameter("pantoUP"));
  a->Play("Sideways");
  EXPECT_TRUE(log_->Contains("no state 'Sideways'"));
  EXPECT_EQ(State(a), "Down");

  // Without a controller the animator records whatever it is given.
  auto* bare = Make(nullptr);
  bare->SetBool("pantoUp", true);
  bare->SetInteger("n", 3);
  Step();
  EXPECT_TRUE(bare->GetBool("pantoUp"));
  EXPECT_EQ(bare->GetInteger("n"), 3);
  EXPECT_EQ(State(bare), "");
}

TEST_F(AnimatorTest, ChangingTheControllerStartsItAfresh) {
  auto* a = Make(Pantograph());
  a->SetBool("pantoUp", true);
  Step();
  a->runtimeAnimatorController = Pantograph();
  EXPECT_EQ(State(a), "Down");
  EXPECT_FALSE(a->GetBool("pantoUp"));
}

TEST_F(AnimatorTest, MotionWritesTheCurrentStatesPoseAsTimePasses) {
  auto* a = MakeDoor();
  a->transform()->SetLocalPosition({0, 3, 0});
  Step();
  EXPECT_FLOAT_EQ(Y(a), 0.0f);  // the resting state's pose replaces the scene's
  a->SetBool("open", true);
  Step();  // Opening starts at its first pose in the frame it is entered
  EXPECT_FLOAT_EQ(Y(a), 0.0f);
  EXPECT_FLOAT_EQ(LeafScale(a), 1.0f);
  RunFor(0.5);
  EXPECT_NEAR(Y(a), 1.0f, 0.03f);
  EXPECT_NEAR(LeafScale(a), 0.75f, 0.01f);
  EXPECT_FLOAT_EQ(a->transform()->localPosition().x, 0.0f);  // nothing called Frame/Missing
  RunFor(0.52);
  EXPECT_EQ(State(a), "Open");
  EXPECT_FLOAT_EQ(Y(a), 2.0f);
  EXPECT_FLOAT_EQ(LeafScale(a), 0.5f);  // a state without that binding leaves it where it was
  a->SetBool("open", false);
  Step();
  EXPECT_FLOAT_EQ(Y(a), 0.0f);

  // A non-looping state that runs past its end holds its last pose.
  a->SetBool("open", true);  // keeps the any-state way back to Shut closed
  a->Play("Stuck");
  RunFor(2.0);
  EXPECT_FLOAT_EQ(Y(a), 7.0f);
  EXPECT_FALSE(a->IsInTransition(0));
}

TEST_F(AnimatorTest, LoopingMotionWrapsAndAStoppedAnimatorHoldsItsPose) {
  auto c = std::make_shared<AnimatorController>();
  c->AddState("Sway", 1, true);
  AnimationClip sway;
  sway.Add("", AnimatedProperty::LocalPositionX(), AnimationCurve::Linear(0, 0, 1, 1));
  c->SetMotion("Sway", std::move(sway));
  auto* a = Make(c);
  RunFor(1.25);
  EXPECT_NEAR(a->transform()->localPosition().x, 0.25f, 0.03f);
  a->speed = 0;
  float held = a->transform()->localPosition().x;
  RunFor(0.5);
  EXPECT_FLOAT_EQ(a->transform()->localPosition().x, held);
}

TEST_F(AnimatorTest, AwakeWritesThePoseOfTheStateItStartsIn) {
  // As a template does: the animator is set up while its object sleeps, and starts at the end
  // of a state; the pose is there before the first Update.
  auto* go = GameObject::Create("Door");
  go->SetActive(false);
  auto* a = go->AddComponent<Animator>();
  a->runtimeAnimatorController = Door();
  a->Play("Opening", 0, 1.0f);
  go->SetActive(true);
  EXPECT_FLOAT_EQ(Y(a), 2.0f);
}

TEST(AnimationCurveTest, Evaluate) {
  const AnimationCurve line = AnimationCurve::Linear(1, 10, 3, 20);
  const AnimationCurve eased = AnimationCurve::EaseInOut(0, 0, 1, 1);
  const AnimationCurve steps{{{0, 0}, {1, 4}, {1, 8}, {2, 8}}, false};
  struct Case {
    const char* name;
    const AnimationCurve* curve;
    float time;
    float value;
  };
  const AnimationCurve none;
  const Case cases[] = {
      {"before the first key", &line, 0, 10},
      {"on a line", &line, 2, 15},
      {"after the last key", &line, 9, 20},
      {"eased start is slow", &eased, 0.25f, 0.15625f},
      {"eased middle", &eased, 0.5f, 0.5f},
      {"two keys at one time jump", &steps, 1.5f, 8},
      {"no keys", &none, 1, 0},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(c.curve->Evaluate(c.time), c.value) << c.name;
}

}  // namespace
