/*
 * Drives scene loads, activation and destruction and compares the order in which components get
 * their callbacks. Probes append "tag.Callback" to the shared g_calls, which the fixture empties
 * before each test and some tests clear again to look at a single step. Awake and OnEnable are
 * expected during the load or activation itself, Start and Update from Step, and the callbacks of
 * a destroy at the end of the frame. The last test compares activeInHierarchy with a fresh walk up
 * the parents instead.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
std::vector<std::string> g_calls;

struct Probe : Component {
  std::string tag_;
  std::function<void(Probe*)> onAwake;
  explicit Probe(std::string t = "") : tag_(std::move(t)) {}
  void Awake() override {
    g_calls.push_back(tag_ + ".Awake");
    // Runs after the entry is logged, so whatever the hook sets off lands between this Awake and
    // its OnEnable.
    if (onAwake) onAwake(this);
  }
  void OnEnable() override { g_calls.push_back(tag_ + ".OnEnable"); }
  void Start() override { g_calls.push_back(tag_ + ".Start"); }
  void Update() override { g_calls.push_back(tag_ + ".Update"); }
  void OnDisable() override { g_calls.push_back(tag_ + ".OnDisable"); }
  void OnDestroy() override { g_calls.push_back(tag_ + ".OnDestroy"); }
};

class Lifecycle : public EngineTest {
 protected:
  Lifecycle() { g_calls.clear(); }
};
}  // namespace

// The load goes object by object, parent before child, with each Awake directly followed by its
// OnEnable. Start waits for the next Step, where all three Starts come before the first Update.
TEST_F(Lifecycle, SceneAwakeAndEnableAllRunBeforeAnyStart) {
  SceneManager::ClearBuildList();
  SceneManager::AddToBuild("Boot", [] {
    GameObject::Create("A")->AddComponent<Probe>("A");
    auto* b = GameObject::Create("B");
    b->AddComponent<Probe>("B");
    GameObject::Create("B1", b->transform())->AddComponent<Probe>("B1");
  });
  SceneManager::LoadScene(0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "B1.Awake",
                                               "B1.OnEnable"}));
  g_calls.clear();
  Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Start", "B.Start", "B1.Start", "A.Update", "B.Update", "B1.Update"}));
}

TEST_F(Lifecycle, ObjectCreatedDuringAwakeIsAwokenInsideThatAwake) {
  SceneManager::ClearBuildList();
  SceneManager::AddToBuild("Boot", [] {
    auto* a = GameObject::Create("A")->AddComponent<Probe>("A");
    // Setting the hook after AddComponent works because Awake is held back until the builder has
    // returned. X is then awoken on the spot, inside A's Awake, and does not queue behind B.
    a->onAwake = [](Probe*) { GameObject::Create("X")->AddComponent<Probe>("X"); };
    GameObject::Create("B")->AddComponent<Probe>("B");
  });
  SceneManager::LoadScene(0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Awake", "X.Awake", "X.OnEnable", "A.OnEnable", "B.Awake",
                                               "B.OnEnable"}));
}

TEST_F(Lifecycle, InactiveObjectAwakesOnFirstActivation) {
  auto* go = GameObject::Create("Hidden");
  go->SetActive(false);
  // Adding to an inactive object calls nothing, and a whole frame does not change that. The first
  // SetActive(true) then runs Awake and OnEnable at once, without a Step.
  go->AddComponent<Probe>("H");
  Step();
  EXPECT_TRUE(g_calls.empty());
  go->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"H.Awake", "H.OnEnable"}));
  go->SetActive(false);
  EXPECT_EQ(g_calls.back(), "H.OnDisable");
}

TEST_F(Lifecycle, DestroyMarksAtOnceAndFreesAtFrameEnd) {
  auto* go = GameObject::Create("Doomed");
  auto* p = go->AddComponent<Probe>("D");
  Ref<Probe> ref = p;
  Ref<GameObject> goRef = go;
  Step();
  g_calls.clear();
  Destroy(go);
  // Both Refs already test false here, although the callbacks have yet to run.
  EXPECT_FALSE(ref);
  EXPECT_FALSE(goRef);
  EXPECT_TRUE(g_calls.empty()) << "OnDisable/OnDestroy wait for the frame end";
  Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"D.OnDisable", "D.OnDestroy"}));
}

TEST_F(Lifecycle, ComponentDestroyedInItsOwnAwakeGetsNoStart) {
  auto* go = GameObject::Create("Self");
  // Kept inactive while the components are added, so Q's hook is in place when SetActive(true)
  // runs Awake. S shows that a sibling still starts, and only once in three frames, when Q
  // destroys itself during the activation.
  go->SetActive(false);
  go->AddComponent<Probe>("S");
  go->AddComponent<Probe>("Q")->onAwake = [](Probe* self) { Destroy(self); };
  go->SetActive(true);
  Step(3);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "Q.Start"), 0);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "Q.Update"), 0);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "S.Start"), 1);
}

TEST_F(Lifecycle, TemplateSceneDataIsSetBeforeAwake) {
  struct Holder : Component {
    int value = 0;
    // Tells the outcomes apart: -1 means Awake never ran, 0 that it ran before the template's
    // value was in place, and 7 that the order was right.
    int seenInAwake = -1;
    void Awake() override { seenInAwake = value; }
  };
  Resources::Register("HolderTemplate", [] {
    auto* go = GameObject::Create("Holder");
    go->AddComponent<Holder>()->value = 7;
    return go;
  });
  GameObject* made = Instantiate(Resources::Load("HolderTemplate"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetComponent<Holder>()->seenInAwake, 7);
  EXPECT_FALSE(Resources::Load("NoSuchTemplate"));
}

// activeInHierarchy is kept between calls: every change of an active flag or of a parent, made
// in any order, must be seen at once on everything below it.
TEST_F(Lifecycle, ActiveInHierarchyFollowsFlagsAndParents) {
  auto* root = GameObject::Create("Root");
  auto* mid = GameObject::Create("Mid", root->transform());
  auto* leaf = GameObject::Create("Leaf", mid->transform());
  auto* other = GameObject::Create("Other");
  std::vector<GameObject*> all{root, mid, leaf, other};
  // The reference answer, worked out from the activeSelf flags of the object and its ancestors on
  // every call, so a stale kept value shows up as a mismatch.
  auto walk = [](const GameObject* g) {
    for (const Transform* t = g->transform(); t; t = t->parent())
      if (!t->gameObject()->activeSelf()) return false;
    return true;
  };
  auto check = [&](const char* after) {
    for (GameObject* g : all) EXPECT_EQ(g->activeInHierarchy(), walk(g)) << g->name << " after " << after;
  };
  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  // Each change builds on the state left by those before it, so their order matters. After "root
  // on", leaf must still be inactive through its own flag, and moving mid under the inactive other
  // must switch off both mid and leaf although their own flags are on. The object made under the
  // inactive mid joins the list, so the later checks cover it too.
  const Change changes[] = {
      {"root off", [&] { root->SetActive(false); }},
      {"leaf off under an inactive root", [&] { leaf->SetActive(false); }},
      {"root on", [&] { root->SetActive(true); }},
      {"leaf on", [&] { leaf->SetActive(true); }},
      {"other off", [&] { other->SetActive(false); }},
      {"mid under the inactive other", [&] { mid->transform()->SetParent(other->transform()); }},
      {"other on", [&] { other->SetActive(true); }},
      {"mid off", [&] { mid->SetActive(false); }},
      {"leaf to the root", [&] { leaf->transform()->SetParent(root->transform()); }},
      {"leaf to no parent", [&] { leaf->transform()->SetParent(nullptr); }},
      {"a new child of the inactive mid", [&] { all.push_back(GameObject::Create("New", mid->transform())); }},
      {"mid on", [&] { mid->SetActive(true); }},
  };
  // Checks the starting state first, so a mismatch there is not blamed on the first change.
  check("creation");
  for (const auto& c : changes) {
    c.apply();
    check(c.name);
  }
}
