#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

namespace {
enum class Phase { Enter, Stay, Exit };

void Send(Collider* self, Collider* other, Phase phase) {
  GameObject* go = self->gameObject();
  std::vector<Ref<Component>> targets;
  for (auto& c : go->components()) targets.emplace_back(c.get());
  for (auto& ref : targets) {
    Component* c = ref.get();
    if (!c || !c->enabled() || !other->IsAlive()) continue;
    switch (phase) {
      case Phase::Enter: c->OnTriggerEnter(other); break;
      case Phase::Stay: c->OnTriggerStay(other); break;
      case Phase::Exit: c->OnTriggerExit(other); break;
    }
  }
}

bool Usable(const Collider* c) {
  return c && c->IsAlive() && c->enabled() && c->gameObject()->activeInHierarchy();
}
}  // namespace

PhysicsWorld::PhysicsWorld() {
  layerNames[0] = "Default";
  layerNames[2] = "Ignore Raycast";
  layerNames[5] = "UI";
  engine_ = &Engine::Current();
  hook_ = engine_->AddHook(FramePhase::PhysicsStep, [this] { Step(); });
}

PhysicsWorld::~PhysicsWorld() { engine_->RemoveHook(hook_); }

PhysicsWorld& PhysicsWorld::Get() { return Engine::Current().Service<PhysicsWorld>(); }

void PhysicsWorld::Add(Collider* c) {
  for (auto& r : colliders_)
    if (r.get() == c) return;
  colliders_.emplace_back(c);
}

void PhysicsWorld::Remove(Collider* c) {
  std::erase_if(colliders_, [c](const Ref<Collider>& r) { return !r || r.get() == c; });
  long long id = c->GetInstanceID();
  std::erase_if(contacts_, [id](const auto& kv) { return kv.first.first == id || kv.first.second == id; });
}

std::vector<Collider*> PhysicsWorld::Active() const {
  std::vector<Collider*> out;
  out.reserve(colliders_.size());
  for (auto& r : colliders_)
    if (Usable(r.get())) out.push_back(r.get());
  return out;
}

void PhysicsWorld::Step() {
  std::vector<Collider*> all = Active();
  std::vector<Bounds> bounds;
  bounds.reserve(all.size());
  for (Collider* c : all) bounds.push_back(c->bounds());

  struct Event {
    Phase phase;
    Ref<Collider> a, b;
  };
  std::vector<Event> events;
  std::map<std::pair<long long, long long>, Contact> now;
  std::vector<size_t> volumes, solids;
  for (size_t i = 0; i < all.size(); ++i) (all[i]->isTrigger ? volumes : solids).push_back(i);
  for (size_t vi : volumes) {
    for (size_t si : solids) {
      Collider* a = all[std::min(vi, si)];
      Collider* b = all[std::max(vi, si)];
      if (a->gameObject() == b->gameObject()) continue;
      if (!bounds[vi].Intersects(bounds[si]) || !a->Overlaps(*b)) continue;
      long long ia = a->GetInstanceID(), ib = b->GetInstanceID();
      std::pair<long long, long long> key{std::min(ia, ib), std::max(ia, ib)};
      bool known = contacts_.count(key) > 0;
      now.emplace(key, Contact{a, b});
      events.push_back({known ? Phase::Stay : Phase::Enter, a, b});
    }
  }
  for (auto& [key, contact] : contacts_) {
    if (now.count(key)) continue;
    if (Usable(contact.a.get()) && Usable(contact.b.get())) events.push_back({Phase::Exit, contact.a, contact.b});
  }
  contacts_ = std::move(now);

  for (auto& e : events) {
    if (!e.a || !e.b) continue;
    Send(e.a.get(), e.b.get(), e.phase);
    if (!e.a || !e.b) continue;
    Send(e.b.get(), e.a.get(), e.phase);
  }
}

}  // namespace engine
