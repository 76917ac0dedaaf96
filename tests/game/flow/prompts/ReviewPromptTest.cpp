/*
 * Follows the review prompt from the first time it asks to the rating that ends or postpones it. A
 * high star leads to the store page, while a low one opens a text form whose content is posted to
 * the server. The outcome lives in PlayerPrefs as ReviewSession, MinimumSession and Reviewed, and
 * restarts on the same data folder show its effect. A fresh install stays silent on its first
 * start, so tests that need the prompt start the menu twice.
 */
#include <gtest/gtest.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <climits>
#include <fstream>

#include "PromptTestScene.h"
#include "engine/core/Application.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/net/ContentServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/flow/prompts/IARManager.h"

using namespace engine;
using android::AddressOpener;
using testing_support::StepUntil;

namespace {

constexpr const char* kThanks = "Thank You for Your Feedback!";
constexpr const char* kOops = "Oops! Something Went Wrong";

// Manager looks the object up on each call, because a restart rebuilds the scene and leaves
// earlier pointers dangling.
class ReviewPromptTest : public PromptSceneTest {
 protected:
  IARManager* Manager() { return FindObjectOfType<IARManager>(); }
  bool Shown() { return Manager()->IARObject->activeSelf(); }
  // A low rating with this text, sent; waits for the answer to be shown.
  void RateLowAndSend(const std::string& text, int star = 1) {
    IARManager* m = Manager();
    // Stars count from zero, so the default of 1 is the second star.
    m->SelectStar(star);
    m->userReview->SetText(text);
    m->onReviewButtonClick();
    // The answer comes over a real connection, so the engine is stepped until it arrives. The
    // status object appears after success and failure alike, and callers tell them apart by the
    // heading.
    ASSERT_TRUE(StepUntil(eng(), [m] { return m->status->gameObject()->activeSelf(); }));
  }
};

TEST_F(ReviewPromptTest, FreshInstallAsksOnTheSecondStartAndKeepsAskingWithoutCounting) {
  StartMenu();
  EXPECT_FALSE(Shown());
  // The default of -1 sets a missing key apart from a stored zero.
  EXPECT_EQ(PlayerPrefs::GetInt("ReviewSession", -1), 1);
  for (int start = 2; start <= 3; ++start) {
    SCOPED_TRACE(start);
    RestartMenu();
    EXPECT_TRUE(Shown());
    // The count stays at 1 on the second and third start: once the prompt is due and goes
    // unanswered, starts no longer add to it.
    EXPECT_EQ(PlayerPrefs::GetInt("ReviewSession", -1), 1);
  }
  RunFor(0.5);
  EXPECT_NEAR(Manager()->IARObject->transform()->position().y, IARManager::kShownY, 0.01f);
}

TEST_F(ReviewPromptTest, HighRatingOpensTheStorePageAndEndsThePromptForGood) {
  StartMenu();
  RestartMenu();
  ASSERT_TRUE(Shown());
  IARManager* m = Manager();
  RunFor(0.5);  // slid in
  EXPECT_FALSE(EventSystem::Press("Canvas/ReviewPrompt/Panel/Send")) << "no star chosen yet";
  ASSERT_TRUE(EventSystem::Press("Canvas/ReviewPrompt/Panel/Stars/Star3"));
  EXPECT_TRUE(m->reviewOnStore->interactable);
  // Choosing index 3 colours stars 0 to 3 as clicked and leaves only star 4 unclicked.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(m->stars[i]->color, i <= 3 ? m->clickedStar : m->unClickedStar) << "star " << i;
  ASSERT_TRUE(EventSystem::Press("Canvas/ReviewPrompt/Panel/Send"));
  EXPECT_FALSE(Shown());
  EXPECT_EQ(AddressOpener::Opened(), std::vector<std::string>{StorePage()});
  EXPECT_TRUE(Posts().empty());
  // Stored at once, not only at a clean exit.
  std::ifstream prefs(dataDir() / "prefs.json");
  // The file is read while the engine is still running, so the value cannot come from a save at
  // shutdown.
  EXPECT_EQ(nlohmann::json::parse(prefs).value("Reviewed", 0), 1);
  for (int start = 0; start < 3; ++start) {
    RestartMenu();
    EXPECT_FALSE(Shown());
  }
}

TEST_F(ReviewPromptTest, LowRatingWithoutTextClosesSendsNothingAndReturnsOnTheFourthStart) {
  StartMenu();
  RestartMenu();
  IARManager* m = Manager();
  m->SelectStar(0);
  m->onReviewButtonClick();
  EXPECT_FALSE(Shown());
  EXPECT_EQ(PlayerPrefs::GetInt("ReviewSession", -1), 0);
  // With the count back at 0 and the minimum at 3, three starts pass silently and the fourth asks
  // again, as the expected list below spells out.
  EXPECT_EQ(PlayerPrefs::GetInt("MinimumSession", -1), 3);
  RunFor(2);
  // The condition is never true, so this only steps on for up to 0.3 seconds, giving a wrongly
  // sent post time to reach the server.
  StepUntil(eng(), [] { return false; }, 0.3);
  EXPECT_TRUE(Posts().empty());
  EXPECT_TRUE(AddressOpener::Opened().empty());
  const std::vector<bool> expected = {false, false, false, true};
  for (std::size_t start = 0; start < expected.size(); ++start) {
    RestartMenu();
    EXPECT_EQ(Shown(), expected[start]) << "start " << start + 1 << " after the rating";
  }
}

TEST_F(ReviewPromptTest, LowRatingWithTextIsPostedToTheContentServerInFieldOrder) {
  testing_support::TempDir content;
  // The review is posted to a path under this folder, so the folder is in place before the server
  // starts.
  std::filesystem::create_directories(content.path() / "KVR");
  ContentServer contentServer(content.path());
  ASSERT_TRUE(contentServer.Start());
  StartMenu(contentServer.baseUrl());
  // RestartMenu would point the game back at the fixture's own server, so the engine is restarted
  // and the menu started by hand with the content server's address.
  RestartEngine();
  StartMenu(contentServer.baseUrl());
  ASSERT_TRUE(Shown());
  // The ampersand and the equals sign would split or garble the form fields if they were sent
  // without encoding.
  RateLowAndSend("Brakes feel late & the horn = quiet");
  IARManager* m = Manager();
  EXPECT_EQ(m->heading->text, kThanks);
  EXPECT_EQ(m->description->text,
            "We truly appreciate you taking the time to share your thoughts. Your input helps us improve and deliver a "
            "better experience.");
  EXPECT_TRUE(m->progressBar->activeSelf());
  for (auto& hidden : m->MainScreen) EXPECT_FALSE(hidden->activeSelf()) << hidden->name;

  std::ifstream log(content.path() / ContentServer::kPostLogName);
  std::string line, extra;
  ASSERT_TRUE(std::getline(log, line));
  // A second line would mean that the review was posted twice.
  EXPECT_FALSE(std::getline(log, extra));
  auto post = nlohmann::ordered_json::parse(line);
  EXPECT_EQ(post["path"], "/KVR/TnvVornexReview.php");
  // The ordered type keeps the fields as inserted, and comparing the dumped text makes their order
  // count. The star at index 1 is sent as the text 2, one higher than its index.
  nlohmann::ordered_json fields = {{"APIKEY", PromptSettings::kDefaultReviewApiKey},
                                   {"UserReview", "Brakes feel late & the horn = quiet"},
                                   {"StarRating", "2"},
                                   {"AppVersion", Application::version()}};
  EXPECT_EQ(post["fields"].dump(), fields.dump());
  EXPECT_EQ(std::string(PromptSettings::kDefaultReviewApiKey).size(), 36u);
}

TEST_F(ReviewPromptTest, FailedPostSaysSoAndKeepsTheLowRatingCounters) {
  struct Case {
    const char* name;
    bool serverDown;
    int status;
  };
  for (const Case& c : {Case{"server error", false, 500}, Case{"nothing listening", true, 200}}) {
    SCOPED_TRACE(c.name);
    // Each case begins like a fresh install, otherwise the counters left by the first would keep
    // the prompt hidden in the second.
    PlayerPrefs::DeleteAll();
    AnswerPosts(c.status);
    // An empty address stands for the fixture's server, which answers 500 in the first case. The
    // second uses a port with no listener, so its status of 200 is never sent.
    std::string base = c.serverDown ? "http://127.0.0.1:" + std::to_string(testing_support::UnusedLoopbackPort()) : "";
    StartMenu(base);
    RestartEngine();
    StartMenu(base);
    ASSERT_TRUE(Shown());
    RateLowAndSend("Crashes at the second station");
    EXPECT_EQ(Manager()->heading->text, kOops);
    EXPECT_EQ(Manager()->description->text,
              "We couldn\u2019t submit your review due to a connection issue. Please check your internet "
              "connection and try again.");
    // The counters match those of a low rating without text, so a failed post does not bring the
    // prompt back any sooner.
    EXPECT_EQ(PlayerPrefs::GetInt("ReviewSession", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("MinimumSession", -1), 3);
    RestartEngine();
  }
}

TEST_F(ReviewPromptTest, TheFormFollowsTheLastStarChosenEvenMidAnimation) {
  StartMenu();
  RestartMenu();
  IARManager* m = Manager();
  GameObject* form = m->userReview->gameObject();
  m->SelectStar(1);
  RunFor(0.5);
  EXPECT_TRUE(form->activeSelf());
  EXPECT_NEAR(form->transform()->localScale().x, 1, 1e-4);
  // A low star halves the row of stars and moves it to a height of 86 to make room for the form. A
  // high one brings it back to full size and a height of 1.
  EXPECT_NEAR(m->starsRect->localScale().x, 0.5, 1e-4);
  EXPECT_NEAR(m->starsRect->localPosition().y, 86, 1e-3);

  m->SelectStar(4);
  RunFor(0.5);
  EXPECT_FALSE(form->activeSelf());
  EXPECT_NEAR(m->starsRect->localScale().x, 1, 1e-4);
  EXPECT_NEAR(m->starsRect->localPosition().y, 1, 1e-3);

  // A low choice changed to a high one before its steps finish must not bring the form back.
  m->SelectStar(0);
  // Two frames let the steps of the low choice begin without finishing. The full second afterwards
  // is twice the time that was enough for them above, so any leftover step would have shown.
  Step(2);
  m->SelectStar(2);
  RunFor(1);
  EXPECT_FALSE(form->activeSelf());
  EXPECT_NEAR(m->starsRect->localScale().x, 1, 1e-4);
}

TEST_F(ReviewPromptTest, ACountAtTheTopOfTheRangeAfterAReviewStaysThere) {
  // One more start counted on top of INT_MAX would overflow. Reviewed is set as well, so the
  // prompt stays hidden despite the high count.
  PlayerPrefs::SetInt("ReviewSession", INT_MAX);
  PlayerPrefs::SetInt("Reviewed", 1);
  StartMenu();
  EXPECT_FALSE(Shown());
  EXPECT_EQ(PlayerPrefs::GetInt("ReviewSession"), INT_MAX);
}

}  // namespace
