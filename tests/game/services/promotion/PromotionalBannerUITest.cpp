/*
 * Takes the banner popup through its life: shown with a tint, a caption and an action, faded in,
 * tapped, closed and shown again. The fixture registers a builder under the popup's template name,
 * and Setup() then supplies the popup; the tests call it repeatedly and rely on getting the same
 * one back. RunFor moves time through the fades, and taps go through the event system by the
 * button's path, so they can be refused. The last test stands apart and checks the text of the
 * downloading screen.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBuild.h"
#include "game/core/ui/Popup.h"
#include "game/services/promotion/DownloadingScreen.h"
#include "game/services/promotion/PromotionalBannerUI.h"

namespace {

namespace ui = engine::ui;
using engine::Color;

// Has to follow the object names used in BuildBanner, since the press finds its button by this
// path.
constexpr const char* kButton = "PromotionalBannerUI/Background/PrimaryButton";

// The banner popup at its smallest: a panel with a tinted button.
engine::GameObject* BuildBanner() {
  // Built in the closed state, with the raycaster off, alpha 0 and the background inactive, so
  // whatever a test sees shown or tappable was turned on by Show().
  engine::GameObject* root = ui::MakeCanvas(PromotionalBannerUI::kTemplateName);
  auto* raycaster = root->GetComponent<engine::GraphicRaycaster>();
  raycaster->SetEnabled(false);
  auto* popup = root->AddComponent<PromotionalBannerUI>();
  engine::GameObject* background = ui::MakeImage("Background", root, {.stretch = true})->gameObject();
  auto* group = background->AddComponent<engine::CanvasGroup>();
  group->alpha = 0;
  popup->primaryButton = ui::MakeButton("PrimaryButton", background, {.size = {300, 100}});
  popup->primaryButtonText = ui::CaptionOf(popup->primaryButton.get());
  popup->background = group;
  popup->graphicRaycaster = raycaster;
  background->SetActive(false);
  return root;
}

class BannerPopup : public testing_support::EngineTest {
 protected:
  BannerPopup() { engine::Resources::Register(PromotionalBannerUI::kTemplateName, BuildBanner); }
  static PromotionalBannerUI* Banner() { return Popup<PromotionalBannerUI>::Setup(); }
  static Color ButtonColour() {
    return Banner()->primaryButton->gameObject()->GetComponent<engine::Image>()->color;
  }
  static bool Press() { return engine::EventSystem::Press(kButton); }
};

TEST_F(BannerPopup, TintsTheButtonWithTheCodeOrWhite) {
  const Color red{1, 0, 0, 1};
  struct Case {
    // The hash is optional, and in the three-digit form each digit counts twice: f00 stands for
    // FF0000. A colour name or a digit beyond F gives white.
    const char* code;
    Color colour;
  } cases[] = {{"FF0000", red}, {"#FF0000", red}, {"#f00", red}, {"", Color::white()}, {"red", Color::white()},
               {"#GG0000", Color::white()}};
  for (const Case& c : cases) {
    // The same popup serves all cases, so white after red also proves that the earlier tint does
    // not linger.
    Banner()->Show(nullptr, c.code, "Heading", "Go", nullptr);
    EXPECT_EQ(ButtonColour(), c.colour) << '"' << c.code << '"';
  }
}

// The button takes no tap during the 0.5 s fade-in; once shown it calls the action given.
TEST_F(BannerPopup, IgnoresTapsUntilFullyShown) {
  int taps = 0;
  Banner()->Show(nullptr, "#33CC66", "Heading", "Go", [&] { ++taps; });
  // 0.3 s is still inside the fade and the tap is refused; after another 0.3 s the 0.5 s have
  // passed. The count of 1 shows that the early tap was not kept for later.
  RunFor(0.3);
  EXPECT_FALSE(Press());
  RunFor(0.3);
  EXPECT_TRUE(Press());
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(Banner()->primaryButtonText->text, "Go");
}

// Shown again at once after a Close (the banner coming back after a failed ad), it stays up,
// and only the newest action runs.
TEST_F(BannerPopup, ShowRightAfterCloseStaysUpWithTheNewestActionOnly) {
  int first = 0, second = 0;
  Banner()->Show(nullptr, "", "One", "Go", [&] { ++first; });
  RunFor(0.6);
  Popup<PromotionalBannerUI>::Close();
  // Shorter than the 0.6 s allowed for a full close further down, so the popup comes back while it
  // is closing.
  RunFor(0.2);
  Banner()->Show(nullptr, "", "Two", "Go", [&] { ++second; });
  // Long enough for the earlier close to finish, had it not been cancelled, and hide the popup
  // again.
  RunFor(1);
  ASSERT_TRUE(Banner()->background->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(Banner()->background->alpha, 1);
  EXPECT_TRUE(Press());
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);

  Popup<PromotionalBannerUI>::Close();
  RunFor(0.6);
  EXPECT_FALSE(Banner()->background->gameObject()->activeSelf());
  EXPECT_FALSE(Press());
}

TEST(DownloadingScreenText, HeadingCarriesTheTip) {
  // Declared before the engine, so the folder is removed only after the engine has been destroyed.
  testing_support::TempDir data;
  engine::Engine eng(testing_support::HeadlessOptions(data.path()));
  auto* screen = engine::GameObject::Create("Screen")->AddComponent<DownloadingScreen>();
  screen->heading = ui::MakeLabel("Heading", screen->gameObject());
  screen->SetHeading("Downloading Started....");
  EXPECT_EQ(screen->heading->text,
            "Downloading Started....\n<size=25>Tips:\nYou can select these locomotive and coaches in your custom "
            "mode and drive anytime you want and download more dlc from dlc store now");
}

}  // namespace
