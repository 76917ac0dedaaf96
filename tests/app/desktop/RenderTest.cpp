// Frames drawn off-screen with the window's drawing code, checked pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "DesktopFixture.h"
#include "app/desktop/Overlays.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/physics/Collider.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Lit red keeps a little of the ambient light in green and blue.
bool IsRed(Color32 p) { return p.r > 150 && p.g < 90 && p.b < 90; }
bool IsBlue(Color32 p) { return p.b > 200 && p.r < 40 && p.g < 40; }
bool IsGreen(Color32 p) { return p.g > 200 && p.r < 40 && p.b < 40; }
bool IsSky(Color32 p) { return !IsRed(p) && !IsBlue(p) && !IsGreen(p) && p.b > p.r; }

std::string Describe(Color32 p) { return Str("rgba(", int(p.r), ",", int(p.g), ",", int(p.b), ",", int(p.a), ")"); }

struct Probe {
  const char* fact;
  int x, y;  // output pixels, top-left origin
  std::function<bool(Color32)> expect;
};

// One fixed scene: a red cube straight ahead (it fills pixels about 121..199 x 51..129; the
// horizon is row 90), a hidden cube to its left (56..91 x 73..107), and UI over it: a blue cover on the cube's right part, a green image
// under a canvas group at alpha 0, a green image that is itself inactive, a half-faded green
// image, and two canvases whose sorting order is the reverse of their creation order.
class FixedScene : public DesktopTest {
 protected:
  void SetUp() override {
    MakeCamera();
    MakeBox("Cube", {0, 0, 5}, 2, Color::red());
    MakeBox("HiddenCube", {-2.5f, 0, 5}, 1, Color::red())->SetActive(false);

    GameObject* hud = MakeCanvas("HUD");
    MakeImage("Cover", hud, At(20, 0), {120, 120}, Color::blue());
    GameObject* faded = Panel("Faded", hud, At(-25, -25), {120, 120});
    faded->AddComponent<CanvasGroup>()->alpha = 0.0f;
    MakeImage("UnderFadedGroup", faded, {0, 0}, {120, 120}, Color::green());
    MakeImage("Inactive", hud, At(-25, 25), {120, 120}, Color::green())->gameObject()->SetActive(false);
    GameObject* half = Panel("Half", hud, At(-100, 60), {120, 120});
    half->AddComponent<CanvasGroup>()->alpha = 0.5f;
    MakeImage("HalfGreen", half, {0, 0}, {120, 120}, Color::green());

    // Made first but sorted above: its blue must cover the later canvas's green.
    GameObject* top = MakeCanvas("Top", 5);
    GameObject* bottom = MakeCanvas("Bottom", 1);
    MakeImage("Low", bottom, At(100, -60), {120, 120}, Color::green());
    MakeImage("High", top, At(100, -60), {120, 120}, Color::blue());
    Step();
  }
};

TEST_F(FixedScene, PixelFacts) {
  auto frame = Frame();
  ASSERT_TRUE(frame);
  ASSERT_EQ(frame->width(), kW);
  ASSERT_EQ(frame->height(), kH);
  const Probe probes[] = {
      {"the lit face of the cube shows its material colour", 140, 100, IsRed},
      {"the UI draws over the world", 180, 90, IsBlue},
      {"a canvas group at alpha 0 draws nothing", 135, 65, IsRed},
      {"an inactive UI object is not drawn", 135, 115, IsRed},
      {"a hidden object of the world is not drawn", 80, 80, IsSky},
      {"the sky fills what no object covers", 10, 10, IsSky},
      {"a higher sorting order draws over a later canvas", 260, 30, IsBlue},
      {"a half-faded group blends with what lies beneath",
       60, 150, [](Color32 p) { return p.g > 90 && p.g < 200 && !IsGreen(p); }},
  };
  for (const Probe& p : probes)
    EXPECT_TRUE(p.expect(frame->GetPixel(p.x, p.y))) << p.fact << ": " << Describe(frame->GetPixel(p.x, p.y));
}

