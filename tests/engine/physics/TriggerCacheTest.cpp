// Trigger detection keeps bounds and pair answers between steps and only looks again at what
// changed: these tests change things the cache must notice, and drive a crowd of colliders
// against a plain every-pair check.
#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

// Appends "<self> <Enter|Stay|Exit> <other>" to a log the test shares.
class Tally : public Component {
 public:
  std::vector<std::string>* log = nullptr;
  void Note(const char* what, Collider* c) { log->push_back(gameObject()->name + " " + what + " " + c->gameObject()->name); }
  void OnTriggerEnter(Collider* c) override { Note("Enter", c); }
  void OnTriggerStay(Collider* c) override { Note("Stay", c); }
  void OnTriggerExit(Collider* c) override { Note("Exit", c); }
};

class TriggerCache : public testing_support::EngineTest {
 protected:
  template <class C>
  C* Make(const std::string& name, Vector3 pos, bool trigger, Transform* parent = nullptr) {
    auto* go = GameObject::Create(name, parent);
    go->transform()->SetPosition(pos);
    auto* c = go->AddComponent<C>();
    c->isTrigger = trigger;
    go->AddComponent<Tally>()->log = &log;
    return c;
  }
  std::vector<std::string> StepLog() {
    log.clear();
    Step();
    return log;
  }
  std::vector<std::string> log;
};

