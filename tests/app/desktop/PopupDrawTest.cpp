// The built-in popups as the player sees them: frames drawn off-screen on the fixture's small
// screen (320 x 180, the shape of 1280 x 720, one pixel = 6 canvas units) over a green HUD.
#include <gtest/gtest.h>

#include "DesktopFixture.h"
#include "engine/core/Debug.h"
#include "game/core/ui/DilougeBox.h"
#include "game/core/ui/Message.h"
#include "game/core/ui/Popup.h"
#include "game/scenes/templates/Templates.h"

using namespace engine;
using kestovarstudio::UiDilouge::DilougeBox;

namespace {

bool IsGreen(Color32 p) { return p.g > 200 && p.r < 40 && p.b < 40; }
// The popups' panel colour, opaque.
bool IsPanel(Color32 p) { return p.r < 50 && p.g < 55 && p.b > p.r && p.b < 70; }
std::string Describe(Color32 p) { return Str("rgba(", int(p.r), ",", int(p.g), ",", int(p.b), ",", int(p.a), ")"); }

class PopupDrawTest : public DesktopTest {
 protected:
  void SetUp() override {
#ifndef TRAINSIM_HAS_DESKTOP
    GTEST_SKIP() << "built without the desktop front end";
#endif
    game::RegisterBuiltInTemplates();
    MakeImage("Strip", MakeCanvas("HUD"), {0, 0}, {1920, 1080}, Color::green());
    Step();
  }

  // Pixel facts at one moment; `when` names the moment.
  void Expect(const char* when, std::initializer_list<std::pair<int, int>> at, bool (*fact)(Color32),
              const char* factName) {
    auto frame = Frame();
    ASSERT_TRUE(frame);
    for (auto [x, y] : at)
      EXPECT_TRUE(fact(frame->GetPixel(x, y)))
          << when << ": (" << x << ", " << y << ") should be " << factName << ", is " << Describe(frame->GetPixel(x, y));
  }
};

// The banner hangs from the top edge across pixels 60..260 x 0..33 while a message shows; the
// probes sit inside it, clear of its labels, and where it passes on its way up.
TEST_F(PopupDrawTest, BannerCoversTheTopOnlyWhileItsMessageShows) {
  Message* m = Popup<Message>::Setup();
  ASSERT_TRUE(m);
  Step();
  Expect("before any message", {{63, 5}, {63, 30}}, IsGreen, "the HUD");
  m->Show("Signal", "passed at green", 1.0f);
  RunFor(0.6);
  Expect("while it shows", {{63, 5}, {63, 30}}, IsPanel, "the banner");
  ASSERT_TRUE(RunUntil([&] { return !m->isShowing; }, 1.6));
  Expect("after it has gone", {{63, 5}, {63, 30}}, IsGreen, "the HUD");
  RunFor(10.0);
  Expect("long after", {{63, 5}, {160, 2}}, IsGreen, "the HUD");
}

// Up, the dialog's panel spans pixels 68..252 x 38..142; closed, none of it is left on screen.
TEST_F(PopupDrawTest, ClosedDialogLeavesNothingOnScreen) {
  DilougeBox::Show("Photo mode", "Tap to hide the controls", "OK");
  RunFor(0.52);
  Expect("up", {{72, 45}, {72, 135}}, IsPanel, "the panel");
  DilougeBox::Dismis();
  RunFor(0.52);
  Expect("closed", {{72, 45}, {72, 150}, {160, 175}, {250, 170}, {10, 10}}, IsGreen, "the HUD");
}

}  // namespace
