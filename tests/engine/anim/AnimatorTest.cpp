// Animator parameters and state machine timing, stepped at 0.02 s.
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

class AnimatorTest : public testing_support::EngineTest {
 protected:
  Animator* Make(std::shared_ptr<AnimatorController> c) {
    auto* a = GameObject::Create("Part")->AddComponent<Animator>();
    a->runtimeAnimatorController = std::move(c);
    return a;
  }
  std::string State(const Animator* a) { return a->GetCurrentAnimatorStateInfo().name; }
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

}  // namespace
