#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "game/core/ui/DilougeBox.h"
#include "game/core/ui/Message.h"
#include "game/core/ui/Popup.h"
#include "game/core/ui/ProgressDilouge.h"
#include "game/core/ui/Toast.h"
#include "game/scenes/templates/Templates.h"
#include "kits/haptics/Haptics.h"
#include "sdk/android/ToastSink.h"

using namespace engine;
using kestovarstudio::UiDilouge::DilougeBox;
using kestovarstudio::UiDilouge::DilougeBoxUi;

namespace {

constexpr const char* kPrimary = "[DilougeBox]/Popup/PrimaryButton";
constexpr const char* kSecondary = "[DilougeBox]/Popup/SecondaryButton";
constexpr const char* kClose = "[DilougeBox]/Popup/CloseButton";

class BuiltInPopupsTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    game::RegisterBuiltInTemplates();
    SceneManager::ClearBuildList();
    SceneManager::AddToBuild("Menu", [] {});
    SceneManager::AddToBuild("Other", [] {});
    SceneManager::LoadScene("Menu");
    Step();
    haptics::Haptics::Clear();
    android::ToastSink::Clear();
  }
  void TearDown() override {
    Popup<Message>::Reset();
    Popup<ProgressDilouge>::Reset();
  }
  DilougeBoxUi* Box() { return DilougeBox::dilougeBoxUi.get(); }
  float PanelY() { return Box()->popup->localPosition().y; }
  bool Up() {
    return Box()->Background->activeSelf() && Box()->uiCanvasGraphicRaycaster->enabled() && PanelY() == 0.0f;
  }
  // Each popup's destruction with its scene resets its own accessor, so the next scene gets a
  // fresh copy of that popup.
  template <class T>
  void ExpectFreshCopyAfterSceneChange(const char* otherScene) {
    SCOPED_TRACE(T::kTemplateName);
    T* first = Popup<T>::Setup();
    ASSERT_TRUE(first);
    SceneManager::LoadScene(otherScene);
    Step();
    EXPECT_FALSE(Popup<T>::isLoaded);
    EXPECT_FALSE(Popup<T>::instance);
    T* second = Popup<T>::Setup();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->gameObject()->name, T::kTemplateName);
    EXPECT_EQ(FindObjectsOfType<T>().size(), 1u);
  }
  bool Closed() {
    return !Box()->Background->activeSelf() && !Box()->uiCanvasGraphicRaycaster->enabled() &&
           PanelY() == -1080.0f && Box()->popup->gameObject()->activeSelf();
  }
};

TEST_F(BuiltInPopupsTest, NoticeShowsOnlyThePrimaryButtonWhichClosesTheBox) {
  DilougeBox::Show("Photo mode", "Tap to hide the controls", "OK");
  ASSERT_TRUE(Box());
  EXPECT_EQ(Box()->gameObject()->name, "[DilougeBox]");
  EXPECT_EQ(Box()->heading->text, "Photo mode");
  EXPECT_EQ(Box()->description->text, "Tap to hide the controls");
  EXPECT_EQ(Box()->primaryButtonText->text, "OK");
  EXPECT_EQ(Box()->secondaryButtonText->text, "N/A");
  EXPECT_FALSE(Box()->secondaryBtn->gameObject()->activeSelf());
  EXPECT_FALSE(Box()->close->activeSelf());
  EXPECT_EQ(PanelY(), -1080.0f);  // starts below the screen

  RunFor(0.48);
  EXPECT_LT(PanelY(), 0.0f);  // not there a frame early
  Step();
  EXPECT_TRUE(Up());

  ASSERT_TRUE(EventSystem::Press(kPrimary));
  RunFor(0.48);
  EXPECT_TRUE(Box()->Background->activeSelf());
  Step();
  EXPECT_TRUE(Closed());
  EXPECT_FALSE(EventSystem::Press(kPrimary));  // off screen, input off
}

TEST_F(BuiltInPopupsTest, OneActionFormClosesWithItsCloseButton) {
  int bought = 0;
  DilougeBox::Show("Unlock", "Unlock for 500 coins?", "Buy", [&] { ++bought; });
  EXPECT_TRUE(Box()->secondaryBtn->gameObject()->activeSelf());
  EXPECT_EQ(Box()->secondaryButtonText->text, "Close");
  EXPECT_FALSE(Box()->close->activeSelf());
  RunFor(0.5);
  ASSERT_TRUE(EventSystem::Press(kSecondary));
  RunFor(0.5);
  EXPECT_TRUE(Closed());
  EXPECT_EQ(bought, 0);

  DilougeBox::Show("Unlock", "Unlock for 500 coins?", "Buy", [&] { ++bought; });
  RunFor(0.5);
  ASSERT_TRUE(EventSystem::Press(kPrimary));
  EXPECT_EQ(bought, 1);  // the action runs before the slide starts
  RunFor(0.5);
  EXPECT_TRUE(Closed());
}

