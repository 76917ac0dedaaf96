// Destruction and scene switches that overlap: several destroys of one tree in a frame, a load
// superseded mid-frame, objects made while a scene is being torn down.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
std::vector<std::string> g_calls;

struct Probe : Component {
  std::string name_;
  std::function<void()> onUpdate, onDestroy;
  explicit Probe(std::string n) : name_(std::move(n)) {}
  void Update() override {
    if (onUpdate) onUpdate();
  }
  void OnDisable() override { g_calls.push_back(name_ + ".OnDisable"); }
  void OnDestroy() override {
    g_calls.push_back(name_ + ".OnDestroy");
    if (onDestroy) onDestroy();
  }
};

long Count(const std::string& call) { return std::count(g_calls.begin(), g_calls.end(), call); }

class DestroyAndLoad : public EngineTest {
 protected:
  DestroyAndLoad() {
    g_calls.clear();
    SceneManager::ClearBuildList();
    for (const char* n : {"Boot", "UI", "Ayodhya"})
      SceneManager::AddToBuild(n, [n] { GameObject::Create(std::string(n) + "Root"); });
    SceneManager::LoadScene(0);
  }
};
}  // namespace

// Whatever order a frame's destroys of a parent, its child and a component come in, each
// component is told once.
TEST_F(DestroyAndLoad, OverlappingDestroysInOneFrameCallOnDestroyOnce) {
  struct Case {
    const char* name;
    std::function<void(GameObject* parent, GameObject* child, Probe* parentProbe)> destroy;
  };
  const std::vector<Case> cases = {
      {"component then its object", [](GameObject* p, GameObject*, Probe* pp) { Destroy(pp); Destroy(p); }},
      {"object then its component", [](GameObject* p, GameObject*, Probe* pp) { Destroy(p); Destroy(pp); }},
      {"child then parent", [](GameObject* p, GameObject* c, Probe*) { Destroy(c); Destroy(p); }},
      {"parent then child", [](GameObject* p, GameObject* c, Probe*) { Destroy(p); Destroy(c); }},
      {"child component, then parent", [](GameObject* p, GameObject* c, Probe*) {
         Destroy(c->GetComponent<Probe>());
         Destroy(p);
       }},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    g_calls.clear();
    auto* parent = GameObject::Create("P");
    auto* pp = parent->AddComponent<Probe>("P");
    auto* child = GameObject::Create("C", parent->transform());
    child->AddComponent<Probe>("C");
    Step();
    tc.destroy(parent, child, pp);
    Step();
    EXPECT_EQ(Count("P.OnDestroy"), 1);
    EXPECT_EQ(Count("C.OnDestroy"), 1);
    EXPECT_EQ(Count("P.OnDisable"), 1);
    EXPECT_EQ(Count("C.OnDisable"), 1);
  }
}

// A held async load superseded from inside Update must not free, mid-frame, what was destroyed
// earlier in that frame: destroyed objects are freed at the frame end.
TEST_F(DestroyAndLoad, SupersedingAHeldLoadMidFrameKeepsFreeingAtTheFrameEnd) {
  auto held = SceneManager::LoadSceneAsync("UI");
  held->allowSceneActivation = false;
  Step(3);
  ASSERT_FLOAT_EQ(held->progress, 0.9f);

  auto* doomedGo = GameObject::Create("Doomed");
  auto* doomed = doomedGo->AddComponent<Probe>("D");
  auto* driver = GameObject::Create("Driver")->AddComponent<Probe>("Driver");
  Step();
  bool stillThere = false, fired = false;
  driver->onUpdate = [&] {
    if (fired) return;
    fired = true;
    Destroy(doomedGo);
    SceneManager::LoadScene("Ayodhya");
    // Still allocated until the frame ends (the read would be a use after free otherwise).
    stillThere = doomed->gameObject() == doomedGo && !doomed->IsAlive();
    g_calls.push_back("after load request");
  };
  Step();
  EXPECT_TRUE(stillThere);
  ASSERT_EQ(Count("D.OnDestroy"), 1);
  EXPECT_LT(std::find(g_calls.begin(), g_calls.end(), "after load request"),
            std::find(g_calls.begin(), g_calls.end(), "D.OnDestroy"));
  EXPECT_TRUE(held->cancelled);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Ayodhya");
  EXPECT_EQ(GameObject::Find("UIRoot"), nullptr);
}

// An object made by an OnDestroy while the old scene is torn down must not be left in that
// scene once it is gone.
TEST_F(DestroyAndLoad, ObjectMadeDuringSceneTeardownBelongsToALiveScene) {
  Ref<GameObject> made;
  auto* p = GameObject::Create("Leaver")->AddComponent<Probe>("L");
  p->onDestroy = [&] { made = GameObject::Create("Farewell"); };
  Step();
  SceneManager::LoadScene("UI");
  Step();
  ASSERT_EQ(Count("L.OnDestroy"), 1);
  ASSERT_TRUE(made);
  ASSERT_NE(made->scene(), nullptr);
  EXPECT_EQ(made->scene(), SceneManager::activeScene());
  EXPECT_EQ(made->scene()->name(), "UI");
  ASSERT_EQ(GameObject::Find("Farewell"), made.get());
  SceneManager::LoadScene("Ayodhya");
  Step();
  EXPECT_FALSE(made) << "it goes with the scene it was moved into";
}

