// Process-wide state of the game (a class's static fields and events) that must start clean in
// every engine. Each owner registers its reset once; every Engine runs them all when it starts.
//
//   namespace { engine::StaticReset reset("TrainSelector", [] { TrainSelector::RestoreDefaults(); }); }
//
// Resets run in the order their owners first registered. Engine-side state is not kept this way:
// it lives in the Engine (Engine::Service<T>, the world), so it goes with the engine.
#pragma once

#include <functional>

namespace engine {

// Same owner twice: the later reset replaces the earlier one (and keeps its place in the order).
void RegisterStaticReset(const char* owner, std::function<void()> reset);
// What Engine's constructor calls. A reset that throws is logged with its owner; the rest still run.
void ResetRegisteredStatics();

// For a namespace-scope registrar beside the statics it resets.
struct StaticReset {
  StaticReset(const char* owner, std::function<void()> reset);
};

}  // namespace engine
