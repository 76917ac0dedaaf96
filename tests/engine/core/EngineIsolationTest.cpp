// What one engine registers stays with it: a second engine, after it or inside it, starts with
// none of its scenes, sceneLoaded handlers or templates, and the outer engine is whole again
// when an inner one ends.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
class EngineIsolation : public EngineTest {
 protected:
  // Registers, in the running engine, a scene, a handler counting loads and a template.
  void RegisterEverything() {
    SceneManager::AddToBuild("Ayodhya", [] { GameObject::Create("Station"); });
    loadedHandler_ = SceneManager::sceneLoaded().Subscribe([this](const SceneInfo&) { ++loads_; });
    Resources::Register("Message", [] { return GameObject::Create("Message"); });
  }
  void ExpectNothingRegistered() {
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 0);
    EXPECT_FALSE(SceneManager::sceneLoaded().HasSubscribers());
    EXPECT_FALSE(Resources::IsRegistered("Message"));
    EXPECT_FALSE(Resources::Load("Message"));
    auto op = SceneManager::LoadScene("Ayodhya");
    EXPECT_TRUE(op->failed);
  }

  Subscription loadedHandler_;  // outlives its engine, as a forgotten static would
  int loads_ = 0;
};
}  // namespace

TEST_F(EngineIsolation, SecondEngineStartsWithoutTheFirstOnesRegistrations) {
  RegisterEverything();
  SceneManager::LoadScene("Ayodhya");
  ASSERT_EQ(loads_, 1);

  RestartEngine();
  ExpectNothingRegistered();
  // A scene of its own loads, and the first engine's handler is not called for it.
  SceneManager::AddToBuild("Boot", [] { GameObject::Create("BootRoot"); });
  EXPECT_FALSE(SceneManager::LoadScene("Boot")->failed);
  EXPECT_TRUE(GameObject::Find("BootRoot"));
  EXPECT_EQ(loads_, 1);
}

TEST_F(EngineIsolation, InnerEngineSeesNothingOfTheOuterAndHandsItBackWhole) {
  RegisterEverything();
  SceneManager::LoadScene("Ayodhya");
  Step(3);
  long long outerFrames = Time::FrameCount();
  {
    auto inner = std::make_unique<Engine>(MakeOptions());
    ExpectNothingRegistered();
    EXPECT_FALSE(GameObject::Find("Station"));
    inner->Step();
  }
  // The outer engine is current again, with its own world, scenes and templates.
  EXPECT_EQ(Time::FrameCount(), outerFrames);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Ayodhya");
  EXPECT_TRUE(GameObject::Find("Station"));
  ASSERT_TRUE(Resources::IsRegistered("Message"));
  EXPECT_TRUE(Instantiate(Resources::Load("Message")));
  SceneManager::LoadScene("Ayodhya");
  EXPECT_EQ(loads_, 2);
}

TEST(EngineIsolationWithoutEngine, RegisteringIsRefusedAndListsReadEmpty) {
  LogCapture log;
  SceneManager::AddToBuild("Boot", [] {});
  Resources::Register("Message", [] { return nullptr; });
  EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 0);
  EXPECT_EQ(SceneManager::GetSceneNameByBuildIndex(0), "");
  EXPECT_FALSE(Resources::IsRegistered("Message"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Scene 'Boot' not added: no engine is running")) << log.Dump();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Template 'Message' not registered: no engine is running")) << log.Dump();
}

namespace {
// Records its own end and, as it goes, which of the other services its engine still has.
struct Counter {
  int value = 0;
};
struct Closer {
  std::vector<std::string>* ends = nullptr;
  ~Closer() {
    if (ends) ends->push_back(Engine::Current().FindService<Counter>() ? "closer sees counter" : "closer alone");
  }
};
}  // namespace

// Each engine has its own services, found again on every ask, gone with their engine, and
// torn down in reverse order of making (a later one still sees an earlier one as it goes).
TEST_F(EngineIsolation, ServicesBelongToTheirEngine) {
  std::vector<std::string> ends;
  EXPECT_EQ(eng().FindService<Counter>(), nullptr);
  eng().Service<Counter>().value = 5;
  EXPECT_EQ(&eng().Service<Counter>(), eng().FindService<Counter>());
  {
    auto inner = std::make_unique<Engine>(MakeOptions());
    EXPECT_EQ(inner->FindService<Counter>(), nullptr);
    EXPECT_EQ(inner->Service<Counter>().value, 0);
    inner->Service<Counter>().value = 9;
    inner->Service<Closer>().ends = &ends;
  }
  EXPECT_EQ(ends, (std::vector<std::string>{"closer sees counter"}));
  EXPECT_EQ(eng().Service<Counter>().value, 5);
  RestartEngine();
  EXPECT_EQ(eng().FindService<Counter>(), nullptr);
  EXPECT_EQ(eng().Service<Counter>().value, 0);
}