TEST_F(FixedScene, ScreenCaptureReturnsTheDrawnFrame) {
  // Without a front end a capture is black; with the off-screen source it is the real frame.
  EXPECT_EQ(ScreenCapture::CaptureScreenshotAsTexture()->GetPixel(140, 100), (Color32{0, 0, 0, 255}));
  desktop::InstallOffscreenCapture();
  auto shot = ScreenCapture::CaptureScreenshotAsTexture();
  EXPECT_TRUE(IsRed(shot->GetPixel(140, 100))) << Describe(shot->GetPixel(140, 100));
  EXPECT_TRUE(IsBlue(shot->GetPixel(180, 90)));
  // Later changes show in the next capture: the source draws on demand.
  GameObject::Find("HUD")->SetActive(false);
  shot = ScreenCapture::CaptureScreenshotAsTexture();
  EXPECT_TRUE(IsRed(shot->GetPixel(180, 90))) << Describe(shot->GetPixel(180, 90));
  desktop::RemoveOffscreenCapture();
}

TEST_F(DesktopTest, FogFadesDistantObjectsIntoTheFogColour) {
  MakeCamera(Color::black());
  MakeBox("Near", {-1.2f, 0, 4}, 1, Color::red());
  MakeBox("Far", {12, 0, 40}, 10, Color::red());
  RenderSettings::SetFog(true);
  RenderSettings::SetFogMode(FogMode::Linear);
  RenderSettings::SetFogStartDistance(5);
  RenderSettings::SetFogEndDistance(60);
  RenderSettings::SetFogColor({0, 1, 0, 1});
  Step();
  auto frame = Frame();
  ASSERT_TRUE(frame);
  Color32 nearPx = frame->GetPixel(160 - 47, 90), farPx = frame->GetPixel(160 + 47, 90);
  EXPECT_TRUE(IsRed(nearPx)) << Describe(nearPx);
  // About 2/5 of the way into the fog: clearly green, still some red.
  EXPECT_GT(farPx.g, 80) << Describe(farPx);
  EXPECT_GT(farPx.r, 80) << Describe(farPx);
}

TEST_F(DesktopTest, NoCameraDrawsBlackUnderTheUi) {
  GameObject* hud = MakeCanvas("HUD");
  MakeImage("Bar", hud, {0, 0}, {1920, 120}, Color::blue());
  Step();
  auto frame = Frame();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->GetPixel(10, 10), (Color32{0, 0, 0, 255}));
  EXPECT_TRUE(IsBlue(frame->GetPixel(10, 90)));
}

// Translucent faces, fog over them and translucent UI with a label still give an opaque frame
// (a screenshot has no see-through pixels).
TEST_F(DesktopTest, FramesAreOpaqueUnderTranslucentDrawing) {
  MakeCamera(Color::black());
  MakeBox("Glass", {0, 0, 4}, 1.5f, {0.2f, 0.6f, 1, 0.4f});
  RenderSettings::SetFog(true);
  RenderSettings::SetFogMode(FogMode::Linear);
  RenderSettings::SetFogStartDistance(1);
  RenderSettings::SetFogEndDistance(30);
  GameObject* hud = MakeCanvas("HUD");
  MakeImage("Veil", hud, {0, 0}, {1920, 1080}, {0, 0, 0, 0.55f});
  auto* label = Panel("Label", hud, {0, 0}, {900, 300})->AddComponent<Text>();
  label->text = "Hello";
  label->fontSize = 150;
  label->color = {1, 1, 1, 0.7f};
  Step();
  auto frame = Frame();
  ASSERT_TRUE(frame);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) ASSERT_EQ(frame->GetPixel(x, y).a, 255) << x << "," << y;
}

