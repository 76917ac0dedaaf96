#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuFixture.h"
#include "engine/core/Debug.h"

using namespace menu_test;
using engine::LogLevel;

namespace {

class ScreenStack : public MenuTest {
 protected:
  void SetUp() override { Load(); }
};

// Open 2, then 3, then back twice: each step shows exactly one screen, its title ("null" for
// the screen without one), the shared background everywhere but home and the 3D model only
// at home; the back button hides only on reaching home, and a third back press only warns.
TEST_F(ScreenStack, OpeningAndGoingBackWalksTheHistoryInReverse) {
  struct Row {
    const char* action;
    int screen;
    bool backShown;
    const char* title;
    const char* sound;
  };
  const Row rows[] = {
      {"open 2", 2, true, "Screen 2", "click"},
      {"open 3", 3, true, "null", "click"},
      {"back", 2, true, "Screen 2", "back"},
      {"back", 0, false, "Screen 0", "back"},
  };
  ASSERT_EQ(ActiveScreen(), 0);
  EXPECT_FALSE(BackShown());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.action);
    const std::string action = r.action;
    if (action == "back") stack->OnBackButtonPress();
    else stack->OpenScreen(action.back() - '0');
    EXPECT_EQ(ActiveScreen(), r.screen);
    EXPECT_EQ(stack->currentScreenIndex, r.screen);
    EXPECT_EQ(BackShown(), r.backShown);
    EXPECT_EQ(Title(), r.title);
    EXPECT_EQ(LastClick(), r.sound);
    EXPECT_EQ(model->activeSelf(), r.screen == 0);
    EXPECT_EQ(background->activeSelf(), r.screen != 0);
  }
  audio->sfx->clip.reset();
  stack->OnBackButtonPress();
  EXPECT_TRUE(log_->Contains(LogLevel::Warning, "No previous screen in history."));
  EXPECT_EQ(ActiveScreen(), 0);
  EXPECT_EQ(LastClick(), "") << "nothing to go back to plays no sound";
}

// Showing the screen already shown pushes nothing, but it is a real show: the click, its leave
// and show events, the screen active again. One back press then goes straight home.
TEST_F(ScreenStack, ReopeningTheCurrentScreenPushesNothingButShowsItAgain) {
  stack->OpenScreen(2);
  events.clear();
  audio->sfx->clip.reset();
  stack->OpenScreen(2);
  EXPECT_EQ(stack->screenHistory, std::vector<int>{0});
  EXPECT_EQ(LastClick(), "click");
  EXPECT_EQ(events, (std::vector<std::string>{"leave 2", "show 2"}));
  EXPECT_EQ(ActiveScreen(), 2);
  stack->OnBackButtonPress();
  EXPECT_EQ(ActiveScreen(), 0);
}

// The back button's listener is replaced at every show, not added again: one press after
// several screens goes back exactly one screen.
TEST_F(ScreenStack, OnePressOfTheBackButtonGoesBackOneScreen) {
  for (int i : {1, 2, 3}) stack->OpenScreen(i);
  ASSERT_TRUE(engine::EventSystem::Press("Canvas/BackButton"));
  EXPECT_EQ(ActiveScreen(), 2);
  EXPECT_EQ(stack->screenHistory, (std::vector<int>{0, 1}));
}

// While the tutorial blocks navigation, a screen it does not allow stays shut without a sound
// and the back button does nothing; an allowed screen announces itself to the tutorial and
// opens. Freed again, the back button works.
TEST_F(ScreenStack, BlockedNavigationLetsOnlyTheTutorialsScreensThrough) {
  int announced = 0;
  auto subscription = BackButton::OnboardingButtonClick.Subscribe([&] { ++announced; });
  stack->intractable = false;
  audio->sfx->clip.reset();
  events.clear();
  stack->OpenScreen(1);
  EXPECT_EQ(ActiveScreen(), 0);
  EXPECT_EQ(LastClick(), "");
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(stack->screenHistory.empty());
  EXPECT_EQ(announced, 0);

  stack->OpenScreen(HomeScreenHelper::kStartScreen);
  EXPECT_EQ(ActiveScreen(), HomeScreenHelper::kStartScreen);
  EXPECT_EQ(announced, 1);
  stack->OnBackButtonPress();
  EXPECT_EQ(ActiveScreen(), HomeScreenHelper::kStartScreen) << "no way back while blocked";

  stack->intractable = true;
  stack->OnBackButtonPress();
  EXPECT_EQ(ActiveScreen(), 0);
}

// A screen the scene data allows later (a tutorial step's event) opens while blocked.
TEST_F(ScreenStack, ScreensCanBeAllowedAndForbiddenDuringTheTutorial) {
  stack->intractable = false;
  stack->OpenSpecificScreen(2);
  stack->OpenScreen(2);
  EXPECT_EQ(ActiveScreen(), 2);
  stack->CloseSpecificScreen(1);
  stack->OpenScreen(1);
  EXPECT_EQ(ActiveScreen(), 2);
}

TEST_F(ScreenStack, AnIndexOutsideTheScreensIsLoggedAndIgnored) {
  audio->sfx->clip.reset();
  for (int bad : {-1, kScreens}) {
    stack->OpenScreen(bad);
    stack->ShowScreen(bad);
  }
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "Invalid screen index requested."));
  EXPECT_EQ(ActiveScreen(), 0);
  EXPECT_TRUE(stack->screenHistory.empty());
  EXPECT_EQ(LastClick(), "");
}

// A second screen manager in the scene removes itself; the first stays the scene's.
TEST_F(ScreenStack, ASecondManagerDestroysItself) {
  engine::GameObject* extra = engine::GameObject::Create("Extra");
  extra->AddComponent<BackButton>();
  Step();
  EXPECT_EQ(BackButton::instance.get(), stack);
  EXPECT_EQ(engine::GameObject::Find("Extra"), nullptr);
}

}  // namespace
