/*
 * Checks on which menu starts the community prompt appears and what its two buttons do.
 * RestartMenu restarts the engine on the same data folder, so the PlayerPrefs counters carry over
 * from start to start. The decision to show is made as the menu starts, which is why counters are
 * seeded before StartMenu.
 */
#include <gtest/gtest.h>

#include <climits>

#include "PromptTestScene.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/ui/EventSystem.h"
#include "game/flow/prompts/PopupManager.h"

using namespace engine;
using android::AddressOpener;

namespace {

class CommunityPromptTest : public PromptSceneTest {
 protected:
  PopupManager* Manager() { return FindObjectOfType<PopupManager>(); }
  bool Shown() { return Manager()->popup->activeSelf(); }
};

TEST_F(CommunityPromptTest, ShowsOnTheFirstStartThenEveryFifth) {
  std::vector<int> shownOn;
  for (int start = 1; start <= 12; ++start) {
    if (start == 1) StartMenu();
    else RestartMenu();
    if (Shown()) shownOn.push_back(start);
  }
  // Starts 1, 6 and 11 make three showings, and start 12 is the first since the last one, hence
  // the 3 and 1 below.
  EXPECT_EQ(shownOn, (std::vector<int>{1, 6, 11}));
  EXPECT_EQ(PlayerPrefs::GetInt("popupShowCount"), 3);
  EXPECT_EQ(PlayerPrefs::GetInt("sessionsSinceLastShow"), 1);
}

TEST_F(CommunityPromptTest, JoinOpensTheCommunityLinkAndLaterOnlyCloses) {
  StartMenu();
  ASSERT_TRUE(Shown());
  ASSERT_TRUE(EventSystem::Press("Canvas/CommunityPrompt/Panel/JoinCommunity"));
  EXPECT_FALSE(Shown());
  EXPECT_EQ(AddressOpener::Opened(), std::vector<std::string>{ServerSettings::Current().baseUrl + "/community"});

  // Without the stored counters the next start counts as a first one and shows the prompt again.
  PlayerPrefs::DeleteAll();
  RestartEngine();
  PromptSettings::Current().communityUrl = "https://chat.example/invite/drivers";
  StartMenu();
  ASSERT_TRUE(Shown());
  ASSERT_TRUE(EventSystem::Press("Canvas/CommunityPrompt/Panel/JoinLater"));
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(AddressOpener::Opened().empty());
  Manager()->popup->SetActive(true);
  Manager()->JoinCommunity();
  EXPECT_EQ(AddressOpener::LastOpened(), "https://chat.example/invite/drivers");
}

TEST_F(CommunityPromptTest, IncrementSessionCountsWithoutChangingTheDecision) {
  StartMenu();
  Manager()->IncrementSession();
  Manager()->IncrementSession();
  // The first start leaves 1 and the two calls make it 3; the restart below adds nothing.
  EXPECT_EQ(PlayerPrefs::GetInt("sessionNumber"), 3);
  RestartMenu();
  EXPECT_FALSE(Shown());
  EXPECT_EQ(Manager()->sessionNumber, 3);
}

TEST_F(CommunityPromptTest, CountersAtTheTopOfTheRangeDoNotOverflow) {
  PlayerPrefs::SetInt("popupShowCount", INT_MAX);
  // This start is the fifth since the last showing, so the prompt appears and would push the full
  // show counter past INT_MAX.
  PlayerPrefs::SetInt("sessionsSinceLastShow", 4);
  PlayerPrefs::SetInt("sessionNumber", INT_MAX);
  StartMenu();
  EXPECT_TRUE(Shown());
  Manager()->IncrementSession();
  EXPECT_EQ(PlayerPrefs::GetInt("popupShowCount"), INT_MAX);
  EXPECT_EQ(PlayerPrefs::GetInt("sessionNumber"), INT_MAX);
}

}  // namespace
