/*
 * Exercises the dialog box, progress popup, message banner and toast by showing them, stepping
 * frames and checking their state in between. Dialogs and banners change over time, so the waits
 * are chosen to land before, during or after a slide. The popups are reached through static
 * accessors that hold one copy per scene and empty themselves when that scene goes. Screen size,
 * time scale and the haptic and toast records are shared state, so a test that changes them
 * affects what runs after it unless they are reset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestEngine.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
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

// Paths for EventSystem::Press, starting at the root object's name; the square brackets are part
// of that name.
constexpr const char* kPrimary = "[DilougeBox]/Popup/PrimaryButton";
constexpr const char* kSecondary = "[DilougeBox]/Popup/SecondaryButton";
constexpr const char* kClose = "[DilougeBox]/Popup/CloseButton";

// The sizes the slides and the banner are checked at: the reference, a smaller screen of the
// same shape, a squarer one and a phone held upright.
struct ScreenSize {
  int w, h;
};
constexpr ScreenSize kScreens[] = {{1920, 1080}, {1280, 720}, {1024, 768}, {1080, 2400}};

class BuiltInPopupsTest : public testing_support::EngineTest {
 protected:
  // Templates are registered before anything asks for a popup. The haptic and toast records are
  // emptied because the tests read them back, one of them expecting exactly three haptic events.
  void SetUp() override {
    game::RegisterBuiltInTemplates();
    SceneManager::AddToBuild("Menu", [] {});
    SceneManager::AddToBuild("Other", [] {});
    SceneManager::LoadScene("Menu");
    Step();
    haptics::Haptics::Clear();
    android::ToastSink::Clear();
  }
  // The resolution outlives a test. Without this, a test that ends at 1080x2400 would upset later
  // ones that expect the screen's top edge at 1080.
  void TearDown() override { Screen::SetResolution(1920, 1080); }
  // Valid only after DilougeBox::Show has made a box in the current scene; the helpers below
  // dereference it unchecked.
  DilougeBoxUi* Box() { return DilougeBox::dilougeBoxUi.get(); }
  // The top edge of the dialog's panel in screen pixels (0 is the screen's bottom edge).
  float PanelTopOnScreen() {
    Rect r = Box()->popup->screenRect();
    return r.y + r.height;
  }
  // The banner's backdrop, which the front ends draw with every group alpha above it.
  static Image* BannerImage(Message* m) { return m->messageAnimator->GetComponent<Image>(); }
  // Measured in the panel's local units, not in screen pixels as PanelTopOnScreen is: 0 is the
  // resting place and -1080 the parked one at the reference size.
  float PanelY() { return Box()->popup->localPosition().y; }
  // The comparison with 0 is exact, so the slide has to land on its end value and not merely near
  // it.
  bool Up() {
    return Box()->Background->activeSelf() && Box()->uiCanvasGraphicRaycaster->enabled() && PanelY() == 0.0f;
  }
  // Each popup's destruction with its scene resets its own accessor, so the next scene gets a
  // fresh copy of that popup.
  template <class T>
  void ExpectFreshCopyAfterSceneChange(const char* otherScene) {
    SCOPED_TRACE(T::kTemplateName);
    // The new copy may sit at the freed one's address: compare ids, which are never reused.
    Ref<T> first = Popup<T>::Setup();
    ASSERT_TRUE(first);
    // Copied before the scene change, because the reference reads as null once its object is
    // destroyed.
    const long long firstId = first->GetInstanceID();
    // Must name a scene other than the active one, or the test would cover a reload instead of a
    // change.
    SceneManager::LoadScene(otherScene);
    Step();
    EXPECT_FALSE(first);
    EXPECT_FALSE(Popup<T>::isLoaded);
    EXPECT_FALSE(Popup<T>::instance);
    T* second = Popup<T>::Setup();
    ASSERT_TRUE(second);
    EXPECT_NE(second->GetInstanceID(), firstId);
    EXPECT_EQ(second->gameObject()->name, T::kTemplateName);
    EXPECT_EQ(FindObjectsOfType<T>().size(), 1u);
  }
  // A closed box keeps its panel object active. It is out of use because the panel is parked below
  // the screen, with the backdrop and the raycaster switched off.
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
  // The form with a single button still fills in the hidden button's text.
  EXPECT_EQ(Box()->secondaryButtonText->text, "N/A");
  EXPECT_FALSE(Box()->secondaryBtn->gameObject()->activeSelf());
  EXPECT_FALSE(Box()->close->activeSelf());
  EXPECT_EQ(PanelY(), -1080.0f);  // starts below the screen

  // The slide takes about half a second: at 0.48 s the panel is still moving, and one frame later
  // it must be at rest. The closing slide below is timed the same way.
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
  // With one action given, the second button appears, labelled "Close", and dismisses the box
  // without running that action.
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
  // The last argument decides whether the separate close button is shown; pressing it must run
  // neither action.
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
  // Kept to show that a second Show in the same scene reuses the same object.
  DilougeBoxUi* box = Box();
  DilougeBox::Show("B", "second", "Go", [&] { ++second; });
  EXPECT_EQ(Box(), box);  // one copy per scene
  EXPECT_EQ(FindObjectsOfType<DilougeBoxUi>().size(), 1u);
  EXPECT_EQ(Box()->heading->text, "B");
  // The panel was resting at 0, so Show has moved it back to the start at once, before any frame
  // ran.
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
  // Stops 0.2 s into the closing slide. If the old slide kept running, it would end about 0.3 s
  // later and switch off the backdrop and input of the new dialog.
  RunFor(0.2);
  DilougeBox::Show("B", "second", "OK");
  RunFor(1.0);  // well past where the old slide would have ended
  EXPECT_TRUE(Up());
  EXPECT_TRUE(EventSystem::Press(kPrimary));
}

TEST_F(BuiltInPopupsTest, ActionThatOpensAFollowUpDialogLeavesItUp) {
  // The action calls Show from inside the button press that also closes the box, so that close
  // must not take the follow-up down with it.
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
  Ref<DilougeBoxUi> first = Box();
  const long long firstId = first->GetInstanceID();
  SceneManager::LoadScene("Other");
  Step();
  EXPECT_FALSE(first);
  EXPECT_FALSE(DilougeBox::isLoaded);
  // Dismis must not create a box just to close it, which the lookup below confirms.
  DilougeBox::Dismis();  // nothing loaded in this scene: nothing happens
  EXPECT_EQ(GameObject::Find("[DilougeBox]"), nullptr);
  DilougeBox::Show("B", "b", "OK");
  ASSERT_TRUE(Box());
  EXPECT_NE(Box()->GetInstanceID(), firstId);
}

TEST_F(BuiltInPopupsTest, ProgressPopupShowsAndCloses) {
  ProgressDilouge* p = Popup<ProgressDilouge>::Setup();
  ASSERT_TRUE(p);
  // Setup only creates the popup; it stays hidden until Show.
  EXPECT_FALSE(p->popup->activeSelf());
  p->Show("Preparing Your Train...");
  EXPECT_TRUE(p->popup->activeSelf());
  EXPECT_EQ(p->LoadingText()->text, "Preparing Your Train...");
  bool hiddenBeforeCallback = false;
  // Closing is immediate: the callback has run by the time Close returns, with no frame stepped,
  // and it already finds the popup hidden.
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
  // The first message goes straight on screen and never waits in the queue, so three calls leave
  // two queued.
  EXPECT_EQ(m->messageQueue.size(), 2u);
  EXPECT_TRUE(m->graphicRaycaster->enabled());

  struct Shown { std::string heading; double from; };
  std::vector<Shown> shown;
  // The messages need 1 + 2 + 0.5 s plus three half-second hides, 5 s in all; the frame cap only
  // ends the loop if the queue gets stuck. The test for an empty list makes the body run at least
  // once.
  for (int frame = 0; frame < 400 && (m->isShowing || shown.empty()); ++frame) {
    // A new message is recognised by its changed heading, so neighbouring messages here must have
    // different headings.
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
  // The second message lasts 2.0 s and hides for 0.5 s, so the third starts 2.5 s after it. The
  // tolerance allows for changes being seen only at whole frames.
  EXPECT_NEAR(shown[2].from - shown[1].from, 2.0 + Message::kHideSeconds, 0.08);
  EXPECT_FALSE(m->isShowing);
  EXPECT_TRUE(m->messageQueue.empty());
  EXPECT_FALSE(m->graphicRaycaster->enabled());
  EXPECT_FALSE(m->messageAnimator->GetBool("Show"));
  // One success haptic for each message shown, including those that came from the queue.
  EXPECT_EQ(haptics::Haptics::Count(haptics::HapticType::Success), 3);
}

TEST_F(BuiltInPopupsTest, MessageBannerPlaysItsSoundAndSlidesAway) {
  Message* m = Popup<Message>::Setup();
  Image* banner = BannerImage(m);
  m->Show("Signal", "passed", 1.0f);
  EXPECT_TRUE(m->alertSfx->isPlaying());
  EXPECT_TRUE(m->messageAnimator->GetBool("Show"));
  RunFor(0.6);
  EXPECT_FLOAT_EQ(banner->drawColor().a, 1.0f);
  Rect shown = banner->rectTransform()->screenRect();
  // The earlier 0.6 s plus 0.4 s use up the one-second duration, and half the hide time follows.
  // Screen y grows upwards, so a larger y means the banner is leaving over the top, and a y below
  // 1080 means part of it is still on screen.
  RunFor(0.4 + Message::kHideSeconds / 2);  // half way through the hide
  Rect leaving = banner->rectTransform()->screenRect();
  EXPECT_GT(leaving.y, shown.y + 1);
  EXPECT_LT(leaving.y, 1080.0f);
  EXPECT_TRUE(m->isShowing);  // still hiding
}

TEST_F(BuiltInPopupsTest, BannerIsDrawnOnlyWhileAMessageShowsAtEverySize) {
  for (const ScreenSize& size : kScreens) {
    SCOPED_TRACE(Str(size.w, "x", size.h));
    Screen::SetResolution(size.w, size.h);
    const float top = static_cast<float>(size.h);
    Message* m = Popup<Message>::Setup();
    ASSERT_TRUE(m);
    Image* banner = BannerImage(m);
    // Hidden means both fully transparent and with its lower edge at or above the top of the
    // screen; either one alone is not enough.
    auto hidden = [&] {
      return banner->drawColor().a == 0.0f && banner->rectTransform()->screenRect().y >= top;
    };
    Step();
    EXPECT_TRUE(hidden()) << "before any message";

    m->Show("Signal", "passed at green", 1.0f);
    RunFor(0.52);
    Rect r = banner->rectTransform()->screenRect();
    EXPECT_FLOAT_EQ(banner->drawColor().a, 1.0f);
    EXPECT_NEAR(r.y + r.height, top, 1.0f);  // hangs from the top edge
    EXPECT_GT(r.y, 0.0f);

    // Of the 1.5 s for showing and hiding, 0.52 s has passed, so about 1 s remains within the 1.6
    // s limit.
    ASSERT_TRUE(RunUntil([&] { return !m->isShowing; }, 1.6));
    EXPECT_TRUE(hidden()) << "once the message has gone";
    RunFor(5.0);
    EXPECT_TRUE(hidden()) << "for the rest of the drive";
    // Removes this banner so that the next size builds and checks a new one from its first frame;
    // the step lets the destruction take effect.
    Destroy(m->gameObject());
    Step();
  }
}

TEST_F(BuiltInPopupsTest, DialogSlidesWhollyOnAndOffTheScreenAtEverySize) {
  for (const ScreenSize& size : kScreens) {
    SCOPED_TRACE(Str(size.w, "x", size.h));
    Screen::SetResolution(size.w, size.h);
    // The box is not destroyed between sizes, so Show has to find the right starting place for the
    // current screen each time.
    DilougeBox::Show("Route", "Download this route?", "OK");
    EXPECT_LE(PanelTopOnScreen(), 0.0f) << "starts below the screen";
    RunFor(0.52);
    Rect up = Box()->popup->screenRect();
    // The panel's middle must sit at half the screen height, within a pixel: at 1280x720 that is
    // 360.
    EXPECT_NEAR(up.y + up.height / 2, size.h / 2.0f, 1.0f);
    DilougeBox::Dismis();
    RunFor(0.52);
    EXPECT_FALSE(Box()->Background->activeSelf());
    EXPECT_LE(PanelTopOnScreen(), 0.0f) << "closed";
  }
}

TEST_F(BuiltInPopupsTest, ClosedDialogStaysOffScreenWhenTheScreenIsResized) {
  Screen::SetResolution(1280, 720);
  DilougeBox::Show("Route", "Download this route?", "OK");
  RunFor(0.52);
  DilougeBox::Dismis();
  RunFor(0.52);
  // A parking place worked out for the 720-pixel screen could leave the panel visible on this one,
  // so the closed box has to follow the resize.
  Screen::SetResolution(1080, 2400);  // turned upright: a much taller canvas
  Step();
  EXPECT_LE(PanelTopOnScreen(), 0.0f);
  DilougeBox::Show("Route", "Download this route?", "OK");
  RunFor(0.52);
  Rect up = Box()->popup->screenRect();
  EXPECT_NEAR(up.y + up.height / 2, 1200.0f, 1.0f);
}

TEST_F(BuiltInPopupsTest, PopupsForgetTheirCopyWithTheScene) {
  // The scenes alternate: this call goes from Menu to Other and the next from Other back to Menu,
  // so both really change scene.
  ExpectFreshCopyAfterSceneChange<Message>("Other");
  ExpectFreshCopyAfterSceneChange<ProgressDilouge>("Menu");
}

TEST_F(BuiltInPopupsTest, BannerWaitsInGameTimeAndNeverOnAMissingAnimator) {
  Message* m = Popup<Message>::Setup();
  m->Show("Signal", "passed", 1.0f);
  m->Show("Horn", "sound the horn", 1.0f);
  Time::SetTimeScale(0);  // a paused drive holds the banner
  // Three seconds is twice the 1.5 s the first message needs, so a banner running on real time
  // would have moved on to "Horn" by now.
  RunFor(3.0);
  EXPECT_EQ(m->alertHeading->text, "Signal");
  EXPECT_TRUE(m->messageAnimator->GetBool("Show"));
  Time::SetTimeScale(1);

  // With its animator gone the banner still hands over to the queued message and ends.
  Destroy(m->messageAnimator.get());
  // The pause used up none of the message's second. The 1.2 s limit is shorter than that second
  // plus a half-second hide, so without an animator the hide must not be waited for in full.
  ASSERT_TRUE(RunUntil([&] { return m->alertHeading->text == "Horn"; }, 1.2));
  ASSERT_TRUE(RunUntil([&] { return !m->isShowing; }, 1.2));
  EXPECT_FALSE(m->graphicRaycaster->enabled());
}

TEST_F(BuiltInPopupsTest, BannerGivesUpOnAnAnimatorThatCannotPlayItsHideOut) {
  Message* m = Popup<Message>::Setup();
  // A hide state that loops wraps its time, so it never reports having played out.
  auto looping = std::make_shared<AnimatorController>(*m->messageAnimator->runtimeAnimatorController);
  // Only the copy made above is changed, so the controller the animator started with keeps its
  // normal hide state.
  for (AnimatorState& state : looping->states)
    if (state.name == "Hide") state.loop = true;
  m->messageAnimator->runtimeAnimatorController = looping;
  m->Show("Signal", "passed", 1.0f);
  m->Show("Horn", "sound the horn", 1.0f);
  RunFor(2.0);
  // A normal hide would have ended 1.5 s after Show. At 2 s the banner is still waiting for this
  // one, and the next check requires it to give up within one more second.
  EXPECT_EQ(m->alertHeading->text, "Signal");  // the hide is still given its time
  ASSERT_TRUE(RunUntil([&] { return m->alertHeading->text == "Horn"; }, 1.0));
}

TEST_F(BuiltInPopupsTest, ToastPassesTheDurationCode) {
  struct Case { bool longDuration; int code; };
  // The codes match Android's own toast lengths, 0 for short and 1 for long.
  for (const auto& c : {Case{false, 0}, Case{true, 1}}) {
    Toast::Show("Failed to load train data. Please try again.", c.longDuration);
    // Must stop the test on an empty list, because back() needs at least one entry.
    ASSERT_FALSE(android::ToastSink::Posted().empty());
    EXPECT_EQ(android::ToastSink::Posted().back(),
              (android::ToastMessage{"Failed to load train data. Please try again.", c.code}));
  }
}

}  // namespace