TEST_F(DesktopTest, LabelsDrawTheirTextInsideTheirRectangle) {
  if (!std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) GTEST_SKIP() << "no font";
  GameObject* hud = MakeCanvas("HUD");
  auto* label = Panel("Label", hud, At(-80, 0), {900, 300})->AddComponent<Text>();
  label->text = "<color=#00ff00>GO</color> go";
  label->fontSize = 200;
  label->color = Color::white();
  Step();
  auto frame = Frame();
  ASSERT_TRUE(frame);
  // The label spans pixels 5..155 x 65..115; count its colours inside and anything outside.
  int green = 0, white = 0, outside = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      Color32 p = frame->GetPixel(x, y);
      bool lit = p.r > 128 || p.g > 128 || p.b > 128;
      bool inside = x >= 5 && x < 155 && y >= 65 && y < 115;
      if (!lit) continue;
      if (!inside) ++outside;
      else if (IsGreen(p)) ++green;
      else if (p.r > 200 && p.g > 200 && p.b > 200) ++white;
    }
  EXPECT_GT(green, 20) << "the colour tag's word";
  EXPECT_GT(white, 20) << "the label's own colour";
  EXPECT_EQ(outside, 0);
}

TEST_F(FixedScene, ScreenshotIsWrittenAtItsTimeAsPng) {
  auto file = dataDir() / "shots" / "frame.png";
  std::filesystem::create_directories(file.parent_path());
  auto job = desktop::ScheduleScreenshot(eng(), file.string(), 0.5);
  RunFor(0.4);
  EXPECT_FALSE(job->done);
  EXPECT_FALSE(std::filesystem::exists(file));
  RunFor(0.1);
  ASSERT_TRUE(job->done);
  ASSERT_TRUE(job->written) << job->error;
  auto bytes = ReadBinaryFile(file);
  ASSERT_TRUE(bytes);
  auto png = Texture2D::Decode(*bytes);
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width(), kW);
  EXPECT_EQ(png->height(), kH);
  EXPECT_TRUE(IsRed(png->GetPixel(140, 100)));
  EXPECT_TRUE(log_->Contains("screenshot at 0.5 s written to"));
}

TEST_F(FixedScene, ScreenshotToAnUnwritablePlaceFailsWithItsReason) {
  auto job = desktop::ScheduleScreenshot(eng(), (dataDir() / "missing" / "frame.png").string(), 0.0);
  Step();
  ASSERT_TRUE(job->done);
  EXPECT_FALSE(job->written);
  EXPECT_FALSE(job->error.empty());
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "not written"));
}

TEST_F(DesktopTest, ToastsShowOneAtATimeForTheirLength) {
  android::ToastSink::Clear();
  desktop::ToastQueue q;
  android::ToastSink::Post("first", android::ToastSink::LENGTH_SHORT);
  android::ToastSink::Post("second", android::ToastSink::LENGTH_LONG);
  struct Row { double at; const char* showing; };
  const Row rows[] = {{0.0, "first"}, {1.99, "first"}, {2.0, "second"}, {5.49, "second"}, {5.5, ""}};
  q.Update(0.0);
  for (const Row& r : rows) {
    q.Update(r.at);
    EXPECT_EQ(q.currentText(), r.showing) << "at " << r.at;
  }
  EXPECT_EQ(q.currentAlpha(5.5), 0.0f);
}

TEST_F(DesktopTest, ToastIsDrawnAtTheBottomOverTheUi) {
  if (!std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) GTEST_SKIP() << "no font";
  GameObject* hud = MakeCanvas("HUD");
  MakeImage("Backdrop", hud, {0, 0}, {1920, 1080}, Color::blue());
  android::ToastSink::Clear();
  desktop::InstallOffscreenCapture();
  android::ToastSink::Post("Ads Not Available.", android::ToastSink::LENGTH_SHORT);
  RunFor(0.5);
  auto frame = Frame();
  ASSERT_TRUE(frame);
  // The toast's dark box sits just above the bottom, centred; the top is untouched.
  int dark = 0, light = 0;
  for (int y = 120; y < 160; ++y)
    for (int x = 100; x < 220; ++x) {
      Color32 p = frame->GetPixel(x, y);
      if (p.b < 100 && p.r < 100) ++dark;
      if (p.r > 200 && p.g > 200 && p.b > 200) ++light;
    }
  EXPECT_GT(dark, 200);
  EXPECT_GT(light, 10);
  EXPECT_TRUE(IsBlue(frame->GetPixel(160, 20)));
  RunFor(2.0);
  EXPECT_TRUE(IsBlue(Frame()->GetPixel(160, 140))) << "gone after its 2 s";
  desktop::RemoveOffscreenCapture();
}

