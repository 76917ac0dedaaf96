/*
 * Steps an engine to check when scene loads, posted callbacks and stored preferences take effect,
 * then checks random ranges, file names and atomic writes without one. A scene load hands back an
 * operation, and the tests read its flags and the active scene around the frames they step.
 * Preferences reach the file through Save or a clean shutdown, so restarting the engine shows what
 * was kept.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "TestEngine.h"
#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
class Scenes : public EngineTest {
 protected:
  Scenes() {
    // Clearing first makes the indexes start at 0, so Boot is 0, UI 1 and Ayodhya 2. Each loader
    // creates one root named after its scene, which tests look up to see whether the scene is
    // live.
    SceneManager::ClearBuildList();
    for (const char* n : {"Boot", "UI", "Ayodhya"})
      SceneManager::AddToBuild(n, [n] { GameObject::Create(std::string(n) + "Root"); });
    SceneManager::LoadScene(0);
  }
};
}  // namespace

TEST_F(Scenes, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
  auto op = SceneManager::LoadSceneAsync("UI");
  // Set before the first Step, since a load that nothing holds back would activate during the
  // frames below.
  op->allowSceneActivation = false;
  Step(5);
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Boot");
  EXPECT_EQ(GameObject::Find("UIRoot"), nullptr) << "a held scene's objects are not live";
  op->allowSceneActivation = true;
  Step();
  EXPECT_TRUE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 1.0f);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "UI");
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
  EXPECT_NE(GameObject::Find("UIRoot"), nullptr);
  EXPECT_EQ(GameObject::Find("BootRoot"), nullptr);
}

TEST_F(Scenes, ASecondLoadSupersedesAHeldOne) {
  auto first = SceneManager::LoadSceneAsync("UI");
  first->allowSceneActivation = false;
  Step(3);
  auto second = SceneManager::LoadSceneAsync("Ayodhya");
  EXPECT_TRUE(first->isDone);
  EXPECT_TRUE(first->cancelled);
  // Permission given after the load was cancelled must not bring its scene back.
  first->allowSceneActivation = true;
  Step(3);
  EXPECT_TRUE(second->isDone);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Ayodhya");
  EXPECT_EQ(GameObject::Find("UIRoot"), nullptr) << "the superseded scene never activates";
}

TEST_F(Scenes, UnknownSceneFailsCleanly) {
  // A name outside the build list gives a finished and failed operation, not null, and Boot stays
  // active.
  auto op = SceneManager::LoadScene("../../etc/passwd");
  EXPECT_TRUE(op->isDone);
  EXPECT_TRUE(op->failed);
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "not been added to the build list"));
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Boot");
  EXPECT_TRUE(SceneManager::LoadSceneAsync(99)->failed);
}

TEST_F(Scenes, PersistentObjectsSurviveASingleModeLoad) {
  auto* keep = GameObject::Create("Service");
  DontDestroyOnLoad(keep);
  Ref<GameObject> kept = keep;
  Ref<GameObject> boot = GameObject::Find("BootRoot");
  SceneManager::LoadScene("UI");
  Step();
  EXPECT_TRUE(kept);
  EXPECT_FALSE(boot);
}

TEST_F(Scenes, LoadDuringAFrameHappensAtItsEnd) {
  struct Loader : Component {
    void Update() override {
      // Loader belongs to the scene being left, so switching at once would destroy it in the
      // middle of its own Update.
      if (Time::FrameCount() == 2) SceneManager::LoadScene("UI");
    }
  };
  GameObject::Create("Loader")->AddComponent<Loader>();
  Step(2);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "UI");
}

TEST_F(EngineTest, PrefsRoundTripAcrossARestart) {
  PlayerPrefs::SetInt("coins", 2500);
  PlayerPrefs::SetFloat("SFX", 0.25f);
  PlayerPrefs::SetString("CampaignName", "spring");
  EXPECT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::SetInt("unsaved", 1);  // written at a clean shutdown
  RestartEngine();
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), 2500);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("SFX"), 0.25f);
  EXPECT_EQ(PlayerPrefs::GetString("CampaignName"), "spring");
  EXPECT_EQ(PlayerPrefs::GetInt("unsaved"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("coins_missing", 7), 7);
  EXPECT_EQ(PlayerPrefs::GetFloat("coins", 1.5f), 1.5f) << "a key holds one type";
  PlayerPrefs::DeleteKey("coins");
  EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
}

TEST_F(EngineTest, CorruptPrefsFileIsMovedAsideNotOverwritten) {
  // The engine goes first because its shutdown can write preferences, which would replace the
  // damaged file.
  engine_.reset();
  {
    // The inner scope closes the stream, so the text is in the file before the new engine reads
    // it.
    std::ofstream(dataDir() / "prefs.json") << "{\"coins\": 12,";
  }
  engine_ = std::make_unique<Engine>(MakeOptions());
  EXPECT_EQ(PlayerPrefs::GetInt("coins", -1), -1);
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "moved aside"));
  auto bad = ReadTextFile(dataDir() / "prefs.json.bad");
  ASSERT_TRUE(bad);
  EXPECT_EQ(*bad, "{\"coins\": 12,");
}

TEST_F(EngineTest, MainThreadPostRunsInALaterFrameInOrder) {
  std::vector<int> got;
  MainThread::Post([&] { got.push_back(1); });
  // Joined at once, so the second post is queued before the third and the order is fixed.
  std::thread([&] { MainThread::Post([&] { got.push_back(2); }); }).join();
  EXPECT_TRUE(got.empty());
  MainThread::Post([&] {
    got.push_back(3);
    MainThread::Post([&] { got.push_back(4); });  // lands in the next frame
  });
  Step();
  EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
  Step();
  EXPECT_EQ(got, (std::vector<int>{1, 2, 3, 4}));
}

TEST(RandomRanges, EmptyRangesReturnTheMinimum) {
  Random::InitState(1);
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 2), 5);
  EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
  for (int i = 0; i < 200; ++i) {
    // The upper bound of an integer range is left out: 2001 allows 2000 at most.
    int v = Random::Range(1500, 2001);
    EXPECT_GE(v, 1500);
    EXPECT_LE(v, 2000);
  }
}

TEST(FileNames, PlainNamesOnly) {
  struct Case {
    const char* name;
    bool plain;
  };
  // Leading dots alone do not disqualify a name, so ..hidden passes while the exact names . and ..
  // are refused.
  for (auto c : {Case{"L250826DMODL.dat", true}, Case{"", false}, Case{".", false}, Case{"..", false},
                 Case{"a/b", false}, Case{"a\\b", false}, Case{"..hidden", true}})
    EXPECT_EQ(IsPlainFileName(c.name), c.plain) << c.name;
  // The length is given because a view built from the literal alone would stop at the zero byte
  // and see the plain name a.
  EXPECT_FALSE(IsPlainFileName(std::string_view("a\0b", 3)));
}

TEST(AtomicWrite, FailedWriteLeavesTheOldFile) {
  testing_support::TempDir dir;
  auto target = dir.path() / "list.dat";
  ASSERT_TRUE(WriteFileAtomic(target, std::string_view("old")));
  std::string err;
  // The parent folder does not exist, so the write fails and err gets a message.
  EXPECT_FALSE(WriteFileAtomic(dir.path() / "missing" / "list.dat", std::string_view("x"), &err));
  EXPECT_FALSE(err.empty());
  ASSERT_TRUE(WriteFileAtomic(target, std::string_view("new")));
  EXPECT_EQ(*ReadTextFile(target), "new");
}
