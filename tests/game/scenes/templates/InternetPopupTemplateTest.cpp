/*
 * Drives the built-in internet popup with a loopback probe server and a reachability value held by
 * the fixture. The first test loads a boot scene whose watcher raises the popup while offline,
 * presses buttons by path through the event system, then changes the reachability and retries
 * until the probe ends. The second instantiates the popup's template alone and checks how it
 * starts. Both need the templates registered before anything is loaded, which SetUp does.
 */
#include <gtest/gtest.h>

#include "LoopbackServer.h"
#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/net/Reachability.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiBuild.h"
#include "game/core/net/NetworkApi.h"
#include "game/core/ui/Popup.h"
#include "game/flow/connectivity/InternetManager.h"
#include "game/flow/connectivity/InternetUi.h"
#include "game/scenes/templates/InternetPopupTemplate.h"
#include "game/scenes/templates/Templates.h"

using namespace engine;
using testing_support::StepUntil;

namespace {

constexpr const char* kTryAgain = "InternetUi/Popup/Box/TryAgainButton";
constexpr const char* kMenuButton = "Menu/Play";

int menuPresses = 0;

class InternetPopupTemplateTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    server_.server().Get("/probe", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    server_.Start();
    NetworkApi::url = server_.Url("/probe");
    // The source is a callback over state_, so a later assignment in a test changes what the next
    // reachability query returns.
    Reachability::SetSource([this] { return state_; });
    game::RegisterBuiltInTemplates();
    menuPresses = 0;
    SceneManager::ClearBuildList();
    SceneManager::AddToBuild("Boot", [] {
      game::BuildInternetManager();
      GameObject* menu = ui::MakeCanvas("Menu");
      ui::MakeButton("Play", menu, {.size = {600, 300}}, {.caption = "Play", .onClick = [] { ++menuPresses; }});
    });
  }
  void TearDown() override {
    // The engine ends first, while the server still runs and the probe address is still set.
    engine_.reset();
    server_.Stop();
    NetworkApi::url.clear();
  }
  // The leading :: reaches the global Popup template, because inside the class the plain name
  // finds this method.
  InternetUi* Popup() { return ::Popup<InternetUi>::instance.get(); }

  testing_support::LoopbackServer server_;
  NetworkReachability state_ = NetworkReachability::NotReachable;
};

TEST_F(InternetPopupTemplateTest, OfflineCoversTheScreenUntilTryAgainFindsTheConnection) {
  SceneManager::LoadScene("Boot");
  Step();
  ASSERT_TRUE(InternetManager::Instance);
  ASSERT_TRUE(Popup()) << "the boot scene's watcher shows the built-in popup when it starts offline";
  EXPECT_EQ(Popup()->gameObject()->name, "InternetUi");
  EXPECT_TRUE(Popup()->internetUi->activeSelf());
  EXPECT_FALSE(EventSystem::Press(kMenuButton)) << "the popup takes every press";
  EXPECT_EQ(menuPresses, 0);

  ASSERT_TRUE(EventSystem::Press(kTryAgain));
  Step();
  EXPECT_TRUE(Popup()->internetUi->activeSelf()) << "still offline";

  state_ = NetworkReachability::ReachableViaLocalAreaNetwork;
  ASSERT_TRUE(EventSystem::Press(kTryAgain));
  // With the network reachable, the retry goes on to a probe over a real socket, so frames are
  // stepped until the probe has finished.
  ASSERT_TRUE(StepUntil(eng(), [this] { return !InternetManager::Instance->IsProbing(); }));
  EXPECT_FALSE(InternetManager::Instance->isShowing);
  EXPECT_FALSE(Popup()->internetUi->activeSelf());
  EXPECT_FALSE(Popup()->graphicRaycaster->enabled());
  EXPECT_TRUE(EventSystem::Press(kMenuButton));
  EXPECT_EQ(menuPresses, 1);
}

TEST_F(InternetPopupTemplateTest, HiddenAtStartWithItsInputOff) {
  GameObject* copy = Instantiate(Resources::Load(InternetUi::kTemplateName));
  ASSERT_TRUE(copy);
  auto* popup = copy->GetComponent<InternetUi>();
  ASSERT_TRUE(popup);
  ASSERT_TRUE(popup->internetUi && popup->tryAgain && popup->graphicRaycaster);
  EXPECT_FALSE(popup->internetUi->activeSelf());
  EXPECT_FALSE(popup->graphicRaycaster->enabled());
  EXPECT_FALSE(EventSystem::Press(kTryAgain));
}

}  // namespace
