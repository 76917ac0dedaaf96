#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/EventSystem.h"
#include "game/core/ui/Popup.h"
#include "game/flow/store/GameStoreDilouge.h"
#include "game/flow/store/RouteSelectionDilougeBox.h"
#include "game/scenes/store/StoreTemplates.h"

using namespace engine;

namespace {

class StoreDialogsTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    game::RegisterStoreTemplates();
    SceneManager::AddToBuild("Store", [] {});
    SceneManager::LoadScene("Store");
    Step();
  }

  static bool Shown(const char* path) { return GameObject::Find(path) != nullptr; }
};

// The confirmation dialog runs its action on the primary button and stays open for a retry;
// its close button fades it out and hides it.
TEST_F(StoreDialogsTest, ConfirmationDialogRunsItsActionAndClosesByItsButton) {
  GameStoreDilouge* dialog = Popup<GameStoreDilouge>::Setup();
  ASSERT_TRUE(dialog);
  int pressed = 0;
  dialog->Show("Watch Ad to Download Horn A", "text", [&] { ++pressed; }, "Start Download");
  RunFor(0.5);
  EXPECT_FLOAT_EQ(dialog->popup->alpha, 1);
  EXPECT_EQ(dialog->heading->text, "Watch Ad to Download Horn A");
  EXPECT_EQ(dialog->primaryButtonText->text, "Start Download");
  ASSERT_TRUE(EventSystem::Press("GameStoreDilouge/Popup/PrimaryButton"));
  ASSERT_TRUE(EventSystem::Press("GameStoreDilouge/Popup/PrimaryButton"));
  EXPECT_EQ(pressed, 2);
  EXPECT_TRUE(Shown("GameStoreDilouge/Popup"));

  // A second Show replaces the action instead of adding to it.
  int second = 0;
  dialog->Show("h", "d", [&] { ++second; }, "Go");
  ASSERT_TRUE(EventSystem::Press("GameStoreDilouge/Popup/PrimaryButton"));
  EXPECT_EQ(pressed, 2);
  EXPECT_EQ(second, 1);

  ASSERT_TRUE(EventSystem::Press("GameStoreDilouge/Popup/SecondaryButton"));
  RunFor(0.5);
  EXPECT_FALSE(Shown("GameStoreDilouge/Popup"));
  EXPECT_FALSE(Shown("GameStoreDilouge/Background"));
}

// A dialog shown again while its close still fades stays up: the old fade must not hide it.
TEST_F(StoreDialogsTest, ConfirmationDialogShownDuringItsCloseStaysUp) {
  GameStoreDilouge* dialog = Popup<GameStoreDilouge>::Setup();
  dialog->Show("h", "d", nullptr, "Go");
  RunFor(0.5);
  dialog->close();
  RunFor(0.1);
  dialog->Show("h", "d", nullptr, "Go");
  RunFor(0.6);
  EXPECT_TRUE(Shown("GameStoreDilouge/Popup"));
  EXPECT_FLOAT_EQ(dialog->popup->alpha, 1);
}

// The route dialog opens with nothing picked and Apply off; a card press picks that route
// alone, and Apply names it.
TEST_F(StoreDialogsTest, RouteDialogAppliesOnlyAPickedRoute) {
  std::vector<std::string> chosen;
  auto sub = RouteSelectionDilougeBox::OnRouteSelected.Subscribe(
      [&](const std::string& route, const kestovarstudio::GameStoreModel::Store&) { chosen.push_back(route); });
  RouteSelectionDilougeBox* box = Popup<RouteSelectionDilougeBox>::Setup();
  ASSERT_TRUE(box);
  box->Show(nullptr, nullptr);
  RunFor(1);
  EXPECT_TRUE(box->graphicRaycaster->enabled());
  EXPECT_FALSE(box->Apply->interactable);
  EXPECT_FALSE(EventSystem::Press("RouteSelectionDilougeBox/Popup/ApplyButton")) << "Apply is off";
  for (const auto& card : box->routeSelectionModel) EXPECT_FALSE(card.radialSelection->activeSelf());

  ASSERT_TRUE(EventSystem::Press("RouteSelectionDilougeBox/Popup/Mumbai"));
  EXPECT_TRUE(box->Apply->interactable);
  EXPECT_TRUE(box->routeSelectionModel[1].radialSelection->activeSelf());
  EXPECT_FALSE(box->routeSelectionModel[0].radialSelection->activeSelf());
  EXPECT_EQ(box->routeSelectionModel[1].backgroundSelection->color, box->selectedColor);
  EXPECT_EQ(box->routeSelectionModel[0].backgroundSelection->color, box->unSelectedColor);
  ASSERT_TRUE(EventSystem::Press("RouteSelectionDilougeBox/Popup/ApplyButton"));
  EXPECT_EQ(chosen, std::vector<std::string>{"Mumbai"});

  // The next request starts from nothing picked.
  ASSERT_TRUE(EventSystem::Press("RouteSelectionDilougeBox/Popup/CloseButton"));
  RunFor(1);
  EXPECT_FALSE(Shown("RouteSelectionDilougeBox/Popup"));
  EXPECT_FALSE(box->graphicRaycaster->enabled());
  box = Popup<RouteSelectionDilougeBox>::Setup();
  EXPECT_FALSE(box->Apply->interactable);
  EXPECT_EQ(box->currentRouteSelected, -1);
}

// An applied record preselects its route whatever its letter case; a route outside the list
// (or a record not applied) preselects nothing.
TEST_F(StoreDialogsTest, RouteDialogPreselectsTheAppliedRoute) {
  struct Case {
    const char* name;
    TrainSfxModel record;
    int selected;
  };
  const Case cases[] = {
      {"applied", TrainSfxModel("PackA", "Mumbai", true), 1},
      {"letter case ignored", TrainSfxModel("PackA", "ayodhya", true), 0},
      {"not applied", TrainSfxModel("PackA", "Mumbai", false), -1},
      {"unknown route", TrainSfxModel("PackA", "AutoMaticWaterPlant", true), -1},
  };
  for (const Case& c : cases) {
    RouteSelectionDilougeBox* box = Popup<RouteSelectionDilougeBox>::Setup();
    box->Show(&c.record, nullptr);
    EXPECT_EQ(box->currentRouteSelected, c.selected) << c.name;
    EXPECT_EQ(box->Apply->interactable, c.selected >= 0) << c.name;
  }
}

}  // namespace
