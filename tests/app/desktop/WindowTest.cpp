// The window loop on SDL's dummy video driver: no display needed.
#include <gtest/gtest.h>

#include <cstdlib>

#include "DesktopFixture.h"
#include "engine/core/Time.h"
#include "engine/render/ScreenCapture.h"

using namespace engine;

namespace {

class FrameCounter : public Component {
 public:
  int updates = 0;
  std::shared_ptr<Texture2D> midRun;
  void Update() override {
    if (++updates == 3) midRun = ScreenCapture::CaptureScreenshotAsTexture();
  }
};

TEST_F(DesktopTest, WindowRunsTheEngineUntilItsTimeAndCleansUp) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  MakeCamera(Color::black());
  MakeBox("Cube", {0, 0, 5}, 2, Color::red());
  auto* counter = GameObject::Create("Counter")->AddComponent<FrameCounter>();
  Application::SetTargetFrameRate(60);
  double before = Time::UnscaledTime();
  EXPECT_EQ(desktop::Run(eng(), 0.25), 0);
  EXPECT_GE(Time::UnscaledTime() - before, 0.25 - 1e-6);
  EXPECT_GT(counter->updates, 3);
  // The window's size became the screen's, and captures during the run were real frames.
  EXPECT_EQ(Screen::width(), 1280);
  EXPECT_EQ(Screen::height(), 720);
  ASSERT_TRUE(counter->midRun);
  EXPECT_EQ(counter->midRun->width(), 1280);
  Color32 centre = counter->midRun->GetPixel(640, 360);
  EXPECT_GT(centre.r, 150);
  EXPECT_LT(centre.g, 90);
  // Once the window is gone, captures are blank again.
  EXPECT_EQ(ScreenCapture::CaptureScreenshotAsTexture()->GetPixel(640, 360), (Color32{0, 0, 0, 255}));
  Application::SetTargetFrameRate(-1);
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
