/*
 * Drives the in-app message panel in a small canvas scene and checks what the player would see and
 * what the server would record. Campaigns come in either by raising
 * InAppMessaging::OnCampaignFetched, to which the manager listens while its object is active, or
 * by calling SetupCampaign directly when just the button matters. Results are read from the scene
 * objects, the log, the last opened address and the impressions that a loopback server collects.
 * The panel's slide and the impression request need frames to run, so those checks come after
 * RunFor or StepUntil, while texts and colours are checked at once.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "LoopbackServer.h"
#include "TestEngine.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Texture2D.h"
#include "engine/net/ServerSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/services/engagement/InAppMessageUiManager.h"
#include "game/services/engagement/InAppMessaging.h"
#include "sdk/android/AddressOpener.h"

using namespace engine;
using testing_support::StepUntil;

namespace {

const Color kDefaultButton{0.1f, 0.2f, 0.3f, 1};
const Color kDefaultLabel{0.9f, 0.8f, 0.7f, 1};

// The tolerance of 0.01 allows for colours rounded to 8 bits: one step is 1/255, about 0.004, so a
// channel may be off by two steps.
void ExpectColor(Color actual, Color expected) {
  EXPECT_NEAR(actual.r, expected.r, 0.01f);
  EXPECT_NEAR(actual.g, expected.g, 0.01f);
  EXPECT_NEAR(actual.b, expected.b, 0.01f);
  EXPECT_NEAR(actual.a, expected.a, 0.01f);
}

// The button label and button colour are left unset, so a campaign made here exercises the
// fallbacks unless the test fills them in. Version 3 is the number the first test looks for in the
// log.
Campaign MakeCampaign(int id, const std::string& action) {
  Campaign c;
  c.Id = id;
  c.CampaignName = "Offer";
  c.Action = action;
  c.ExternalUrl = "https://shop.example/offer";
  c.Version = 3;
  return c;
}

class InAppMessageUiManagerTest : public testing_support::EngineTest {
 protected:
  InAppMessageUiManagerTest() {
    // The HTTP library runs handlers on its own threads while the test polls the list, so both
    // sides take mu_. Only the id is kept, as text, in order of arrival.
    server_.server().Get("/InAppMessagingImpressions.php", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mu_);
      impressions_.push_back(req.get_param_value("id"));
      res.set_content("ok", "text/plain");
    });
    server_.Start();
    ServerSettings::Current().baseUrl = server_.Url("");
    // The last opened address is static and would otherwise carry over from an earlier test.
    android::AddressOpener::Clear();

    GameObject* canvas = ui::MakeCanvas("Canvas");
    root_ = ui::MakeRect("InAppMessaging", canvas, {.stretch = true});
    GameObject* panel = ui::MakeRect("Panel", root_, {.stretch = true});
    GameObject* content = ui::MakeRect("Content", panel, {.stretch = true});
    RawImage* banner = ui::MakeRawImage("Banner", content, {.size = {400, 200}});
    Button* button = ui::MakeButton("PrimaryButton", content, {.size = {200, 80}}, {.caption = "SCENE LABEL"});
    // The manager sits on the root and the panel is a child, so hiding the panel leaves the
    // manager active and still listening for campaigns.
    manager_ = root_->AddComponent<InAppMessageUiManager>();
    manager_->bannner = banner;
    manager_->primaryButtonColor = button->gameObject()->GetComponent<Image>();
    manager_->PrimaryButtonText = ui::CaptionOf(button);
    manager_->primaryButton = button;
    manager_->inAppMessagingObject = panel;
    manager_->inAppMessagingChild = content->transform();
    manager_->defaultPrimaryButtonColor = kDefaultButton;
    manager_->defaultPrimaryButtonTextColor = kDefaultLabel;
    // The panel starts hidden so that a test can tell it was the campaign that turned it on.
    panel->SetActive(false);
  }

  // Returns a copy made under the lock, so callers can inspect it while further requests arrive.
  std::vector<std::string> impressions() {
    std::lock_guard<std::mutex> lock(mu_);
    return impressions_;
  }

  std::mutex mu_;
  std::vector<std::string> impressions_;
  GameObject* root_ = nullptr;
  InAppMessageUiManager* manager_ = nullptr;
  // Last, so it stops before the state its handlers touch goes.
  testing_support::LoopbackServer server_;
};

TEST(InAppMessageUiManagerColor, CampaignColoursFallBackWhenEmptyOrUnreadable) {
  const Color fallback{0.5f, 0.5f, 0.5f, 1};
  struct Case {
    const char* text;
    Color expected;
  };
  // Six digits give an opaque colour, eight add alpha (80 hex is 128, so 128/255 or about 0.5),
  // three are doubled digit by digit, and a colour name works too. Five digits match no form, so
  // "#12345" ends at the fallback just as plain words do.
  const std::vector<Case> cases = {
      {"", fallback},
      {"#FF0000", {1, 0, 0, 1}},
      {"#00ff0080", {0, 1, 0, 128.0f / 255}},
      {"#fff", {1, 1, 1, 1}},
      {"blue", {0, 0, 1, 1}},
      {"not a colour", fallback},
      {"#12345", fallback},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ExpectColor(InAppMessageUiManager::CampaignColor(c.text, fallback), c.expected);
  }
}

TEST_F(InAppMessageUiManagerTest, ACampaignDressesTheButtonAndSlidesThePanelIn) {
  auto picture = std::make_shared<Texture2D>(6, 2);
  Campaign c = MakeCampaign(41, "IAP");
  c.PrimaryButtonText = "BUY NOW";
  c.PrimaryButtonColor = "#00FF00";
  InAppMessaging::OnCampaignFetched.Invoke(picture, c);

  // Subscribers run inside Invoke, so these checks need no frame in between. The picture is
  // compared by pointer: the banner must show the very texture that was raised.
  EXPECT_EQ(manager_->bannner->texture, picture);
  ASSERT_TRUE(manager_->GetCampaign);
  EXPECT_EQ(manager_->GetCampaign->Id, 41);
  EXPECT_EQ(manager_->PrimaryButtonText->text, "BUY NOW");
  ExpectColor(manager_->primaryButtonColor->color, {0, 1, 0, 1});
  ExpectColor(manager_->PrimaryButtonText->color, kDefaultLabel);
  EXPECT_TRUE(manager_->inAppMessagingObject->activeSelf());
  // No frame has run yet, so this is the start of the slide: one full screen height below the
  // resting place at y = 0.
  EXPECT_FLOAT_EQ(manager_->inAppMessagingChild->localPosition().y, -static_cast<float>(Screen::height()));
  EXPECT_TRUE(log_->Contains("Campaign Data :::::::::::::::: Offer and version ::::::::::::::: 3"));

  RunFor(1.0);
  EXPECT_NEAR(manager_->inAppMessagingChild->localPosition().y, 0, 0.01f);
  // The impression travels over HTTP and can arrive after the slide has ended, so it is polled for
  // and not read straight away.
  ASSERT_TRUE(StepUntil(eng(), [this] { return !impressions().empty(); }));
  EXPECT_EQ(impressions(), std::vector<std::string>{"41"});

  // A campaign without a label or colours keeps the scene's label and takes the defaults.
  InAppMessaging::OnCampaignFetched.Invoke(picture, MakeCampaign(42, "IAP"));
  // The text is the one campaign 41 wrote. An empty label leaves the text component untouched,
  // whereas an empty colour is actively replaced by the default.
  EXPECT_EQ(manager_->PrimaryButtonText->text, "BUY NOW");
  ExpectColor(manager_->primaryButtonColor->color, kDefaultButton);
  ASSERT_TRUE(StepUntil(eng(), [this] { return impressions().size() == 2; }));
  EXPECT_EQ(impressions()[1], "42");

  // Closing slides the content back down before the panel is hidden, so a second of frames has to
  // pass before either result can be checked.
  manager_->closeCampaign();
  RunFor(1.0);
  EXPECT_FALSE(manager_->inAppMessagingObject->activeSelf());
  EXPECT_NEAR(manager_->inAppMessagingChild->localPosition().y, -static_cast<float>(Screen::height()), 0.01f);
}

TEST_F(InAppMessageUiManagerTest, EachActionAddsItsClickHandler) {
  struct Case {
    const char* action;
    const char* pressLog;  // what a press writes, or null
    bool opensUrl;
  };
  const std::vector<Case> cases = {
      {"IAP", " IAP IS USING ", false},
      {"REWARD", " REWARD IS USING ", false},
      {"EXTERNAL URL", nullptr, true},
      {"SOMETHING", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    // Each setup adds a listener and removes none, so without this reset the second case would
    // count two instead of one.
    manager_->primaryButton->onClick.RemoveAllListeners();
    android::AddressOpener::Clear();
    log_->Clear();
    manager_->SetupCampaign(nullptr, MakeCampaign(1, c.action));
    // An action counts as defined when a press has some effect. "IAP" logs and "EXTERNAL URL"
    // opens an address, so each gets one listener; "SOMETHING" does neither, so it gets none and
    // the setup logs that instead.
    const bool defined = c.pressLog || c.opensUrl;
    EXPECT_EQ(manager_->primaryButton->onClick.listenerCount(), defined ? 1 : 0);
    EXPECT_EQ(log_->Contains("Action not defined"), !defined);
    manager_->primaryButton->onClick.Invoke();
    if (c.pressLog) {
      EXPECT_TRUE(log_->Contains(c.pressLog));
    }
    EXPECT_EQ(android::AddressOpener::LastOpened(), c.opensUrl ? "https://shop.example/offer" : "");
  }

  // Handlers accumulate: a second campaign's action runs beside the first one's.
  manager_->primaryButton->onClick.RemoveAllListeners();
  manager_->SetupCampaign(nullptr, MakeCampaign(1, "IAP"));
  manager_->SetupCampaign(nullptr, MakeCampaign(2, "REWARD"));
  // Cleared after both setups, so the two lines found below can only come from the single press.
  log_->Clear();
  manager_->primaryButton->onClick.Invoke();
  EXPECT_TRUE(log_->Contains(" IAP IS USING "));
  EXPECT_TRUE(log_->Contains(" REWARD IS USING "));
}

TEST_F(InAppMessageUiManagerTest, ADisabledPanelIgnoresCampaigns) {
  // Deactivating the root takes the manager's own object out of play, not just the panel, and that
  // is what stops it from hearing the event. Once active again it must pick up the next campaign,
  // here number 6.
  root_->SetActive(false);
  InAppMessaging::OnCampaignFetched.Invoke(nullptr, MakeCampaign(5, "IAP"));
  EXPECT_FALSE(manager_->GetCampaign);
  root_->SetActive(true);
  InAppMessaging::OnCampaignFetched.Invoke(nullptr, MakeCampaign(6, "IAP"));
  ASSERT_TRUE(manager_->GetCampaign);
  EXPECT_EQ(manager_->GetCampaign->Id, 6);
}

}  // namespace
