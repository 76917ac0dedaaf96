#include <gtest/gtest.h>

#include <string>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/flow/boot/LoadingScreen.h"
#include "game/services/ads/AdsConfig.h"
#include "game/services/ads/AdsManager.h"
#include "sdk/android/ToastSink.h"

using namespace engine;
using KestovarStudio::Ads::AdsManager;

namespace {

class LoadingScreenTest : public testing_support::EngineTest {
 protected:
  LoadingScreenTest() { RegisterScenes(); }

  void Restart() {
    RestartEngine();
    android::ToastSink::Clear();
    RegisterScenes();
  }

  void RegisterScenes() {
    android::ToastSink::Clear();
    SceneManager::AddToBuild("UI", [this] {
      GameObject* root = GameObject::Create("Loader");
      loader_ = root->AddComponent<LoadingScreen>();
      loader_->LoadingScreenObject = GameObject::Create("LoadingPanel", root->transform());
      loader_->LoadingScreenObject->SetActive(false);
      loader_->canShowAds = true;
      loader_->knownScenes = {"Ayodhya", "Missing"};
      if (secondLoader_) GameObject::Create("SecondLoader")->AddComponent<LoadingScreen>();
    });
    SceneManager::AddToBuild("Ayodhya", [] { GameObject::Create("Route"); });
    SceneManager::AddToBuild("Store", [] { GameObject::Create("Shop"); });
  }

  // The app-wide ad services of the boot scene, with the loading-state switch as given.
  void MakeAdServices(int loadingStateSwitch) {
    GameObject::Create("AdsManager")->AddComponent<AdsManager>();
    auto* config = GameObject::Create("AdsConfig")->AddComponent<AdsConfig>();
    RunFor(0.5);  // its own fetch of the switches ends (no address: built-in values)
    config->NetM_Rect_Loading_State = loadingStateSwitch;
  }

  void OpenMenu() {
    SceneManager::LoadScene("UI");
    Step();
    ASSERT_EQ(SceneManager::GetActiveScene().name, "UI");
    ASSERT_EQ(LoadingScreen::instance.get(), loader_.get());
  }
  static std::string Active() { return SceneManager::GetActiveScene().name; }

  Ref<LoadingScreen> loader_;
  bool secondLoader_ = false;
};

// The rectangle ad shows for 1 s before the load only when the scene allows it and the remote
// switch is 1; otherwise the load starts at once and the ad is not touched.
TEST_F(LoadingScreenTest, RectangleAdOnlyWhenSceneAndSwitchAllow) {
  struct Case {
    const char* name;
    bool canShowAds;
    int loadingStateSwitch;
    bool adFirst;
  };
  const Case cases[] = {
      {"allowed", true, 1, true},
      {"scene says no", false, 1, false},
      {"switch not 1", true, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    MakeAdServices(c.loadingStateSwitch);
    OpenMenu();
    loader_->canShowAds = c.canShowAds;
    const double start = Time::Elapsed();
    loader_->LoadScene("Ayodhya");
    EXPECT_EQ(AdsManager::Instance->shouldShowMediumRectangleOnLoad, c.adFirst);
    if (!c.adFirst) {
      EXPECT_TRUE(loader_->LoadingScreenObject->activeSelf()) << "loading at once";
    }
    ASSERT_TRUE(RunUntil([] { return Active() == "Ayodhya"; }, 3));
    EXPECT_NEAR(Time::Elapsed() - start, c.adFirst ? 1.0 : 0.0, 0.1);
    EXPECT_EQ(AdsManager::Instance->shouldShowMediumRectangleOnLoad, c.adFirst) << "the route scene hides it";
  }
}

// Names from outside (a promotion record) that are not a route this loader knows, or not a
// scene at all, are refused: nothing loads, the panel and the rectangle ad are hidden, a toast.
TEST_F(LoadingScreenTest, UnknownSceneNameIsRefused) {
  for (const char* name : {"Nowhere", "Store", "", "../Ayodhya", "Missing"}) {
    SCOPED_TRACE(name);
    Restart();
    MakeAdServices(1);
    OpenMenu();
    AdsManager::Instance->ShowMediumRectangleBannerAd();
    loader_->LoadingScreenObject->SetActive(true);
    loader_->LoadScene(name);
    RunFor(2);
    EXPECT_EQ(Active(), "UI");
    EXPECT_FALSE(loader_->LoadingScreenObject->activeSelf());
    EXPECT_FALSE(AdsManager::Instance->shouldShowMediumRectangleOnLoad);
    ASSERT_EQ(android::ToastSink::Posted().size(), 1u);
    EXPECT_EQ(android::ToastSink::Posted()[0].text, LoadingScreen::kUnknownSceneToast);
    EXPECT_TRUE(log_->Contains(LogLevel::Error, "[LoadingScreen] No route scene named"));
  }
}

TEST_F(LoadingScreenTest, SecondLoaderDestroysItselfAndTheFirstKeepsLoading) {
  secondLoader_ = true;
  OpenMenu();
  EXPECT_FALSE(GameObject::Find("SecondLoader"));
  EXPECT_EQ(FindObjectsOfType<LoadingScreen>().size(), 1u);
  loader_->LoadSceneWithoutDelay("Ayodhya");
  ASSERT_TRUE(RunUntil([] { return Active() == "Ayodhya"; }, 3));
  EXPECT_FALSE(LoadingScreen::instance) << "the loader went with its scene";
  // The next menu's loader registers itself.
  secondLoader_ = false;
  OpenMenu();
}

}  // namespace
