/*
 * Checks the accessor Popup<T>, which builds an object from the template registered under T's
 * kTemplateName and caches its component. Setup returns the cached copy or makes one, Close
 * forwards to it, and Reset empties the cache that isLoaded reports on. The cache is static and
 * separate for each type, so it has to be emptied when its object goes: PopupA and PopupB do so in
 * OnDestroy, while tests using the other types call Reset themselves.
 */
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "game/core/ui/Popup.h"

using namespace engine;

namespace {

// Counts the calls that reach it, so a test can tell a reused component from a new one.
struct PopupA : BasePopup {
  static constexpr const char* kTemplateName = "TestPopupA";
  int setUps = 0;
  int closes = 0;
  void SetUp() override { ++setUps; }
  void Close() override { ++closes; }
  void OnDestroy() override { Popup<PopupA>::Reset(); }
};

struct PopupB : BasePopup {
  static constexpr const char* kTemplateName = "TestPopupB";
  void OnDestroy() override { Popup<PopupB>::Reset(); }
};

// A type whose template forgot to carry its component, and one with no template at all.
struct Bare : BasePopup {
  static constexpr const char* kTemplateName = "TestBare";
};
struct Unregistered : BasePopup {
  static constexpr const char* kTemplateName = "TestNoSuchTemplate";
};

class PopupTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    Resources::Register("TestPopupA", [] {
      auto* go = GameObject::Create("TestPopupA");
      go->AddComponent<PopupA>();
      return go;
    });
    Resources::Register("TestPopupB", [] {
      auto* go = GameObject::Create("TestPopupB");
      go->AddComponent<PopupB>();
      return go;
    });
    Resources::Register("TestBare", [] { return GameObject::Create("TestBare"); });
    SceneManager::AddToBuild("One", [] {});
    SceneManager::AddToBuild("Two", [] {});
    SceneManager::LoadScene("One");
    // The load is given a frame to finish, so that popups requested by a test land in scene One.
    Step();
  }
};

TEST_F(PopupTest, SameObjectPerSceneAndSetUpOnEveryRequest) {
  PopupA* a = Popup<PopupA>::Setup();
  ASSERT_TRUE(a);
  EXPECT_EQ(Popup<PopupA>::Setup(), a);
  // The cached copy is set up again on each request, so two requests give 2 although only one
  // object exists.
  EXPECT_EQ(a->setUps, 2);
  EXPECT_EQ(a->gameObject()->name, "TestPopupA");
  EXPECT_EQ(a->gameObject()->transform()->parent(), nullptr);  // a root of the active scene
  EXPECT_EQ(FindObjectsOfType<PopupA>().size(), 1u);
  Popup<PopupA>::Close();
  EXPECT_EQ(a->closes, 1);
}

TEST_F(PopupTest, NewSceneGetsAFreshCopy) {
  // The freed copy's memory may well hold the new one: compare handles and instance ids,
  // which are never reused, rather than addresses.
  Ref<PopupA> first = Popup<PopupA>::Setup();
  ASSERT_TRUE(first);
  // The id is copied now because the component cannot be read once its scene is gone.
  const long long firstId = first->GetInstanceID();
  SceneManager::LoadScene("Two");
  Step();
  EXPECT_FALSE(first);
  // This holds because PopupA empties its own cache in OnDestroy when the scene is unloaded.
  EXPECT_FALSE(Popup<PopupA>::isLoaded);
  PopupA* second = Popup<PopupA>::Setup();
  ASSERT_TRUE(second);
  EXPECT_NE(second->GetInstanceID(), firstId);
  // A count of 1 shows a new component; a reused one would already stand at 2.
  EXPECT_EQ(second->setUps, 1);
  EXPECT_EQ(second->gameObject()->scene(), SceneManager::activeScene());
}

TEST_F(PopupTest, EachTypeKeepsItsOwnCache) {
  PopupA* a = Popup<PopupA>::Setup();
  ASSERT_TRUE(Popup<PopupB>::Setup());
  Popup<PopupB>::Reset();
  EXPECT_TRUE(Popup<PopupA>::isLoaded);
  EXPECT_EQ(Popup<PopupA>::Setup(), a);
  EXPECT_FALSE(Popup<PopupB>::isLoaded);
}

TEST_F(PopupTest, MissingTemplateOrComponentGivesNothingAndTriesAgain) {
  // The two failures differ: Unregistered finds no template, while Bare's template builds an
  // object that lacks the component. Neither result may be cached, or the template registered
  // further down would not be picked up.
  EXPECT_EQ(Popup<Unregistered>::Setup(), nullptr);
  EXPECT_FALSE(Popup<Unregistered>::isLoaded);
  EXPECT_EQ(Popup<Bare>::Setup(), nullptr);
  EXPECT_FALSE(Popup<Bare>::isLoaded);

  Resources::Register("TestNoSuchTemplate", [] {
    auto* go = GameObject::Create("Late");
    go->AddComponent<Unregistered>();
    return go;
  });
  EXPECT_TRUE(Popup<Unregistered>::Setup());
  EXPECT_TRUE(Popup<Unregistered>::isLoaded);
  // Unregistered has no OnDestroy to empty the cache, so it is done here to keep this copy from
  // reaching a later test.
  Popup<Unregistered>::Reset();
}

TEST_F(PopupTest, DestroyedCopyIsNeverHandedOut) {
  // Bare does not Reset itself when destroyed: the accessor must still not return it.
  Resources::Register("TestBare", [] {
    auto* go = GameObject::Create("TestBare");
    go->AddComponent<Bare>();
    return go;
  });
  Bare* first = Popup<Bare>::Setup();
  ASSERT_TRUE(first);
  Destroy(first->gameObject());
  Bare* second = Popup<Bare>::Setup();  // same frame: the old copy is marked, not yet freed
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  EXPECT_TRUE(second->IsAlive());
  Popup<Bare>::Reset();
}

}  // namespace
