// Fog and ambient light belong to the scene: a load never inherits them from the scene before.
#include "TestEngine.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSettings.h"

using namespace engine;

namespace {

const Color kNight{0.02f, 0.02f, 0.05f, 1.0f};
const Color kDefaultAmbient{0.21f, 0.23f, 0.26f, 1.0f};

// Darkens the scene at run time, as the sky does on a night drive.
class NightSky : public Component {
 public:
  void Awake() override {
    RenderSettings::SetAmbientLight(kNight);
    RenderSettings::SetAmbientIntensity(0.3f);
  }
};

class SceneLightingTest : public testing_support::EngineTest {
 protected:
  SceneLightingTest() {
    SceneManager::ClearBuildList();
    SceneManager::AddToBuild("Menu", [] { GameObject::Create("MenuRoot"); });
    // Fog as scene data: set by the builder while the scene is built.
    SceneManager::AddToBuild("FoggyNight", [] {
      GameObject::Create("Sky")->AddComponent<NightSky>();
      RenderSettings::SetFog(true);
      RenderSettings::SetFogMode(FogMode::Linear);
      RenderSettings::SetFogEndDistance(120.0f);
    });
    SceneManager::AddToBuild("Plain", [] { GameObject::Create("PlainRoot"); });
  }
  ~SceneLightingTest() override { SceneManager::ClearBuildList(); }

  static void ExpectDefaults(const char* where) {
    EXPECT_FALSE(RenderSettings::fog()) << where;
    EXPECT_EQ(RenderSettings::fogMode(), FogMode::ExponentialSquared) << where;
    EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance(), 300.0f) << where;
    EXPECT_EQ(RenderSettings::ambientLight(), kDefaultAmbient) << where;
    EXPECT_FLOAT_EQ(RenderSettings::ambientIntensity(), 1.0f) << where;
  }
};

TEST_F(SceneLightingTest, EachLoadStartsFromItsOwnFogAndAmbient) {
  SceneManager::LoadScene("Menu");
  ExpectDefaults("menu");
  QualitySettings::SetQualityLevel(1);

  SceneManager::LoadScene("FoggyNight");
  EXPECT_TRUE(RenderSettings::fog());
  EXPECT_EQ(RenderSettings::fogMode(), FogMode::Linear);
  EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance(), 120.0f);
  EXPECT_EQ(RenderSettings::ambientLight(), kNight);

  SceneManager::LoadScene("Plain");
  ExpectDefaults("plain after foggy");
  // Reloading the same scene starts it afresh too: run-time changes do not stick.
  SceneManager::LoadScene("FoggyNight");
  RenderSettings::SetFogEndDistance(40.0f);
  SceneManager::LoadScene("FoggyNight");
  EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance(), 120.0f);

  SceneManager::LoadScene("Menu");
  ExpectDefaults("menu after night drive");
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 1) << "the quality level is app-wide";
}

TEST_F(SceneLightingTest, HeldAsyncLoadLeavesTheSceneOnScreenLit) {
  SceneManager::LoadScene("Plain");
  auto op = SceneManager::LoadSceneAsync("FoggyNight");
  op->allowSceneActivation = false;
  Step(3);
  ASSERT_FLOAT_EQ(op->progress, 0.9f);
  // The next scene is built, its fog recorded, but what is drawn is still the plain scene.
  ExpectDefaults("plain while the foggy load is held");

  op->allowSceneActivation = true;
  Step(2);
  ASSERT_TRUE(op->isDone);
  EXPECT_TRUE(RenderSettings::fog());
  EXPECT_EQ(RenderSettings::ambientLight(), kNight);
}

}  // namespace