TEST_F(BuiltInPopupsTest, FullFormWithCloseButton) {
  int primary = 0, secondary = 0;
  DilougeBox::Show("Route", "Download this route?", "Yes", "No", [&] { ++primary; }, [&] { ++secondary; }, true);
  EXPECT_TRUE(Box()->close->activeSelf());
  RunFor(0.5);
  ASSERT_TRUE(EventSystem::Press(kClose));
  RunFor(0.5);
  EXPECT_TRUE(Closed());
  EXPECT_EQ(primary + secondary, 0);

  DilougeBox::Show("Route", "Download this route?", "Yes", "No", [&] { ++primary; }, [&] { ++secondary; }, false);
  RunFor(0.5);
  ASSERT_TRUE(EventSystem::Press(kSecondary));
  EXPECT_EQ(secondary, 1);
  EXPECT_EQ(primary, 0);
}

TEST_F(BuiltInPopupsTest, ShowAgainReplacesTextsAndActionsAndSlidesInAgain) {
  int first = 0, second = 0;
  DilougeBox::Show("A", "first", "Go", [&] { ++first; });
  RunFor(0.5);
  DilougeBoxUi* box = Box();
  DilougeBox::Show("B", "second", "Go", [&] { ++second; });
  EXPECT_EQ(Box(), box);  // one copy per scene
  EXPECT_EQ(FindObjectsOfType<DilougeBoxUi>().size(), 1u);
  EXPECT_EQ(Box()->heading->text, "B");
  EXPECT_EQ(PanelY(), -1080.0f);
  RunFor(0.5);
  ASSERT_TRUE(EventSystem::Press(kPrimary));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(BuiltInPopupsTest, ShowDuringTheCloseSlideEndsUpUsable) {
  DilougeBox::Show("A", "first", "OK");
  RunFor(0.5);
  DilougeBox::Dismis();
  RunFor(0.2);
  DilougeBox::Show("B", "second", "OK");
  RunFor(1.0);  // well past where the old slide would have ended
  EXPECT_TRUE(Up());
  EXPECT_TRUE(EventSystem::Press(kPrimary));
}

TEST_F(BuiltInPopupsTest, ActionThatOpensAFollowUpDialogLeavesItUp) {
  DilougeBox::Show("Unlock", "Not enough coins", "Buy", [] { DilougeBox::Show("Sorry", "Earn more coins", "OK"); });
  RunFor(0.5);
  ASSERT_TRUE(EventSystem::Press(kPrimary));
  RunFor(1.0);
  EXPECT_EQ(Box()->heading->text, "Sorry");
  EXPECT_TRUE(Up());
}

TEST_F(BuiltInPopupsTest, DismisWithoutABoxDoesNothingAndEachSceneGetsItsOwn) {
  DilougeBox::Dismis();
  EXPECT_FALSE(DilougeBox::isLoaded);
  EXPECT_EQ(GameObject::Find("[DilougeBox]"), nullptr);

  DilougeBox::Show("A", "a", "OK");
  DilougeBoxUi* first = Box();
  SceneManager::LoadScene("Other");
  Step();
  EXPECT_FALSE(DilougeBox::isLoaded);
  DilougeBox::Dismis();  // nothing loaded in this scene: nothing happens
  EXPECT_EQ(GameObject::Find("[DilougeBox]"), nullptr);
  DilougeBox::Show("B", "b", "OK");
  ASSERT_TRUE(Box());
  EXPECT_NE(Box(), first);
}

TEST_F(BuiltInPopupsTest, ProgressPopupShowsAndCloses) {
  ProgressDilouge* p = Popup<ProgressDilouge>::Setup();
  ASSERT_TRUE(p);
  EXPECT_FALSE(p->popup->activeSelf());
  p->Show("Preparing Your Train...");
  EXPECT_TRUE(p->popup->activeSelf());
  EXPECT_EQ(p->LoadingText()->text, "Preparing Your Train...");
  bool hiddenBeforeCallback = false;
  p->Close([&] { hiddenBeforeCallback = !p->popup->activeSelf(); });
  EXPECT_TRUE(hiddenBeforeCallback);
  p->Show("again");
  p->Close(nullptr);
  EXPECT_FALSE(p->popup->activeSelf());
  EXPECT_EQ(Popup<ProgressDilouge>::Setup(), p);
}

TEST_F(BuiltInPopupsTest, MessagesShowOneAfterAnotherInArrivalOrder) {
  Message* m = Popup<Message>::Setup();
  ASSERT_TRUE(m);
  m->Show("Signal", "passed at green", 1.0f);
  m->Show("Horn", "sound the horn", 2.0f);
  m->Show("Traffic", "train ahead", 0.5f);
  EXPECT_EQ(m->messageQueue.size(), 2u);
  EXPECT_TRUE(m->graphicRaycaster->enabled());

  struct Shown { std::string heading; double from; };
  std::vector<Shown> shown;
  for (int frame = 0; frame < 400 && (m->isShowing || shown.empty()); ++frame) {
    if (shown.empty() || shown.back().heading != m->alertHeading->text)
      shown.push_back({m->alertHeading->text, Time::Elapsed()});
    Step();
  }
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].heading, "Signal");
  EXPECT_EQ(shown[1].heading, "Horn");
  EXPECT_EQ(shown[2].heading, "Traffic");
  // Each for its duration plus the half-second hide animation.
  EXPECT_NEAR(shown[1].from - shown[0].from, 1.0 + Message::kHideSeconds, 0.08);
  EXPECT_NEAR(shown[2].from - shown[1].from, 2.0 + Message::kHideSeconds, 0.08);
  EXPECT_FALSE(m->isShowing);
  EXPECT_TRUE(m->messageQueue.empty());
  EXPECT_FALSE(m->graphicRaycaster->enabled());
  EXPECT_FALSE(m->messageAnimator->GetBool("Show"));
  EXPECT_EQ(haptics::Haptics::Count(haptics::HapticType::Success), 3);
}