// A volume and a solid that start apart and stay still; one change, made between steps,
// must bring them together (Enter) and its undoing apart again (Exit).
TEST_F(TriggerCache, SeesEveryKindOfChange) {
  struct Case {
    const char* name;
    std::function<void(BoxCollider& volume, BoxCollider& solid, Transform& holder)> change, undo;
  };
  const Case cases[] = {
      {"solid moved", [](auto&, auto& s, auto&) { s.transform()->SetPosition({0.8f, 0, 0}); },
       [](auto&, auto& s, auto&) { s.transform()->SetPosition({5, 0, 0}); }},
      {"volume's parent moved", [](auto&, auto&, auto& h) { h.SetLocalPosition({4.5f, 0, 0}); },
       [](auto&, auto&, auto& h) { h.SetLocalPosition({0, 0, 0}); }},
      {"volume's parent scaled", [](auto&, auto&, auto& h) { h.SetLocalScale({10, 1, 1}); },
       [](auto&, auto&, auto& h) { h.SetLocalScale({1, 1, 1}); }},
      {"volume's parent turned",  // a 10 m long volume swung from z onto x
       [](auto&, auto&, auto& h) { h.SetLocalEulerAngles({0, 90, 0}); },
       [](auto&, auto&, auto& h) { h.SetLocalEulerAngles({0, 0, 0}); }},
      {"volume made larger", [](auto& v, auto&, auto&) { v.size = {10, 1, 1}; },
       [](auto& v, auto&, auto&) { v.size = {1, 1, 1}; }},
      {"solid's centre moved", [](auto&, auto& s, auto&) { s.center = {-4.5f, 0, 0}; },
       [](auto&, auto& s, auto&) { s.center = {}; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* holder = GameObject::Create("Holder");
    auto* volume = Make<BoxCollider>("Volume", {0, 0, 0}, true, holder->transform());
    auto* solid = Make<BoxCollider>("Solid", {5, 0, 0}, false);
    if (std::string(c.name) == "volume's parent turned") volume->size = {1, 1, 10};
    EXPECT_TRUE(StepLog().empty());
    EXPECT_TRUE(StepLog().empty());
    c.change(*volume, *solid, *holder->transform());
    EXPECT_EQ(StepLog(), (std::vector<std::string>{"Volume Enter Solid", "Solid Enter Volume"}));
    EXPECT_EQ(StepLog(), (std::vector<std::string>{"Volume Stay Solid", "Solid Stay Volume"}));
    c.undo(*volume, *solid, *holder->transform());
    EXPECT_EQ(StepLog(), (std::vector<std::string>{"Volume Exit Solid", "Solid Exit Volume"}));
    Destroy(holder);
    Destroy(solid->gameObject());
    Step();
  }
}

TEST_F(TriggerCache, ASolidTurnedIntoAVolumeStopsMeetingVolumes) {
  auto* volume = Make<SphereCollider>("Volume", {0, 0, 0}, true);
  auto* other = Make<SphereCollider>("Other", {0.5f, 0, 0}, false);
  EXPECT_EQ(StepLog(), (std::vector<std::string>{"Volume Enter Other", "Other Enter Volume"}));
  other->isTrigger = true;
  EXPECT_EQ(StepLog(), (std::vector<std::string>{"Volume Exit Other", "Other Exit Volume"}));
  EXPECT_TRUE(StepLog().empty());
  volume->isTrigger = false;
  EXPECT_EQ(StepLog(), (std::vector<std::string>{"Volume Enter Other", "Other Enter Volume"}));
}

// A solid crossing grid cells, far from the origin and on negative coordinates, meets volumes
// in each cell it reaches; one long volume is met all along.
TEST_F(TriggerCache, AMoverMeetsVolumesAcrossCellsAndAVeryLargeOne) {
  const float cell = PhysicsWorld::kCellSize;
  auto* lane = Make<BoxCollider>("Lane", {0, 50, -cell * 7}, true);
  lane->size = {cell * 2000, 1, 4};  // too long for the grid
  auto* west = Make<BoxCollider>("West", {-cell * 30 - 0.5f, 0, -cell * 7}, true);
  auto* east = Make<BoxCollider>("East", {cell * 30 + 0.5f, 0, -cell * 7}, true);
  (void)west;
  (void)east;
  auto* car = Make<BoxCollider>("Car", {-cell * 31, 0, -cell * 7}, false);
  car->size = {2, 102, 2};  // reaches the lane 50 m up
  std::map<std::string, int> enters, exits;
  for (float x = -cell * 31; x <= cell * 31; x += 0.75f) {
    car->transform()->SetPosition({x, 0, -cell * 7});
    for (const auto& line : StepLog()) {
      if (line.rfind("Car Enter ", 0) == 0) ++enters[line.substr(10)];
      if (line.rfind("Car Exit ", 0) == 0) ++exits[line.substr(9)];
    }
  }
  EXPECT_EQ(enters, (std::map<std::string, int>{{"East", 1}, {"Lane", 1}, {"West", 1}}));
  EXPECT_EQ(exits, (std::map<std::string, int>{{"East", 1}, {"West", 1}}));  // never out of the lane
}

// Reference: every (volume, solid) pair checked each step as the plain definition says.
class Reference {
 public:
  std::vector<std::string> Step(const std::vector<Collider*>& enabledOrder) {
    std::vector<std::pair<Collider*, Collider*>> overlaps;  // (earlier, later)
    std::set<std::pair<long long, long long>> now;
    std::vector<std::string> out;
    auto emit = [&](const char* what, Collider* a, Collider* b) {
      out.push_back(a->gameObject()->name + " " + what + " " + b->gameObject()->name);
      out.push_back(b->gameObject()->name + " " + what + " " + a->gameObject()->name);
    };
    for (size_t v = 0; v < enabledOrder.size(); ++v) {
      if (!enabledOrder[v]->isTrigger) continue;
      for (size_t s = 0; s < enabledOrder.size(); ++s) {
        if (enabledOrder[s]->isTrigger) continue;
        Collider* a = enabledOrder[std::min(v, s)];
        Collider* b = enabledOrder[std::max(v, s)];
        if (a->gameObject() == b->gameObject() || !a->Overlaps(*b)) continue;
        auto key = Key(a, b);
        now.insert(key);
        emit(was_.count(key) ? "Stay" : "Enter", a, b);
        pairs_[key] = {a, b};
      }
    }
    // A pair with a side switched off, deactivated or destroyed ends without a word.
    std::set<const Collider*> live(enabledOrder.begin(), enabledOrder.end());
    for (const auto& key : was_)
      if (!now.count(key) && live.count(pairs_[key].first) && live.count(pairs_[key].second))
        emit("Exit", pairs_[key].first, pairs_[key].second);
    was_ = now;
    return out;
  }

  // A collider switched off or deactivated leaves the world and its pairs with it, even when
  // it is back before the next step.
  void Forget(const Collider* c) {
    std::erase_if(was_, [&](const auto& key) { return pairs_[key].first == c || pairs_[key].second == c; });
  }

 private:
  static std::pair<long long, long long> Key(Collider* a, Collider* b) {
    return {std::min(a->GetInstanceID(), b->GetInstanceID()), std::max(a->GetInstanceID(), b->GetInstanceID())};
  }
  std::set<std::pair<long long, long long>> was_;
  std::map<std::pair<long long, long long>, std::pair<Collider*, Collider*>> pairs_;
};

// A crowd of boxes and spheres, some under moving parents, spread over a few grid cells:
// each step a few of them move, turn, grow, change role, are switched off or on, change
// parent (an inactive one too) or are destroyed, and the events must be the same, in the same
// order, as checking every enabled pair afresh.
TEST_F(TriggerCache, MatchesCheckingEveryPairEveryStep) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-150, 150), small(-3, 3), size(0.5f, 12), angle(0, 360);
  std::vector<Transform*> parents;
  for (int i = 0; i < 4; ++i) {
    auto* p = GameObject::Create("P" + std::to_string(i));
    p->transform()->SetPosition({pos(rng), 0, pos(rng)});
    parents.push_back(p->transform());
  }
  std::vector<Collider*> all;
  for (int i = 0; i < 60; ++i) {
    Transform* parent = i % 5 == 0 ? parents[static_cast<size_t>(i / 5) % parents.size()] : nullptr;
    Vector3 at = parent ? Vector3(small(rng), 0, small(rng)) : Vector3(pos(rng) / 4, 0, pos(rng) / 4);
    std::string name = "C" + std::to_string(i);
    Collider* c;
    if (i % 3 == 0) {
      auto* s = Make<SphereCollider>(name, at, i % 2 == 0, parent);
      s->radius = size(rng) / 2;
      c = s;
    } else {
      auto* b = Make<BoxCollider>(name, at, i % 2 == 0, parent);
      b->size = {size(rng), size(rng), size(rng)};
      c = b;
    }
    if (parent) c->transform()->SetLocalPosition(at);
    all.push_back(c);
  }
  Reference ref;
  std::uniform_int_distribution<int> pick(0, 1 << 20), what(0, 14);
  for (int step = 0; step < 400; ++step) {
    for (int k = 0; k < 4; ++k) {
      size_t at = static_cast<size_t>(pick(rng)) % all.size();
      Collider* c = all[at];
      switch (what(rng)) {
        case 0: c->transform()->SetPosition({pos(rng) / 4, small(rng), pos(rng) / 4}); break;
        case 1: c->transform()->SetEulerAngles({0, angle(rng), angle(rng) / 8}); break;
        case 2: c->center = {small(rng), 0, small(rng)}; break;
        case 3: c->isTrigger = !c->isTrigger; break;
        case 4: {
          auto* p = parents[static_cast<size_t>(pick(rng)) % parents.size()];
          p->SetLocalPosition(p->localPosition() + Vector3(small(rng), 0, small(rng)));
          break;
        }
        case 5: parents[0]->SetLocalScale({1 + small(rng) / 4, 1, 1}); break;
        case 6:
          if (c->enabled() && c->gameObject()->activeInHierarchy()) ref.Forget(c);
          c->SetEnabled(!c->enabled());
          break;
        case 7: {
          auto* p = parents[static_cast<size_t>(pick(rng)) % parents.size()]->gameObject();
          if (p->activeSelf())
            for (Collider* x : all)
              if (x->transform()->IsChildOf(p->transform()) && x->enabled() && x->gameObject()->activeInHierarchy())
                ref.Forget(x);
          p->SetActive(!p->activeSelf());
          break;
        }
        case 8: c->transform()->SetParent(parents[static_cast<size_t>(pick(rng)) % parents.size()]); break;
        case 9: c->transform()->SetParent(nullptr); break;
        case 10:
          if (step % 40 == 0 && all.size() > 20) {
            Destroy(c->gameObject());
            all.erase(all.begin() + static_cast<std::ptrdiff_t>(at));
          }
          break;
        default: c->transform()->Translate({small(rng), 0, small(rng)}); break;
      }
    }
    auto expected = ref.Step(PhysicsWorld::Get().Active());
    ASSERT_EQ(StepLog(), expected) << "step " << step;
  }
}

