/*
 * Files registered colliders into square grid cells, with oversized ones in a list beside them,
 * and works out which trigger pairs begin, go on or end in a step. Add and the transform watch
 * mark slots stale; Sync remakes their bounds and cells, and Step and SphereCandidates both run it
 * before reading the grid. Step then retests pairs with a changed side, compares them with the
 * last contacts and sends the events last. Steps and queries share one counter, so a slot's visit
 * mark counts only while it equals the current value.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
// A collider whose bounds cover more cells than this sits outside the grid (a whole-route
// volume, a ground plane) and meets every query.
constexpr long long kMaxCells = 1024;

// Going through uint32 stops a negative z from sign-extending over the x half: (-1, 2) gives
// 0xFFFFFFFF00000002.
std::uint64_t CellKey(int x, int z) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(z);
}
}  // namespace

PhysicsWorld::PhysicsWorld() {
  layerNames[0] = "Default";
  layerNames[2] = "Ignore Raycast";
  layerNames[5] = "UI";
  // The engine is kept so that the destructor removes the hook from the same one, whatever is
  // current by then. The hook captures `this` and must not outlive it.
  engine_ = &Engine::Current();
  hook_ = engine_->AddHook(FramePhase::PhysicsStep, [this] { Step(); });
}

PhysicsWorld::~PhysicsWorld() { engine_->RemoveHook(hook_); }

PhysicsWorld& PhysicsWorld::Get() { return Engine::Current().Service<PhysicsWorld>(); }

// A second Add of the same collider does nothing: its slot number counts only if that slot points
// back at it. Freed slots are reused before the list grows.
void PhysicsWorld::Add(Collider* c) {
  int si = c->physicsSlot_;
  if (si >= 0 && static_cast<size_t>(si) < slots_.size() && slots_[static_cast<size_t>(si)].collider == c) return;
  colliders_.emplace_back(c);
  ++registry_;
  if (!freeSlots_.empty()) {
    si = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    si = static_cast<int>(slots_.size());
    slots_.emplace_back();
    shapes_.emplace_back();
  }
  Slot& s = slots_[static_cast<size_t>(si)];
  // A fresh slot starts out stale, and Moved ignores stale slots, so it has to be put on the stale
  // list by hand below.
  s = Slot{};
  s.collider = c;
  s.owner = c->gameObject();
  s.id = c->GetInstanceID();
  s.index = static_cast<int>(colliders_.size()) - 1;
  c->physicsSlot_ = si;
  ShapeKey& k = shapes_[static_cast<size_t>(si)];
  k = ShapeKey{};
  k.collider = c;
  // Pointing at the collider's own size or radius lets Sync compare it without a call; other
  // shapes leave both null and are asked through Shape().
  if (auto* box = dynamic_cast<const BoxCollider*>(c)) k.boxSize = &box->size;
  else if (auto* sphere = dynamic_cast<const SphereCollider*>(c)) k.radius = &sphere->radius;
  stale_.push_back(si);
  c->transform()->AddWatch({&PhysicsWorld::Moved, this, si});
}

// The pair's contacts go at once, so the next Step finds nothing to compare and sends no Exit for
// them.
void PhysicsWorld::Remove(Collider* c) {
  std::erase_if(colliders_, [c](const Ref<Collider>& r) { return !r || r.get() == c; });
  ++registry_;
  long long id = c->GetInstanceID();
  std::erase_if(contacts_, [id](const Contact& k) { return k.ka == id || k.kb == id; });
  int si = c->physicsSlot_;
  if (si >= 0 && static_cast<size_t>(si) < slots_.size() && slots_[static_cast<size_t>(si)].collider == c) {
    c->transform()->RemoveWatch(this, si);
    // Unplace reads the slot's cells, so it runs before the reset. The number must also leave the
    // pending lists, or its next user would be listed twice. live_ may still hold it, but the
    // raised registry_ makes Step rebuild that list first.
    Unplace(si);
    slots_[static_cast<size_t>(si)] = Slot{};
    shapes_[static_cast<size_t>(si)] = ShapeKey{};
    freeSlots_.push_back(si);
    std::erase(stale_, si);
    std::erase(changedList_, si);
    std::erase(movedList_, si);
    c->physicsSlot_ = -1;
  }
  // The erase shifted later colliders down, and SphereCandidates sorts by index: with the second
  // of three gone, the third's index goes from 2 to 1.
  for (size_t i = 0; i < colliders_.size(); ++i) {
    Collider* o = colliders_[i].rawUnchecked();
    int os = o->physicsSlot_;
    if (os >= 0 && static_cast<size_t>(os) < slots_.size() && slots_[static_cast<size_t>(os)].collider == o)
      slots_[static_cast<size_t>(os)].index = static_cast<int>(i);
  }
}

// Only marks the slot; many moves before the next Sync cost one remake, and the flag keeps the
// slot from being listed twice.
void PhysicsWorld::Moved(void* world, int slot) {
  auto* w = static_cast<PhysicsWorld*>(world);
  Slot& s = w->slots_[static_cast<size_t>(slot)];
  if (s.stale) return;
  s.stale = true;
  w->stale_.push_back(slot);
}

std::vector<Collider*> PhysicsWorld::Active() const {
  std::vector<Collider*> out;
  out.reserve(colliders_.size());
  for (auto& r : colliders_)
    if (Usable(r.get())) out.push_back(r.get());
  return out;
}

// ---------------------------------------------------------------- broad phase

namespace {
// The cell holding `v` along one axis; false for a value too far out (or not a number). The
// cell size is a power of two, so the scaling is exact.
bool CellOf(float v, long long& cell) {
  float f = v * (1.0f / PhysicsWorld::kCellSize);
  // Written as a negated test so that NaN, which fails every comparison, is refused too. The limit
  // also keeps the cell within the int that RangeOf stores.
  if (!(std::fabs(f) <= 1e9f)) return false;
  cell = static_cast<long long>(f);
  // The cast cuts toward zero, so negatives need a step down: -32 scales to -0.5, is cut to 0 and
  // becomes -1, while -64 is exactly -1 and stays.
  if (static_cast<float>(cell) > f) --cell;
  return true;
}
}  // namespace

// An empty range means "not for the grid": Place then files the slot as large, and
// SphereCandidates walks all colliders instead.
PhysicsWorld::CellRange PhysicsWorld::RangeOf(const Bounds& b) const {
  Vector3 lo = b.min(), hi = b.max();
  CellRange r;
  long long x0, z0, x1, z1;
  if (!CellOf(lo.x, x0) || !CellOf(lo.z, z0) || !CellOf(hi.x, x1) || !CellOf(hi.z, z1)) return r;
  // Each side is at most about 2e9 cells, so the product stays near 4e18 and fits in 64 bits.
  if ((x1 - x0 + 1) * (z1 - z0 + 1) > kMaxCells) return r;
  r.x0 = static_cast<int>(x0);
  r.z0 = static_cast<int>(z0);
  r.x1 = static_cast<int>(x1);
  r.z1 = static_cast<int>(z1);
  return r;
}

std::vector<int>& PhysicsWorld::Cell(int x, int z) { return grid_[CellKey(x, z)]; }

void PhysicsWorld::Unplace(int slot) {
  Slot& s = slots_[static_cast<size_t>(slot)];
  // Filling the gap with the last entry disturbs the cell's order, which is harmless because
  // queries and steps sort what they find.
  auto drop = [slot](std::vector<int>& v) {
    auto it = std::find(v.begin(), v.end(), slot);
    if (it == v.end()) return;
    *it = v.back();
    v.pop_back();
  };
  if (s.large) {
    // Large ones are met in the order they were placed; keep it.
    large_.erase(std::remove(large_.begin(), large_.end(), slot), large_.end());
  } else {
    for (int x = s.cells.x0; x <= s.cells.x1; ++x)
      for (int z = s.cells.z0; z <= s.cells.z1; ++z)
        if (auto it = grid_.find(CellKey(x, z)); it != grid_.end()) drop(it->second);
  }
  // The default range is empty, so a second Unplace walks no cells.
  s.cells = {};
  s.large = false;
}

void PhysicsWorld::Place(int slot, CellRange to) {
  Slot& s = slots_[static_cast<size_t>(slot)];
  bool large = to.empty();
  // A collider that moves within the same cells, or stays large, leaves the grid untouched.
  if (large == s.large && (large || (s.cells == to && !s.cells.empty()))) return;
  Unplace(slot);
  if (large) {
    s.large = true;
    large_.push_back(slot);
    return;
  }
  s.cells = to;
  for (int x = to.x0; x <= to.x1; ++x)
    for (int z = to.z0; z <= to.z1; ++z) Cell(x, z).push_back(slot);
}

namespace {
std::uint32_t Bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}
// Bit for bit, so a NaN held still counts as unchanged; x and y read as one word.
bool Differ(const Vector3& a, const Vector3& b) {
  // Relies on x and y being the first eight bytes of Vector3. 0.0 and -0.0 count as different,
  // which costs only a spare remake.
  std::uint64_t axy, bxy;
  std::memcpy(&axy, &a, sizeof axy);
  std::memcpy(&bxy, &b, sizeof bxy);
  return ((axy ^ bxy) | (Bits(a.z) ^ Bits(b.z))) != 0;
}
}  // namespace

// Records the values Sync will compare against, so both must treat a shape alike: a sphere's
// radius sits in made.x, and for other shapes only Shape's second result is kept.
void PhysicsWorld::KeepShape(int slot) {
  ShapeKey& k = shapes_[static_cast<size_t>(slot)];
  const Collider* c = k.collider;
  k.centre = c->center;
  k.trigger = c->isTrigger;
  if (k.boxSize) {
    k.made = *k.boxSize;
  } else if (k.radius) {
    k.made = {*k.radius, 0, 0};
  } else {
    Vector3 a;
    c->Shape(a, k.made);
  }
}

void PhysicsWorld::Remake(int slot) {
  Slot& s = slots_[static_cast<size_t>(slot)];
  Collider* c = s.collider;
  KeepShape(slot);
  s.trigger = c->isTrigger;
  s.bounds = c->ComputeBounds();
  s.stale = false;
  // Several queries may sync between two steps; the flag, cleared only by Step, keeps the slot on
  // the list once.
  if (!s.changed) {
    s.changed = true;
    changedList_.push_back(slot);
  }
  Place(slot, RangeOf(s.bounds));
}

// Two passes: first the slots whose transform moved, then a comparison of every key, since a write
// to a collider's fields gives no notice. A slot remade in the first pass has a fresh key and is
// not remade again unless its values differ.
void PhysicsWorld::Sync() {
  // Remaking may not move anything, so the list does not grow while it is walked.
  for (int si : stale_)
    if (slots_[static_cast<size_t>(si)].collider) Remake(si);
  stale_.clear();
  // Remaking writes keys but never adds one.
  const ShapeKey* keys = shapes_.data();
  const size_t n = shapes_.size();
  for (size_t i = 0; i < n; ++i) {
    const ShapeKey& k = keys[i];
    const Collider* c = k.collider;
    if (!c) continue;
    bool changed = c->isTrigger != k.trigger || Differ(c->center, k.centre);
    if (!changed) {
      if (k.boxSize) {
        changed = Differ(*k.boxSize, k.made);
      } else if (k.radius) {
        changed = Bits(*k.radius) != Bits(k.made.x);
      } else {
        Vector3 a, b;
        c->Shape(a, b);
        changed = Differ(b, k.made);
      }
    }
    if (changed) Remake(static_cast<int>(i));
  }
}

const std::vector<Collider*>& PhysicsWorld::SphereCandidates(Vector3 centre, float radius, int layerMask,
                                                             bool triggers) {
  std::vector<Collider*>& out = candidates_;
  out.clear();
  auto wanted = [&](const Collider* c) {
    // Masking the layer with 31 keeps the shift within the width of an int.
    return (layerMask & (1 << (c->gameObject()->layer & 31))) && (triggers || !c->isTrigger);
  };
  // Touching counts, with a little slack, and bounds are rounded: the cells looked at reach a
  // little beyond the sphere.
  float r = std::fabs(radius) + 1e-3f + 1e-5f * (std::fabs(centre.x) + std::fabs(centre.z));
  // For radius 2 at x 100, z 50, r is 2 + 0.001 + 0.0015 = 2.0025.
  CellRange range = RangeOf({centre, {r, r, r}});
  // Without a usable range every active collider is a candidate, untested against the sphere and
  // already in enabled order.
  if (range.empty() || !std::isfinite(radius)) {
    ForEachActive([&](Collider* c) {
      if (wanted(c)) out.push_back(c);
      return true;
    });
    return out;
  }
  Sync();
  // A new number voids all earlier visit marks, so a collider lying in several cells is met once.
  ++query_;
  found_.clear();
  // A collider's bounds hold all of it, so one whose bounds are farther than the slackened
  // radius cannot touch the sphere.
  const float rr = r * r;
  auto clear = [&](const Bounds& b) {
    Vector3 lo = b.min(), hi = b.max();
    // Per axis, the gap from centre to box, zero inside its span: centre 7 against 10..12 gives 3,
    // whose square 9 alone rules out a radius of 2.
    float dx = std::max({lo.x - centre.x, 0.0f, centre.x - hi.x});
    float dy = std::max({lo.y - centre.y, 0.0f, centre.y - hi.y});
    float dz = std::max({lo.z - centre.z, 0.0f, centre.z - hi.z});
    return dx * dx + dy * dy + dz * dz > rr;
  };
  auto meet = [&](int si) {
    Slot& s = slots_[static_cast<size_t>(si)];
    if (s.visit == query_) return;
    s.visit = query_;
    if (Usable(s.collider) && wanted(s.collider) && !clear(s.bounds)) found_.push_back(si);
  };
  for (int si : large_) meet(si);
  for (int x = range.x0; x <= range.x1; ++x)
    for (int z = range.z0; z <= range.z1; ++z)
      if (auto it = grid_.find(CellKey(x, z)); it != grid_.end())
        for (int si : it->second) meet(si);
  std::sort(found_.begin(), found_.end(), [this](int a, int b) {
    return slots_[static_cast<size_t>(a)].index < slots_[static_cast<size_t>(b)].index;
  });
  for (int si : found_) out.push_back(slots_[static_cast<size_t>(si)].collider);
  return out;
}

// ---------------------------------------------------------------- narrow phase

void PhysicsWorld::Test(int moved, int other) {
  // Expects the caller to have raised query_ for this moved slot. A contact needs two live
  // colliders of different owners, exactly one of them a trigger.
  if (other == moved) return;
  Slot& m = slots_[static_cast<size_t>(moved)];
  Slot& o = slots_[static_cast<size_t>(other)];
  if (o.visit == query_) return;
  o.visit = query_;
  if (o.liveGen != liveGen_ || o.trigger == m.trigger || o.owner == m.owner) return;
  if (o.moved && !m.trigger) return;  // two that moved: tested once, from the volume's side
  if (!m.bounds.Intersects(o.bounds)) return;
  // The earlier-enabled side always asks the narrow test, so the answer doesn't depend on which
  // one moved.
  bool mFirst = m.order < o.order;
  Slot& first = mFirst ? m : o;
  Slot& second = mFirst ? o : m;
  if (!first.collider->OverlapsNarrow(*second.collider)) return;
  Contact k;
  // The key ignores enabled order: ids 9 and 4 give (4, 9) either way.
  k.ka = std::min(first.id, second.id);
  k.kb = std::max(first.id, second.id);
  k.sa = mFirst ? moved : other;
  k.sb = mFirst ? other : moved;
  k.a = first.collider;
  k.b = second.collider;
  now_.push_back(std::move(k));
}

// A binary search, so the list must be in (ka, kb) order; now_ is so only after Step's second
// sort.
bool PhysicsWorld::Known(const std::vector<Contact>& sorted, long long ka, long long kb) {
  auto it = std::lower_bound(sorted.begin(), sorted.end(), std::pair{ka, kb}, [](const Contact& k, const auto& key) {
    return k.ka < key.first || (k.ka == key.first && k.kb < key.second);
  });
  return it != sorted.end() && it->ka == ka && it->kb == kb;
}

void PhysicsWorld::Step() {
  Sync();
  // Last step's marks must go before the list that names them is emptied.
  for (int si : movedList_) slots_[static_cast<size_t>(si)].moved = false;
  movedList_.clear();
  LiveKey key{registry_, Object::Deaths(), GameObject::HierarchyVersion()};
  if (key != liveKey_) {
    liveKey_ = key;
    std::uint64_t before = liveGen_++;
    live_.clear();
    int order = 0;
    for (auto& r : colliders_) {
      Collider* c = r.get();
      if (!Usable(c) || c->physicsSlot_ < 0) continue;
      int si = c->physicsSlot_;
      Slot& s = slots_[static_cast<size_t>(si)];
      // With generation 7 before and 8 now, a slot marked 7 was live last time; one marked 5 was
      // not and counts as moved even with unchanged bounds, having no contacts to keep.
      bool wasLive = s.liveGen == before;
      s.liveGen = liveGen_;
      s.order = order++;
      live_.push_back(si);
      s.moved = s.changed || !wasLive;
      if (s.moved) movedList_.push_back(si);
    }
  } else {
    for (int si : changedList_) {
      Slot& s = slots_[static_cast<size_t>(si)];
      // Nothing is lost by skipping it: once usable again it counts as moved through the branch
      // above.
      if (s.liveGen != liveGen_) continue;
      s.moved = true;
      movedList_.push_back(si);
    }
  }
  for (int si : changedList_) slots_[static_cast<size_t>(si)].changed = false;
  changedList_.clear();

  // Pairs where neither side changed overlap as they did; the rest are looked at again.
  // The kept ones are moved over: what is read of them later is their ids.
  now_.clear();
  for (Contact& k : contacts_) {
    k.kept = false;
    if (!k.a || !k.b) continue;
    // Remove drops contacts along with the slot, so sa and sb still belong to this pair.
    const Slot& a = slots_[static_cast<size_t>(k.sa)];
    const Slot& b = slots_[static_cast<size_t>(k.sb)];
    if (a.liveGen == liveGen_ && b.liveGen == liveGen_ && !a.moved && !b.moved) {
      // Set before the move so both copies carry it: the one in now_ becomes a Stay, the one left
      // behind is passed over for Exit.
      k.kept = true;
      now_.push_back(std::move(k));
    }
  }
  for (int m : movedList_) {
    ++query_;
    const Slot& s = slots_[static_cast<size_t>(m)];
    // A large collider has no cells of its own, so it is tested against every live one.
    if (s.large) {
      for (int o : live_) Test(m, o);
      continue;
    }
    for (int o : large_) Test(m, o);
    for (int x = s.cells.x0; x <= s.cells.x1; ++x)
      for (int z = s.cells.z0; z <= s.cells.z1; ++z)
        if (auto it = grid_.find(CellKey(x, z)); it != grid_.end())
          for (int o : it->second) Test(m, o);
  }

  // Volume by volume, then solid by solid, in enabled order.
  auto volumeOf = [this](const Contact& k) -> const Slot& {
    const Slot& a = slots_[static_cast<size_t>(k.sa)];
    return a.trigger ? a : slots_[static_cast<size_t>(k.sb)];
  };
  auto solidOf = [this](const Contact& k) -> const Slot& {
    const Slot& a = slots_[static_cast<size_t>(k.sa)];
    return a.trigger ? slots_[static_cast<size_t>(k.sb)] : a;
  };
  // Volume 2 with solids 5 and 0, and volume 1 with solid 7, come out as (1,7), (2,0), (2,5).
  std::sort(now_.begin(), now_.end(), [&](const Contact& x, const Contact& y) {
    int vx = volumeOf(x).order, vy = volumeOf(y).order;
    return vx != vy ? vx < vy : solidOf(x).order < solidOf(y).order;
  });
  events_.clear();
  for (const Contact& k : now_)
    events_.push_back({k.kept || Known(contacts_, k.ka, k.kb) ? Phase::Stay : Phase::Enter, k.a, k.b});
  // Back to id order, for Known just below and for the next step's lookups.
  std::sort(now_.begin(), now_.end(),
            [](const Contact& x, const Contact& y) { return x.ka != y.ka ? x.ka < y.ka : x.kb < y.kb; });
  for (const Contact& k : contacts_) {
    if (k.kept || Known(now_, k.ka, k.kb)) continue;
    // A pair that ended because a side was disabled, deactivated or destroyed goes without an
    // Exit.
    if (Usable(k.a.get()) && Usable(k.b.get())) events_.push_back({Phase::Exit, k.a, k.b});
  }
  contacts_.swap(now_);
  now_.clear();

  // Handlers may enable, disable or destroy colliders: the events hold handles, and the
  // contacts are already those of this step.
  for (size_t i = 0; i < events_.size(); ++i) {
    Event& e = events_[i];
    if (!e.a || !e.b) continue;
    Send(e.a.get(), e.b.get(), e.phase);
    // Handlers run by the first Send may have destroyed either side.
    if (!e.a || !e.b) continue;
    Send(e.b.get(), e.a.get(), e.phase);
  }
  events_.clear();
}

void PhysicsWorld::Send(Collider* self, Collider* other, Phase phase) {
  // The components the object has now, by index: one added by a handler is not called this
  // time, one destroyed by a handler is skipped (nothing is freed before the frame ends).
  GameObject* go = self->gameObject();
  const size_t n = go->components().size();
  for (size_t i = 0; i < n && i < go->components().size(); ++i) {
    Component* c = go->components()[i].get();
    // Checked for each component, so once a handler destroys `other` the remaining ones are not
    // called.
    if (!c->IsAlive() || !c->enabled() || !other->IsAlive()) continue;
    switch (phase) {
      case Phase::Enter: c->OnTriggerEnter(other); break;
      case Phase::Stay: c->OnTriggerStay(other); break;
      case Phase::Exit: c->OnTriggerExit(other); break;
    }
  }
}

}  // namespace engine
