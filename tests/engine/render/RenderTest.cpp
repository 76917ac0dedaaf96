// Materials shared by template instances, cameras, settings and screen capture.
#include <memory>

#include "TestEngine.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/io/Texture2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"

using namespace engine;

namespace {

// Adds nothing to the base fixture; the class exists so that these tests run under a suite name of
// their own.
class RenderTest : public testing_support::EngineTest {};

// The template's builder runs for the instances but captures one `body`, so both renderers hold
// the same pointer. Writing through `a`'s `material()` must therefore show up on `b`: the accessor
// hands out the shared material and makes no private copy for the instance.
TEST_F(RenderTest, TemplateInstancesShareTheirMaterial) {
  auto body = Material::Create("Wap7/Body");
  Resources::Register("TestLoco", [body] {
    auto* go = GameObject::Create("Loco");
    go->AddComponent<MeshRenderer>()->sharedMaterials = {body};
    return go;
  });
  auto* a = Instantiate(Resources::Load("TestLoco"));
  auto* b = Instantiate(Resources::Load("TestLoco"));
  auto livery = std::make_shared<Texture2D>(4, 4, Color32{200, 0, 0, 255});
  a->GetComponent<Renderer>()->material()->SetTexture("_MainTex", livery);
  a->GetComponent<Renderer>()->material()->EnableKeyword("_NORMALMAP");
  // The raw pointer stays valid because `body` still owns the material.
  auto* mb = b->GetComponent<Renderer>()->sharedMaterial().get();
  EXPECT_EQ(mb, body.get());
  EXPECT_EQ(mb->mainTexture(), livery);
  EXPECT_TRUE(mb->IsKeywordEnabled("_NORMALMAP"));
}

// Reading an unset property yields a default (white for the main colour, clear for emission, null
// for a texture) and does not create it, so `HasProperty` stays false after `GetColor`.
TEST_F(RenderTest, MaterialPropertiesAndKeywords) {
  Material m("Lamp");
  EXPECT_EQ(m.color(), Color::white());
  EXPECT_EQ(m.GetColor("_EmissionColor"), Color::clear());
  EXPECT_FALSE(m.HasProperty("_EmissionColor"));
  EXPECT_EQ(m.GetTexture("_BumpMap"), nullptr);
  // The revision is compared only as greater than before, so the test does not fix how much a
  // change adds.
  auto rev = m.revision();
  m.SetColor("_EmissionColor", Color::red());
  m.EnableKeyword("_EMISSION");
  m.EnableKeyword("_EMISSION");
  EXPECT_GT(m.revision(), rev);
  EXPECT_EQ(m.GetColor("_EmissionColor"), Color::red());
  EXPECT_TRUE(m.HasProperty("_EmissionColor"));
  // Enabling a keyword twice stores it once, so a single disable is enough to remove it.
  EXPECT_EQ(m.shaderKeywords().size(), 1u);
  m.DisableKeyword("_EMISSION");
  EXPECT_FALSE(m.IsKeywordEnabled("_EMISSION"));
  // An explicit copy is independent of its source.
  m.SetFloat("_Glossiness", 0.4f);
  // The copy takes over the red emission set earlier on the source, while its later write of 0.9
  // leaves the source at 0.4.
  auto copy = Material::CreateCopy(m);
  copy->SetFloat("_Glossiness", 0.9f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.4f);
  EXPECT_EQ(copy->GetColor("_EmissionColor"), Color::red());
}

// `side` is enabled but untagged and `off` is tagged but disabled, which leaves `cab`. The camera
// list skips the disabled one and runs by rising depth: `cab` at -1 comes before `side` at 2,
// although it was created later.
TEST_F(RenderTest, MainCameraIsTheEnabledOneTaggedMain) {
  auto* side = GameObject::Create("Side")->AddComponent<Camera>();
  side->depth = 2;
  auto* off = GameObject::Create("Off")->AddComponent<Camera>();
  off->gameObject()->tag = "MainCamera";
  off->SetEnabled(false);
  auto* cab = GameObject::Create("Cab")->AddComponent<Camera>();
  cab->gameObject()->tag = "MainCamera";
  cab->depth = -1;
  EXPECT_EQ(Camera::main(), cab);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{cab, side}));
  // With `cab` inactive there is no fallback to the untagged `side`; the result is null.
  cab->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(RenderTest, QualityLevelsClampAndSettingsAreEngineWide) {
  EXPECT_EQ(QualitySettings::names().size(), 6u);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
  // Six names give levels 0 to 5, so -2 becomes 0 and 9 becomes 5. The requested level is printed
  // when a check fails.
  for (auto [asked, got] : {std::pair{0, 0}, {5, 5}, {-2, 0}, {9, 5}}) {
    QualitySettings::SetQualityLevel(asked);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), got) << asked;
  }
  RenderSettings::SetFog(true);
  RenderSettings::SetFogColor(Color::gray());
  EXPECT_TRUE(RenderSettings::fog());
  // The loop left the level at 5 and fog was on, so finding 3 and no fog shows that the restart
  // restored the defaults.
  RestartEngine();
  EXPECT_FALSE(RenderSettings::fog());
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
}

TEST_F(RenderTest, ScreenCaptureGivesTheLastFrameOrABlankScreen) {
  Screen::SetResolution(64, 32);
  auto blank = ScreenCapture::CaptureScreenshotAsTexture();
  ASSERT_TRUE(blank);
  EXPECT_EQ(blank->width(), 64);
  EXPECT_EQ(blank->height(), 32);
  EXPECT_EQ(blank->GetPixel(10, 10), (Color32{0, 0, 0, 255}));

  Texture2D frame(8, 8, Color32{10, 20, 30, 255});
  // Submitting has to copy the pixels: the frame is painted white right after, yet the capture
  // must still show the old colour.
  ScreenCapture::SubmitFrame(frame);
  frame.Fill(Color32{255, 255, 255, 255});  // the front end reuses its buffer
  auto shot = ScreenCapture::CaptureScreenshotAsTexture();
  EXPECT_EQ(shot->width(), 8);
  EXPECT_EQ(shot->GetPixel(0, 0), (Color32{10, 20, 30, 255}));
  shot->SetPixel(0, 0, Color32{1, 1, 1, 255});  // a capture is the caller's own copy
  EXPECT_EQ(ScreenCapture::CaptureScreenshotAsTexture()->GetPixel(0, 0), (Color32{10, 20, 30, 255}));

  auto rendered = std::make_shared<Texture2D>(2, 2, Color32{0, 255, 0, 255});
  // A frame source wins over the submitted frame: width 2, not 8. When the source returns null,
  // the capture falls back to the submitted 8x8 frame, and after `Clear` to a blank one of the
  // screen's size.
  ScreenCapture::SetFrameSource([rendered] { return rendered; });
  EXPECT_EQ(ScreenCapture::CaptureScreenshotAsTexture()->width(), 2);
  ScreenCapture::SetFrameSource([] { return std::shared_ptr<Texture2D>(); });
  EXPECT_EQ(ScreenCapture::CaptureScreenshotAsTexture()->width(), 8);
  ScreenCapture::Clear();
  EXPECT_EQ(ScreenCapture::CaptureScreenshotAsTexture()->width(), 64);
}

}  // namespace