TEST_F(DesktopTest, ScrollViewShowsItsContentOnlyInsideItsViewport) {
  GameObject* hud = MakeCanvas("HUD");
  // A 40 x 40 pixel viewport at the centre; its content is a tall green strip that reaches
  // far above and below it.
  GameObject* view = Panel("List", hud, {0, 0}, {240, 240});
  view->AddComponent<Image>()->color = Color::blue();
  auto* scroll = view->AddComponent<ScrollRect>();
  Image* strip = MakeImage("Content", view, {0, 0}, {120, 900}, Color::green());
  scroll->content = static_cast<RectTransform*>(strip->transform());
  Step();
  auto frame = Frame();
  ASSERT_TRUE(frame);
  EXPECT_TRUE(IsGreen(frame->GetPixel(160, 90)));
  EXPECT_TRUE(IsBlue(frame->GetPixel(145, 90))) << "the viewport beside the strip";
  EXPECT_EQ(frame->GetPixel(160, 60), (Color32{0, 0, 0, 255})) << "the strip above the viewport is hidden";
  EXPECT_EQ(frame->GetPixel(160, 120), (Color32{0, 0, 0, 255})) << "the strip below the viewport is hidden";
}

// A model's mesh is drawn as its body's solid collider; a lamp under a trigger zone is not
// blown up to the zone's size.
TEST_F(DesktopTest, ModelMeshesFillTheirSolidBodyNotATriggerZone) {
  MakeCamera(Color::black());
  GameObject* coach = GameObject::Create("Coach");
  coach->transform()->SetPosition({-2, -1, 6});
  auto* body = coach->AddComponent<BoxCollider>();
  body->size = {2, 2, 2};
  GameObject* shell = GameObject::Create("Body", coach->transform());
  auto paint = Material::Create("Coach/Body");
  paint->SetColor(Color::blue());
  auto* r = shell->AddComponent<MeshRenderer>();
  r->meshName = "LHB";
  r->sharedMaterials = {paint};

  GameObject* signal = GameObject::Create("Signal");
  signal->transform()->SetPosition({3, 0, 10});
  auto* zone = signal->AddComponent<BoxCollider>();
  zone->isTrigger = true;
  zone->size = {8, 8, 8};
  GameObject* lamp = GameObject::Create("Red", signal->transform());
  lamp->transform()->SetLocalPosition({0, 1, 0});
  auto glow = Material::Create("Signal/Red");
  glow->SetColor(Color::red());
  auto* lr = lamp->AddComponent<MeshRenderer>();
  lr->meshName = "SignalLamp";
  lr->sharedMaterials = {glow};
  Step();
  auto frame = Frame();
  ASSERT_TRUE(frame);
  // The coach's 2 m box spans about pixels 66..129 x 90..152 (its front face at z 5).
  EXPECT_TRUE(IsBlue(frame->GetPixel(120, 115))) << Describe(frame->GetPixel(120, 115));
  // The lamp is a 1 m cube around pixel 209, 74; the zone's 8 m box would reach pixel 260, 40.
  EXPECT_TRUE(IsRed(frame->GetPixel(209, 74))) << Describe(frame->GetPixel(209, 74));
  EXPECT_FALSE(IsRed(frame->GetPixel(250, 40))) << Describe(frame->GetPixel(250, 40));
}

}  // namespace
