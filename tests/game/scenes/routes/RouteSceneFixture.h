// Route-scene tests start from a fresh hand-off record, no spawn listeners left from another
// test, and a build list of "Boot", "UI" and the route scenes.
#pragma once

#include "TestEngine.h"
#include "engine/core/Scene.h"
#include "game/driving/train/TrainManager.h"
#include "game/driving/train/TrainSelector.h"
#include "game/scenes/routes/RouteScenes.h"

class RouteSceneFixture : public testing_support::EngineTest {
 protected:
  RouteSceneFixture() { ResetRouteScenes(); }
  ~RouteSceneFixture() override { ResetRouteScenes(); }
  static void ResetRouteScenes() {
    TrainSelector::RestoreDefaults();
    TrainManager::OnLocomotiveSpawn().Clear();
    TrainManager::OnCoachSpawn().Clear();
    engine::SceneManager::ClearBuildList();
    engine::SceneManager::AddToBuild("Boot", [] {});
    engine::SceneManager::AddToBuild("UI", [] {});
    game::RegisterRouteScenes();
  }
};
