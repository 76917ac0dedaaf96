// The reward-card queue: cards one at a time in the order asked for, each after the previous
// card's claim, and the queue free again after the last.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/flow/rewards/LevelUp.h"

namespace ui = engine::ui;

namespace {

// Builds a scene with a single card wired to the LevelUp component; every queued reward reuses
// that card, so the tests read its labels to learn which request is showing.
class RewardCards : public testing_support::EngineTest {
 protected:
  // Must match the object names given in Load, since the press finds the button by this path.
  static constexpr const char* kClaim = "Canvas/Cards/Card/ClaimButton";

  // With no icons the queue starts free for the test's own requests; with some, the component
  // queues demonstration cards by itself once the scene starts.
  void Load(int demoIcons = 0) {
    engine::SceneManager::ClearBuildList();
    engine::SceneManager::AddToBuild("UI", [this, demoIcons] {
      engine::GameObject* canvas = ui::MakeCanvas("Canvas");
      engine::GameObject* holder = ui::MakeRect("Cards", canvas, {.stretch = true});
      cards = holder->AddComponent<LevelUp>();
      engine::GameObject* card = ui::MakeImage("Card", holder, {.size = {600, 700}})->gameObject();
      cards->heading = ui::MakeLabel("Heading", card, {.pos = {0, 250}, .size = {500, 80}});
      cards->description = ui::MakeLabel("Description", card, {.pos = {0, 100}, .size = {500, 80}});
      cards->rewardIcon = ui::MakeImage("Icon", card, {.pos = {0, -50}});
      cards->claimRewardBtn = ui::MakeButton("ClaimButton", card, {.pos = {0, -250}, .size = {300, 100}});
      cards->claimRewardTxt = ui::CaptionOf(cards->claimRewardBtn.get());
      cards->card = card->transform();
      card->SetActive(false);
      for (int i = 0; i < demoIcons; ++i) cards->icons.push_back(std::make_shared<engine::Sprite>());
    });
    engine::SceneManager::LoadScene("UI");
    Step(2);
  }

  // Set by the scene builder, so it is null until Load has run; the scene's object owns the
  // component.
  LevelUp* cards = nullptr;
};

TEST_F(RewardCards, QueuedCardsShowInOrderEachAfterTheLastClaim) {
  Load();
  std::vector<std::string> claimed;
  // The requests come back to back: the first takes the card and the other two wait. Each callback
  // copies name, because it runs on a later claim, when this loop variable no longer exists.
  for (const char* name : {"first", "second", "third"})
    cards->RequestAchievementGuiToShow(name, std::string("text of ") + name, "Take", nullptr,
                                       [&claimed, name] { claimed.push_back(name); });
  EXPECT_FALSE(cards->isAchievementGuiIsFree);
  EXPECT_TRUE(cards->card->gameObject()->activeSelf());
  for (const char* name : {"first", "second", "third"}) {
    // From the second round on, nothing steps the engine between the previous claim and this
    // check, so the press itself must put up the next card.
    EXPECT_EQ(cards->heading->text, name);
    EXPECT_EQ(cards->description->text, std::string("text of ") + name);
    EXPECT_EQ(cards->claimRewardTxt->text, "Take");
    RunFor(3);  // past the card's grow, turn and settle
    EXPECT_NEAR(cards->card->localScale().x, 1.0f, 0.01f) << name;
    ASSERT_TRUE(engine::EventSystem::Press(kClaim)) << name;
  }
  EXPECT_EQ(claimed, (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_TRUE(cards->isAchievementGuiIsFree);
  EXPECT_FALSE(cards->card->gameObject()->activeSelf());

  // A card asked for once the queue is free shows at once.
  cards->RequestAchievementGuiToShow("fourth", "", "Claim", nullptr, {});
  EXPECT_EQ(cards->heading->text, "fourth");
}

TEST_F(RewardCards, DemonstrationCardsOnePerIcon) {
  Load(2);
  EXPECT_FALSE(cards->isAchievementGuiIsFree);
  // Two icons make two cards: one is already on show and has left the list, so one is still
  // waiting.
  EXPECT_EQ(cards->rewardDatas.size(), 1u);
  EXPECT_EQ(cards->description->text, "You Earned the reward");
  EXPECT_EQ(cards->claimRewardTxt->text, "Claim");
  // A result of 0 from rfind with start 0 means the heading begins with the greeting; whatever
  // follows it is left open.
  EXPECT_EQ(cards->heading->text.rfind(LevelUp::kDemoGreeting, 0), 0u) << cards->heading->text;
}

}  // namespace
