// Route-scene tests start with a build list of "Boot", "UI" and the route scenes.
#pragma once

#include "TestEngine.h"
#include "engine/core/Scene.h"
#include "game/driving/train/TrainManager.h"
#include "game/driving/train/TrainSelector.h"
#include "game/scenes/routes/RouteScenes.h"

class RouteSceneFixture : public testing_support::EngineTest {
 protected:
  RouteSceneFixture() { RegisterScenes(); }
  // Into the running engine (again after a RestartEngine).
  static void RegisterScenes() {
    engine::SceneManager::AddToBuild("Boot", [] {});
    engine::SceneManager::AddToBuild("UI", [] {});
    game::RegisterRouteScenes();
  }
};
