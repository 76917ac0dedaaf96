/*
 * Builds the parts that hold one engine's state, finds the current engine's world, and tears
 * everything down in a fixed order. Focus and pause messages pass straight to the object
 * lifecycle.
 */
#include "engine/core/World.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/BuildScopes.h"
#include "engine/core/DestroyQueue.h"
#include "engine/core/Engine.h"
#include "engine/core/ObjectLifecycle.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneLoader.h"

namespace engine {

// Each part receives a world whose later parts are still null, so its constructor must not reach
// for them; frame is declared earlier and is ready for the scheduler.
World::World(Engine& e)
    : engine(e),
      builds_(std::make_unique<BuildScopes>(*this)),
      scenes_(std::make_unique<SceneLoader>(*this)),
      routines_(std::make_unique<RoutineScheduler>(frame)),
      destroys_(std::make_unique<DestroyQueue>(*this)),
      objects_(std::make_unique<ObjectLifecycle>(*this)) {}

// Runs before the members are freed, so teardown can still use all five parts.
World::~World() { DestroyEverything(); }

// One "current" pointer, the engine's: a nested engine's world is gone with it.
World* World::TryGet() { return Engine::HasCurrent() ? Engine::Current().world() : nullptr; }

World& World::Get() {
  World* w = TryGet();
  if (!w) {
    std::fprintf(stderr, "engine: no engine is running\n");
    std::abort();
  }
  return *w;
}

void World::SendApplicationFocus(bool focus) { objects_->SendApplicationFocus(focus); }
void World::SendApplicationPause(bool paused) { objects_->SendApplicationPause(paused); }

void World::DestroyEverything() {
  scenes_->DiscardPendingBuild();
  objects_->DestroyAllRoots();
  destroys_->Sweep();
  routines_->DestroyAll();
  scenes_->DropPending();
}

}  // namespace engine
