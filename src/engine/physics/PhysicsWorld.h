// PhysicsWorld: the per-engine registry of enabled colliders and the trigger contacts between
// them. Colliders register themselves; Physics and LayerMask read it. Not for game code.
//
// Trigger detection and queries do only what changed: each collider's transform tells the
// world when it (or one above it) moves, and its bounds and grid cells are brought up to date
// then, once, before the next step or query; a change of shape or role is noticed by a plain
// comparison of the values. A pair where neither side changed keeps last step's answer, and a
// collider that changed meets only the colliders in the grid cells its bounds cover; a sphere
// query meets those of the cells it covers. A steady step allocates nothing: its lists are kept
// and reused.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"

namespace engine {


class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  static PhysicsWorld& Get();

  void Add(Collider* c);
  void Remove(Collider* c);
  // Trigger detection for one physics step.
  void Step();
  // Enabled colliders on active objects, in the order they were enabled.
  std::vector<Collider*> Active() const;
  // The same, one by one, without making a list; `fn` returns false to stop.
  template <class F>
  void ForEachActive(F fn) const {
    for (size_t i = 0; i < colliders_.size(); ++i) {
      Collider* c = colliders_[i].get();
      if (Usable(c) && !fn(c)) return;
    }
  }
  static bool Usable(const Collider* c) {
    return c && c->IsAlive() && c->enabled() && c->gameObject()->activeInHierarchy();
  }
  // Usable colliders that may touch the sphere (a superset: the caller tests each), in the
  // order they were enabled. Bounds are brought up to date first. Good until the next call.
  // Those outside `layerMask`, triggers unless `triggers`, and those whose bounds are clear of
  // the sphere are left out before the list is put in order.
  const std::vector<Collider*>& SphereCandidates(Vector3 centre, float radius, int layerMask = ~0,
                                                 bool triggers = true);

  bool queriesHitTriggers = true;
  std::array<std::string, 32> layerNames;

  // Side length in metres of the broad phase's grid cells (x and z).
  static constexpr float kCellSize = 64.0f;

 private:
  enum class Phase { Enter, Stay, Exit };
  struct CellRange {
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;
    bool operator==(const CellRange&) const = default;
    bool empty() const { return x1 < x0; }
  };
  // What the world keeps of one registered collider.
  struct Slot {
    Collider* collider = nullptr;  // null: a free slot
    GameObject* owner = nullptr;
    long long id = 0;
    int index = 0;  // its place in colliders_ (the enabled order)
    Bounds bounds;
    bool trigger = false;
    bool stale = true;     // its transform moved since the bounds were made
    bool changed = false;  // bounds or role remade since the last step used them
    bool moved = true;     // this step: changed, or not live the step before
    std::uint64_t liveGen = 0;   // the live set it was last found in
    int order = 0;               // its place in this step's enabled order
    std::uint64_t visit = 0;     // the last query that met it
    CellRange cells;             // where it sits in the grid
    bool large = false;          // too big for the grid: met by every query
  };
  // The values a collider's bounds and role were last made from, beside the slots in a list of
  // their own: every step and query compares them all, so they are kept small and together.
  struct ShapeKey {
    const Collider* collider = nullptr;  // null: a free slot
    const Vector3* boxSize = nullptr;    // the collider's own size, for a box
    const float* radius = nullptr;       // its own radius, for a sphere; neither: Shape() is asked
    Vector3 centre, made;
    bool trigger = false;
  };
  struct Contact {
    long long ka = 0, kb = 0;  // instance ids, smaller first
    int sa = -1, sb = -1;      // slots, enabled order of the step it was seen in
    Ref<Collider> a, b;        // a: the earlier-enabled one
    bool kept = false;         // carried over this step without a new test
  };
  struct Event {
    Phase phase;
    Ref<Collider> a, b;
  };

  // Remakes the bounds and grid cells of every collider that moved or changed shape or role.
  void Sync();
  void Remake(int slot);
  void KeepShape(int slot);
  static void Moved(void* world, int slot);
  void Place(int slot, CellRange to);
  void Unplace(int slot);
  std::vector<int>& Cell(int x, int z);
  CellRange RangeOf(const Bounds& b) const;
  void Test(int moved, int other);
  void Send(Collider* self, Collider* other, Phase phase);
  static bool Known(const std::vector<Contact>& sorted, long long ka, long long kb);

  std::vector<Ref<Collider>> colliders_;
  std::vector<Slot> slots_;
  std::vector<ShapeKey> shapes_;  // by slot
  std::vector<int> freeSlots_;
  std::vector<int> stale_;  // slots whose transform moved, each once
  std::unordered_map<std::uint64_t, std::vector<int>> grid_;
  std::vector<int> large_;
  std::vector<Contact> contacts_;  // sorted by (ka, kb)
  // Who takes part in a step changes only when a collider comes or goes, something is
  // destroyed, or an active flag or parent changes: otherwise last step's list stands.
  struct LiveKey {
    std::uint64_t colliders = 0, deaths = 0, hierarchy = 0;
    bool operator==(const LiveKey&) const = default;
  };
  std::uint64_t registry_ = 0;  // counts Add and Remove
  LiveKey liveKey_;
  std::uint64_t liveGen_ = 1;
  std::vector<int> changedList_;  // slots with `changed` set
  std::uint64_t query_ = 0;
  // Scratch of one step, kept for its capacity.
  std::vector<int> live_, movedList_, found_;
  std::vector<Collider*> candidates_;
  std::vector<Contact> now_;
  std::vector<Event> events_;
  Engine* engine_ = nullptr;
  Engine::HookId hook_ = -1;
};

}  // namespace engine