// A scene builder may hang objects under something already live (a persistent root). They are
// part of the build: asleep while it is held, awoken with the scene, gone if it is superseded.
TEST_F(DestroyAndLoad, BuiltObjectsUnderALiveParentActivateWithTheirScene) {
  struct Case {
    const char* name;
    std::function<void(Transform* liveParent)> build;
  };
  Resources::Register("AttachedTemplate", [] {
    auto* go = GameObject::Create("Attached");
    go->AddComponent<Probe>("A");
    return go;
  });
  const std::vector<Case> cases = {
      {"Create under it", [](Transform* p) { GameObject::Create("Attached", p)->AddComponent<Probe>("A"); }},
      {"Instantiate under it", [](Transform* p) { Instantiate(Resources::Load("AttachedTemplate"), p); }},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    auto* keep = GameObject::Create("Keep");
    DontDestroyOnLoad(keep);
    Transform* parent = keep->transform();
    SceneManager::AddToBuild("UI", [&] {
      GameObject::Create("UIRoot");
      tc.build(parent);
    });

    auto held = SceneManager::LoadSceneAsync("UI");
    held->allowSceneActivation = false;
    Step(3);
    ASSERT_EQ(parent->childCount(), 1);
    Ref<GameObject> attached = parent->GetChild(0)->gameObject();
    EXPECT_EQ(GameObject::Find("Attached"), nullptr) << "asleep while the load is held";
    SceneManager::LoadScene("Boot");
    Step();
    EXPECT_FALSE(attached) << "a superseded build takes its objects with it";
    EXPECT_EQ(parent->childCount(), 0);

    g_calls.clear();
    SceneManager::LoadScene("UI");
    Step();
    ASSERT_EQ(parent->childCount(), 1);
    EXPECT_EQ(GameObject::Find("Attached"), parent->GetChild(0)->gameObject());
    Step();
    auto* probe = parent->GetChild(0)->gameObject()->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->isActiveAndEnabled());
    Destroy(keep);
    Step();
    EXPECT_EQ(Count("A.OnDestroy"), 1) << "it was awoken, so it is told of its end";
  }
}

// A builder that asks for another scene: its own build is dropped whole (also what it makes after
// asking), the other scene loads, and nothing is left pointing at the dropped scene.
TEST_F(DestroyAndLoad, LoadRequestedFromInsideABuilderDropsThatBuild) {
  struct Case {
    const char* name;
    bool fromUpdate;
  };
  for (const Case tc : {Case{"outside a frame", false}, Case{"inside a frame", true}}) {
    SCOPED_TRACE(tc.name);
    Ref<GameObject> late;
    SceneManager::AddToBuild("UI", [&] {
      GameObject::Create("UIRoot");
      SceneManager::LoadScene("Ayodhya");
      late = GameObject::Create("Late");
      late->AddComponent<Probe>("Late");
    });
    std::shared_ptr<AsyncOperation> op;
    if (tc.fromUpdate) {
      auto* driver = GameObject::Create("Driver")->AddComponent<Probe>("Driver");
      bool fired = false;
      driver->onUpdate = [&] {
        if (fired) return;
        fired = true;
        op = SceneManager::LoadScene("UI");
      };
      Step(3);
    } else {
      op = SceneManager::LoadScene("UI");
      Step();
    }
    ASSERT_TRUE(op);
    EXPECT_TRUE(op->cancelled);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Ayodhya");
    EXPECT_EQ(GameObject::Find("UIRoot"), nullptr);
    EXPECT_FALSE(late) << "made after the build was dropped";
    EXPECT_NE(GameObject::Find("AyodhyaRoot"), nullptr);
    SceneManager::LoadScene("Boot");
    Step();
  }
}

// A load asked for by an OnDestroy while a scene switch tears the old scene down comes after
// that switch; the two scenes never end up active together.
TEST_F(DestroyAndLoad, LoadRequestedDuringASceneSwitchFollowsIt) {
  for (bool fromUpdate : {false, true}) {
    SCOPED_TRACE(fromUpdate ? "switch inside a frame" : "switch outside a frame");
    SceneManager::LoadScene("Boot");
    Step();
    auto* leaver = GameObject::Create("Leaver")->AddComponent<Probe>("L");
    bool asked = false, fired = false;
    leaver->onDestroy = [&] {
      if (asked) return;
      asked = true;
      SceneManager::LoadScene("Ayodhya");
    };
    Step();
    if (fromUpdate) {
      leaver->onUpdate = [&] {
        if (fired) return;
        fired = true;
        SceneManager::LoadScene("UI");
      };
    } else {
      SceneManager::LoadScene("UI");
    }
    Step(3);
    EXPECT_TRUE(asked);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Ayodhya");
    EXPECT_EQ(GameObject::Find("UIRoot"), nullptr);
    EXPECT_NE(GameObject::Find("AyodhyaRoot"), nullptr);
    EXPECT_EQ(GameObject::Find("BootRoot"), nullptr);
  }
}
