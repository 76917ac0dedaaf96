/*
 * Each test serves a version document from a local server, starts a scene holding an update
 * prompt, steps the engine until the prompt logs its own tag, and then checks the panel, its
 * labels and the addresses opened. One prompt reads comma-separated text and opens the store page,
 * the other reads JSON and opens the address found in it. The document must be served before the
 * scene starts, and the log must hold no earlier tagged line, or the wait ends too soon. Looped
 * cases restart the engine so that each gets a fresh check.
 */
#include <gtest/gtest.h>

#include <optional>

#include "PromptTestScene.h"
#include "engine/core/Application.h"
#include "engine/net/ContentServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/flow/prompts/AUSManager.h"
#include "game/flow/prompts/AUSPortrait.h"

using namespace engine;
using android::AddressOpener;
using testing_support::StepUntil;

namespace {

class UpdatePromptTest : public PromptSceneTest {
 protected:
  // Looked up on each call instead of kept, because tests restart the engine and load the menu
  // again.
  AUSManager* Manager() { return FindObjectOfType<AUSManager>(); }
  // Starts the menu and waits for the version check to have been answered.
  void StartAndCheck() {
    // The wait below accepts any tagged line, so one left by an earlier case would end it before
    // this check was answered.
    log_->Clear();
    StartMenu();
    EXPECT_TRUE(StepUntil(eng(), [this] { return log_->Contains("[AUSManager]"); }));
  }
  bool Shown() { return Manager()->AUS_BackgroundHolder->activeSelf(); }
};

TEST(VersionText, SplitsAtEveryCommaAndTrimsEachPart) {
  using V = std::vector<std::string>;
  EXPECT_EQ(AUSManager::SplitVersionText("1.2.3 , 45\n"), (V{"1.2.3", "45"}));
  EXPECT_EQ(AUSManager::SplitVersionText("1.2.3"), (V{"1.2.3"}));
  EXPECT_EQ(AUSManager::SplitVersionText(""), (V{""}));
  // Three commas give four parts: the blank ones trim to empty strings but keep their place, and
  // the trailing comma adds a last empty part.
  EXPECT_EQ(AUSManager::SplitVersionText(" ,\t, 7 ,"), (V{"", "", "7", ""}));
}

TEST_F(UpdatePromptTest, ShowsWhenTheDocumentNamesAnotherVersion) {
  const std::string installed = Application::version();
  struct Case {
    const char* name;
    std::string body;
    int status;
    bool shown;
    std::optional<std::string> sizeLine;  // absent: the size label is hidden
  };
  // Any difference from the installed version asks, not just a higher number. "999.0.0 , 45"
  // splits into "999.0.0" and "45", and the second part becomes "Download size: 45 MB". The 404
  // case carries a body that would show the panel, so only the status keeps it hidden.
  const std::vector<Case> cases = {
      {"same version, spaces around the comma", installed + " , 45", 200, false, {}},
      {"another version", "999.0.0 , 45", 200, true, "Download size: 45 MB"},
      {"an older version still asks", "0.0.1,12", 200, true, "Download size: 12 MB"},
      {"no size given", "999.0.0", 200, true, std::nullopt},
      {"empty version", " , 45", 200, false, {}},
      {"empty document", "", 200, false, {}},
      {"request fails", "999.0.0,45", 404, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServeVersion(c.body, c.status);
    StartAndCheck();
    AUSManager* m = Manager();
    ASSERT_EQ(Shown(), c.shown);
    if (c.shown) {
      EXPECT_EQ(m->AUS_AppName->text, Application::productName());
      EXPECT_EQ(m->AUS_AppLogo->texture, m->AUS_AppIcon);
      EXPECT_EQ(m->AUS_DownloadSize->gameObject()->activeSelf(), c.sizeLine.has_value());
      if (c.sizeLine) {
        EXPECT_EQ(m->AUS_DownloadSize->text, *c.sizeLine);
      }
    }
    // Colours come from the theme whether or not the panel shows.
    EXPECT_EQ(m->AUS_DownloadSize->color, m->AUS_Themes.AUS_DownloadSize);
    EXPECT_EQ(m->AUS_UpdateNow->GetComponent<Image>()->color, m->AUS_Themes.AUS_UpdateButtonColor);
    // The pointer m belongs to the scene just tested and must not be used past this point.
    RestartEngine();
  }
}

TEST_F(UpdatePromptTest, UpdateOpensTheStorePageBesideTheButtonsOwnHandlersAndCancelOnlyCloses) {
  ServeVersion("999.0.0,45");
  StartAndCheck();
  ASSERT_TRUE(Shown());
  int sceneHandler = 0;
  // Stands for a handler the scene itself put on the button: the press must run it once as well as
  // the manager's own.
  Manager()->AUS_UpdateNow->onClick.AddPersistentListener([&sceneHandler] { ++sceneHandler; });
  Manager()->AUS_UpdateNow->onClick.Invoke();
  EXPECT_FALSE(Shown());
  EXPECT_EQ(sceneHandler, 1);
  EXPECT_EQ(AddressOpener::Opened(), std::vector<std::string>{StorePage()});

  // The served document stays in place, so the prompt shows again. The address opened above must
  // be gone after the restart for the final empty check to hold.
  RestartEngine();
  StartAndCheck();
  ASSERT_TRUE(Shown());
  Manager()->AUS_CancleNow->onClick.Invoke();
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(AddressOpener::Opened().empty());
}

TEST_F(UpdatePromptTest, TheShippedVersionDocumentMatchesThisBuild) {
  ContentServer content(testing_support::SourceAssetsDir() / "server");
  ASSERT_TRUE(content.Start());
  StartMenu(content.baseUrl());
  ASSERT_TRUE(StepUntil(eng(), [this] { return log_->Contains("[AUSManager]"); }));
  // A failed request would also leave the panel hidden, so this log line is what proves that the
  // versions matched.
  EXPECT_TRUE(log_->Contains("[AUSManager] up to date (version " + Application::version() + ")"))
      << "assets/server names another version than this build's, so every player would be asked to update";
  EXPECT_FALSE(Shown());
}

// The portrait variant in a scene of its own: its panel and two buttons.
class PortraitPromptTest : public PromptSceneTest {
 protected:
  AUSPortrait* StartPortrait() {
    ServerSettings::Current().baseUrl = server_.Url("");
    std::string url = server_.Url(PromptSettings::kVersionPath);
    // The url is captured by value because the build list keeps this builder after the local
    // variable is gone.
    SceneManager::AddToBuild("Portrait", [url] {
      GameObject* canvas = ui::MakeCanvas("Canvas");
      auto* p = ui::MakeRect("Prompt", canvas)->AddComponent<AUSPortrait>();
      GameObject* panel = ui::MakeRect("Panel", p->gameObject());
      // Starts hidden, so an active panel later can only mean that the prompt showed it.
      panel->SetActive(false);
      p->AUS_BackgroundHolder = panel;
      p->AUS_AppName = ui::MakeLabel("AppName", panel);
      p->AUS_Description = ui::MakeLabel("Description", panel);
      p->AUS_UpdateNow = ui::MakeButton("UpdateNow", panel, {});
      p->AUS_CancleNow = ui::MakeButton("CancleNow", panel, {});
      p->Serverurl = url;
    });
    SceneManager::LoadScene("Portrait");
    Step(2);
    EXPECT_TRUE(StepUntil(eng(), [this] { return log_->Contains("[AUSPortrait]"); }));
    return FindObjectOfType<AUSPortrait>();
  }
};

TEST_F(PortraitPromptTest, ReadsTheJsonDocumentAndOpensItsOwnAddress) {
  ServeVersion(R"({"downloadSize":"45","version":"999.0.0","appUrl":"https://shop.example/app"})");
  AUSPortrait* p = StartPortrait();
  ASSERT_TRUE(p->AUS_BackgroundHolder->activeSelf());
  const std::string product = Application::productName();
  EXPECT_EQ(p->AUS_AppName->text, "Updated " + product + "?");
  EXPECT_EQ(p->AUS_Description->text,
            product + " recommends that you update to the latest version you can keep playing the game while "
                      "downloading the update");
  p->AUS_UpdateNow->onClick.Invoke();
  EXPECT_FALSE(p->AUS_BackgroundHolder->activeSelf());
  EXPECT_EQ(AddressOpener::Opened(), std::vector<std::string>{"https://shop.example/app"});
}

TEST_F(PortraitPromptTest, ShowsNothingForTheSameVersionOrABadDocumentAndNeverOpensOtherSchemes) {
  struct Case {
    const char* name;
    std::string body;
    bool shown;
  };
  // In the first case the raw string stops just after the value's opening quote and the next one
  // begins with its closing quote, so the running version lands inside the JSON string.
  const std::vector<Case> cases = {
      {"same version", R"({"version":")" + Application::version() + R"(","appUrl":"https://shop.example/app"})", false},
      {"no version", R"({"appUrl":"https://shop.example/app"})", false},
      {"not JSON", "999.0.0,45", false},
      {"wrong type", R"({"version":3})", false},
      {"file address", R"({"version":"999.0.0","appUrl":"file:///etc/passwd"})", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServeVersion(c.body);
    log_->Clear();
    AUSPortrait* p = StartPortrait();
    ASSERT_EQ(p->AUS_BackgroundHolder->activeSelf(), c.shown);
    if (c.shown) {
      p->AUS_UpdateNow->onClick.Invoke();
      EXPECT_FALSE(p->AUS_BackgroundHolder->activeSelf());
      // Shows that the press did reach the opener, so the empty list below means a refusal and not
      // a button that did nothing.
      EXPECT_TRUE(log_->Contains("[AddressOpener] refused to open"));
    }
    EXPECT_TRUE(AddressOpener::Opened().empty());
    RestartEngine();
  }
}

}  // namespace
