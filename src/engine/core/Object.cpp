/*
 * Gives each object its id and shared life token, clears the token on destruction, and hands
 * Destroy requests to the current World's queue, doing nothing when there is none.
 */
#include "engine/core/Object.h"

#include "engine/core/DestroyQueue.h"
#include "engine/core/World.h"

namespace engine {

namespace {
long long g_nextInstanceId = 0;
}

// Ids start at 1, since the counter is raised before use.
Object::Object() : life_(std::make_shared<LifeToken>()), instanceId_(++g_nextInstanceId) {}
Object::~Object() { life_->alive = false; }

void Destroy(Object* obj) {
  if (World* w = World::TryGet()) w->destroys().Mark(obj);
}
void Destroy(Object* obj, float delaySeconds) {
  if (World* w = World::TryGet()) w->destroys().MarkLater(obj, delaySeconds);
}

}  // namespace engine