TEST_F(BuiltInPopupsTest, MessageBannerPlaysItsSoundAndAnimates) {
  Message* m = Popup<Message>::Setup();
  m->Show("Signal", "passed", 1.0f);
  EXPECT_TRUE(m->alertSfx->isPlaying());
  EXPECT_TRUE(m->messageAnimator->GetBool("Show"));
  RunFor(0.6);
  EXPECT_EQ(m->messageAnimator->GetCurrentAnimatorStateInfo().name, "Show");
  RunFor(0.6);
  EXPECT_EQ(m->messageAnimator->GetCurrentAnimatorStateInfo().name, "Hide");
  EXPECT_TRUE(m->isShowing);  // still hiding
}

TEST_F(BuiltInPopupsTest, PopupsForgetTheirCopyWithTheScene) {
  ExpectFreshCopyAfterSceneChange<Message>("Other");
  ExpectFreshCopyAfterSceneChange<ProgressDilouge>("Menu");
}

TEST_F(BuiltInPopupsTest, BannerWaitsInGameTimeAndNeverOnAMissingAnimator) {
  Message* m = Popup<Message>::Setup();
  m->Show("Signal", "passed", 1.0f);
  m->Show("Horn", "sound the horn", 1.0f);
  Time::SetTimeScale(0);  // a paused drive holds the banner
  RunFor(3.0);
  EXPECT_EQ(m->alertHeading->text, "Signal");
  EXPECT_TRUE(m->messageAnimator->GetBool("Show"));
  Time::SetTimeScale(1);

  // With its animator gone the banner still hands over to the queued message and ends.
  Destroy(m->messageAnimator.get());
  ASSERT_TRUE(RunUntil([&] { return m->alertHeading->text == "Horn"; }, 1.2));
  ASSERT_TRUE(RunUntil([&] { return !m->isShowing; }, 1.2));
  EXPECT_FALSE(m->graphicRaycaster->enabled());
}

TEST_F(BuiltInPopupsTest, ToastPassesTheDurationCode) {
  struct Case { bool longDuration; int code; };
  for (const auto& c : {Case{false, 0}, Case{true, 1}}) {
    Toast::Show("Failed to load train data. Please try again.", c.longDuration);
    ASSERT_FALSE(android::ToastSink::Posted().empty());
    EXPECT_EQ(android::ToastSink::Posted().back(),
              (android::ToastMessage{"Failed to load train data. Please try again.", c.code}));
  }
}

}  // namespace