// Sphere queries read the same kept bounds and grid: asked between any two changes (no step
// in between), they must find what a test of every enabled collider finds, in enabled order.
TEST_F(TriggerCache, SphereQueriesMatchCheckingEveryCollider) {
  std::mt19937 rng(11);
  const float cell = PhysicsWorld::kCellSize;
  std::uniform_real_distribution<float> pos(-2.5f * cell, 2.5f * cell), small(-3, 3), size(0.5f, 20), angle(0, 360);
  std::vector<Transform*> parents;
  for (int i = 0; i < 6; ++i) {  // the last two hold no collider until one is moved under them
    auto* p = GameObject::Create("P" + std::to_string(i));
    p->transform()->SetPosition({pos(rng), 0, pos(rng)});
    parents.push_back(p->transform());
  }
  std::vector<Collider*> all;
  for (int i = 0; i < 50; ++i) {
    Transform* parent = i % 4 == 0 ? parents[static_cast<size_t>(i / 4) % 4] : nullptr;
    std::string name = "C" + std::to_string(i);
    Collider* c;
    if (i % 3 == 0) {
      auto* s = Make<SphereCollider>(name, {}, i % 2 == 0, parent);
      s->radius = size(rng) / 2;
      c = s;
    } else {
      auto* b = Make<BoxCollider>(name, {}, i % 2 == 0, parent);
      b->size = {size(rng), size(rng), size(rng)};
      c = b;
    }
    c->transform()->SetLocalPosition({pos(rng) / (parent ? 8 : 1), small(rng), pos(rng) / (parent ? 8 : 1)});
    c->gameObject()->layer = i % 2;
    all.push_back(c);
  }
  auto expected = [](Vector3 p, float r, int mask, QueryTriggerInteraction q) {
    std::vector<Collider*> out;
    bool triggers = q == QueryTriggerInteraction::Collide ||
                    (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers());
    for (Collider* c : PhysicsWorld::Get().Active()) {
      if (!(mask & (1 << c->gameObject()->layer)) || (c->isTrigger && !triggers)) continue;
      if ((c->ClosestPoint(p) - p).sqrMagnitude() <= r * r + 1e-6f) out.push_back(c);
    }
    return out;
  };
  std::uniform_int_distribution<int> pick(0, static_cast<int>(all.size()) - 1), what(0, 12);
  std::uniform_real_distribution<float> radius(0, 40);
  for (int round = 0; round < 400; ++round) {
    Collider* c = all[static_cast<size_t>(pick(rng))];
    Transform* p = parents[static_cast<size_t>(pick(rng)) % parents.size()];
    switch (what(rng)) {
      case 0: c->transform()->SetPosition({pos(rng), small(rng), pos(rng)}); break;
      case 1: c->transform()->SetEulerAngles({0, angle(rng), angle(rng) / 8}); break;
      case 2: c->center = {small(rng) * 4, 0, small(rng) * 4}; break;
      case 3:
        if (auto* b = dynamic_cast<BoxCollider*>(c)) b->size = {size(rng), size(rng), size(rng)};
        else static_cast<SphereCollider*>(c)->radius = size(rng) / 2;
        break;
      case 4: p->SetLocalPosition(p->localPosition() + Vector3(small(rng) * 10, 0, small(rng) * 10)); break;
      case 5: p->SetLocalEulerAngles({0, angle(rng), 0}); break;
      case 6: c->transform()->SetParent(p); break;  // then moved with its new parent
      case 7: c->SetEnabled(!c->enabled()); break;
      case 8: p->gameObject()->SetActive(!p->gameObject()->activeSelf()); break;
      case 9: c->isTrigger = !c->isTrigger; break;
      case 10: Step(); break;
      case 11: c->gameObject()->layer ^= 1; break;  // queries read the layer as it is now
      default: c->transform()->SetParent(nullptr); break;
    }
    Vector3 at{pos(rng), small(rng), pos(rng)};
    float r = round % 50 == 0 ? 5000.0f : radius(rng);  // now and then one wider than the grid
    int mask = round % 3 == 0 ? 1 : Physics::AllLayers;
    auto q = round % 2 == 0 ? QueryTriggerInteraction::Ignore : QueryTriggerInteraction::UseGlobal;
    auto want = expected(at, r, mask, q);
    ASSERT_EQ(Physics::OverlapSphere(at, r, mask, q), want) << "round " << round;
    Collider* firstTwo[2] = {nullptr, nullptr};
    int n = Physics::OverlapSphereNonAlloc(at, r, firstTwo, mask, q);
    ASSERT_EQ(n, static_cast<int>(std::min<size_t>(2, want.size()))) << "round " << round;
    for (int i = 0; i < n; ++i) EXPECT_EQ(firstTwo[i], want[static_cast<size_t>(i)]) << "round " << round;
    EXPECT_EQ(Physics::CheckSphere(at, r, mask, q), !want.empty()) << "round " << round;
  }
}

}  // namespace
