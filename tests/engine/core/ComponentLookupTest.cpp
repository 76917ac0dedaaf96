// GetComponent keeps its last answers per object: they must follow components being added,
// destroyed and freed, and hold the right pointer for a type that is not the first base.
#include <string>
#include <vector>

#include "TestEngine.h"
#include "engine/core/GameObject.h"

using namespace engine;

namespace {

class Named : public Component {
 public:
  std::string label;
};
class Other : public Component {};
struct Speaker {
  virtual ~Speaker() = default;
  virtual std::string Say() const = 0;
};
// Speaker sits after Component in the layout, so a Speaker* differs from the Component*.
class Loud : public Component, public Speaker {
 public:
  std::string Say() const override { return "loud"; }
};
class Extra1 : public Component {};
class Extra2 : public Component {};
class Extra3 : public Component {};

class ComponentLookup : public testing_support::EngineTest {};

TEST_F(ComponentLookup, AnswersFollowAddsDestroysAndFrees) {
  auto* go = GameObject::Create("Holder");
  EXPECT_EQ(go->GetComponent<Named>(), nullptr);
  auto* first = go->AddComponent<Named>();
  first->label = "first";
  EXPECT_EQ(go->GetComponent<Named>(), first) << "a component added after a miss";
  auto* second = go->AddComponent<Named>();
  second->label = "second";
  EXPECT_EQ(go->GetComponent<Named>(), first);
  Destroy(first);
  EXPECT_EQ(go->GetComponent<Named>(), second) << "destroyed, not yet freed";
  Step();
  EXPECT_EQ(go->GetComponent<Named>(), second) << "after the free";
  Destroy(second);
  Step();
  EXPECT_EQ(go->GetComponent<Named>(), nullptr);
  auto* third = go->AddComponent<Named>();
  EXPECT_EQ(go->GetComponent<Named>(), third);
}

TEST_F(ComponentLookup, ManyTypesAndANonFirstBaseGetTheirOwnAnswers) {
  auto* go = GameObject::Create("Holder");
  auto* loud = go->AddComponent<Loud>();
  auto* named = go->AddComponent<Named>();
  go->AddComponent<Extra1>();
  go->AddComponent<Extra2>();
  go->AddComponent<Extra3>();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Speaker* s = go->GetComponent<Speaker>();
    ASSERT_EQ(s, static_cast<Speaker*>(loud));
    EXPECT_EQ(s->Say(), "loud");
    EXPECT_EQ(go->GetComponent<Loud>(), loud);
    EXPECT_EQ(go->GetComponent<Named>(), named);
    EXPECT_EQ(go->GetComponent<Other>(), nullptr);
    EXPECT_NE(go->GetComponent<Extra1>(), nullptr);
    EXPECT_NE(go->GetComponent<Extra3>(), nullptr);
  }
  EXPECT_EQ(GameObject::Create("Empty")->GetComponent<Loud>(), nullptr) << "answers are per object";
}

}  // namespace
