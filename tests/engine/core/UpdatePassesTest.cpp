// The per-frame passes walk only the components whose class has its own Update, LateUpdate or
// FixedUpdate; a class that gets one from a class between it and Component counts as having it.
#include <string>
#include <vector>

#include "TestEngine.h"
#include "engine/core/GameObject.h"

using namespace engine;

namespace {

std::vector<std::string> g_calls;

class Quiet : public Component {};
class Updates : public Component {
 public:
  void Update() override { g_calls.push_back(gameObject()->name + ".Update"); }
};
class InheritsUpdate : public Updates {};
class LateOnly : public Component {
 public:
  void LateUpdate() override { g_calls.push_back(gameObject()->name + ".LateUpdate"); }
};
class FixedOnly : public Component {
 public:
  void FixedUpdate() override { g_calls.push_back(gameObject()->name + ".FixedUpdate"); }
};
// Overrides Update and also runs the base one.
class Chains : public Component {
 public:
  void Update() override {
    Component::Update();
    g_calls.push_back(gameObject()->name + ".Update");
  }
};
// Adds an Updates on a new object from its Update: that one waits for the next frame's pass.
class Spawns : public Component {
 public:
  void Update() override {
    g_calls.push_back(gameObject()->name + ".Update");
    if (!spawned) GameObject::Create("Spawned")->AddComponent<Updates>();
    spawned = true;
  }
  bool spawned = false;
};

class UpdatePasses : public testing_support::EngineTest {
 protected:
  void SetUp() override { g_calls.clear(); }
  std::vector<std::string> Frame() {
    g_calls.clear();
    eng().Step(0.02);
    return g_calls;
  }
};

TEST_F(UpdatePasses, EachPassReachesItsOwnInAwakeOrder) {
  GameObject::Create("A")->AddComponent<Quiet>();
  auto* b = GameObject::Create("B");
  b->AddComponent<LateOnly>();
  b->AddComponent<InheritsUpdate>();
  GameObject::Create("C")->AddComponent<FixedOnly>();
  GameObject::Create("D")->AddComponent<Chains>();
  GameObject::Create("E")->AddComponent<Updates>();
  const std::vector<std::string> frame = {"C.FixedUpdate", "B.Update", "D.Update", "E.Update", "B.LateUpdate"};
  EXPECT_EQ(Frame(), frame);
  EXPECT_EQ(Frame(), frame);
}

TEST_F(UpdatePasses, ComponentsAddedOrDestroyedJoinAndLeaveThePasses) {
  GameObject::Create("S")->AddComponent<Spawns>();
  auto* gone = GameObject::Create("Gone")->AddComponent<Updates>();
  auto* late = GameObject::Create("Late")->AddComponent<LateOnly>();
  EXPECT_EQ(Frame(), (std::vector<std::string>{"S.Update", "Gone.Update", "Late.LateUpdate"}));
  Destroy(gone);
  late->gameObject()->SetActive(false);
  EXPECT_EQ(Frame(), (std::vector<std::string>{"S.Update", "Spawned.Update"}));
  late->gameObject()->SetActive(true);
  Destroy(late);
  GameObject::Create("New")->AddComponent<LateOnly>();
  EXPECT_EQ(Frame(), (std::vector<std::string>{"S.Update", "Spawned.Update", "New.LateUpdate"}));
}

}  // namespace
