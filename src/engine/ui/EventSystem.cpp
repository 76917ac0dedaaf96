/*
 * Routes pointer presses, moves and releases to handler components on UI objects. A point is
 * raycast, the hits are sorted, and the front one starts an upward search for the nearest object
 * with a handler of the wanted kind. PointerDown stores the targets it finds in a record kept by
 * pointer id; PointerMove and PointerUp work from that record, and PointerUp removes it. Update
 * drives these calls from Input, while Click, Press and PressDown drive them from code. Handlers
 * may call back into them, so the order of storing, erasing and calling matters.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

namespace {

// The targets are chosen at the press and not searched for again as the pointer moves; a drag can
// only clear the press and click ones.
struct Pointer {
  PointerEventData data;
  Ref<GameObject> downTarget;      // got OnPointerDown
  Ref<GameObject> clickCandidate;  // gets OnPointerClick if released over it
  Ref<GameObject> dragTarget;
};

// Per engine: the pointers currently down. Shared so that a handler that releases its own
// pointer mid-event leaves the event's data alive.
struct PointerState {
  std::map<int, std::shared_ptr<Pointer>> pointers;
};

PointerState& State() { return Engine::Current().Service<PointerState>(); }

template <class H>
std::vector<H*> HandlersOn(GameObject* go) {
  std::vector<H*> out;
  if (!go) return out;
  // Disabled handlers do not count, so FindHandler passes over an object that has no others and
  // goes on to its parent.
  for (auto& c : go->components())
    if (c->IsAlive() && c->isActiveAndEnabled())
      if (auto* h = dynamic_cast<H*>(c.get())) out.push_back(h);
  return out;
}

// The nearest object from `go` upward with an active handler of type H.
template <class H>
GameObject* FindHandler(GameObject* go) {
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    if (!HandlersOn<H>(t->gameObject()).empty()) return t->gameObject();
  return nullptr;
}

template <class H, class F>
void Execute(GameObject* go, F call) {
  for (H* h : HandlersOn<H>(go)) call(h);
}

bool OnScreen(Vector2 p) {
  return p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(Screen::width()) && p.y <= static_cast<float>(Screen::height());
}

// A press on a button usually hits a child such as its label, so a hit anywhere below `root`
// counts as a hit on it.
bool InSubtree(GameObject* hit, GameObject* root) {
  return hit && root && (hit == root || hit->transform()->IsChildOf(root->transform()));
}

}  // namespace

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) {
  std::vector<RaycastResult> out;
  // A root's index in this list breaks ties between canvases of equal sorting order; the higher
  // index counts as in front.
  std::vector<Canvas*> roots;
  for (Canvas* c : FindObjectsOfType<Canvas>())
    if (c->isRootCanvas()) roots.push_back(c);
  for (GraphicRaycaster* r : FindObjectsOfType<GraphicRaycaster>()) {
    size_t before = out.size();
    r->Raycast(screenPoint, out);
    Canvas* own = r->GetComponent<Canvas>();
    int rootIndex = 0;
    if (own) {
      auto it = std::find(roots.begin(), roots.end(), own->rootCanvas());
      rootIndex = static_cast<int>(it - roots.begin());
    }
    for (size_t i = before; i < out.size(); ++i) out[i].rootIndex = rootIndex;
  }
  // All three keys sort descending: sorting order 5 at depth 0 comes before order 0 at depth 9.
  // The sort is stable, so full ties keep the order in which they were found.
  std::stable_sort(out.begin(), out.end(), [](const RaycastResult& a, const RaycastResult& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    if (a.rootIndex != b.rootIndex) return a.rootIndex > b.rootIndex;
    return a.depth > b.depth;
  });
  return out;
}

GameObject* EventSystem::TopmostAt(Vector2 screenPoint) {
  auto hits = RaycastAll(screenPoint);
  return hits.empty() ? nullptr : hits.front().gameObject.get();
}

GameObject* EventSystem::PressTargetAt(Vector2 screenPoint) {
  GameObject* hit = TopmostAt(screenPoint);
  // A click handler further up wins over a nearer object that only handles pointer-down.
  if (GameObject* c = FindHandler<IPointerClickHandler>(hit)) return c;
  return FindHandler<IPointerDownHandler>(hit);
}

bool EventSystem::PointerDown(int pointerId, Vector2 p) {
  auto& st = State();
  // A second press with an id still down first ends the earlier one where it last was, so its
  // handlers get their release.
  if (st.pointers.count(pointerId)) PointerUp(pointerId);
  GameObject* hit = TopmostAt(p);
  auto ptr = std::make_shared<Pointer>();
  ptr->data.pointerId = pointerId;
  ptr->data.position = p;
  ptr->data.pressPosition = p;
  ptr->data.pointerEnter = hit;
  GameObject* down = FindHandler<IPointerDownHandler>(hit);
  GameObject* click = FindHandler<IPointerClickHandler>(hit);
  GameObject* drag = FindHandler<IDragHandler>(hit);
  ptr->downTarget = down;
  ptr->clickCandidate = click;
  ptr->dragTarget = drag;
  // PointerMove compares this with the drag target to decide whether a drag cancels the press.
  ptr->data.pointerPress = down ? down : click;
  ptr->data.pointerDrag = drag;
  // Stored before any handler runs, so a handler can already query or release this pointer by its
  // id.
  st.pointers[pointerId] = ptr;
  Execute<IPointerEnterHandler>(FindHandler<IPointerEnterHandler>(hit), [&](auto* h) { h->OnPointerEnter(ptr->data); });
  Execute<IPointerDownHandler>(down, [&](auto* h) { h->OnPointerDown(ptr->data); });
  Execute<IInitializePotentialDragHandler>(drag, [&](auto* h) { h->OnInitializePotentialDrag(ptr->data); });
  return down || click;
}

void EventSystem::PointerMove(int pointerId, Vector2 p) {
  auto& st = State();
  auto it = st.pointers.find(pointerId);
  if (it == st.pointers.end()) return;
  std::shared_ptr<Pointer> keep = it->second;
  Pointer& ptr = *keep;
  // Must come before position is overwritten: moving from (100, 50) to (103, 54) gives (3, 4).
  ptr.data.delta = p - ptr.data.position;
  ptr.data.position = p;
  GameObject* drag = ptr.dragTarget.get();
  // Without a drag target the threshold never applies, so the press can still click however far it
  // wandered, if released over its click handler.
  if (!drag) return;
  if (!ptr.data.dragging) {
    // Measured from the press, not the last move: three 4-pixel moves in a line give 4, 8, then
    // 12, and the third starts the drag.
    if (Vector2::Distance(p, ptr.data.pressPosition) < kDragThreshold) return;
    ptr.data.dragging = true;
    // A drag that belongs to another object than the press cancels the press (a scroll view
    // dragged from over a button does not click the button).
    if (ptr.data.pointerPress.get() != drag) {
      Execute<IPointerUpHandler>(ptr.downTarget.get(), [&](auto* h) { h->OnPointerUp(ptr.data); });
      // Clearing these keeps PointerUp from sending a second release or a click.
      ptr.downTarget.reset();
      ptr.clickCandidate.reset();
      ptr.data.pointerPress.reset();
    }
    Execute<IBeginDragHandler>(drag, [&](auto* h) { h->OnBeginDrag(ptr.data); });
  }
  // The move that begins a drag also gets here, so OnBeginDrag is followed at once by the first
  // OnDrag.
  Execute<IDragHandler>(ptr.dragTarget.get(), [&](auto* h) { h->OnDrag(ptr.data); });
}

bool EventSystem::PointerUp(int pointerId, Vector2 p) {
  auto& st = State();
  auto it = st.pointers.find(pointerId);
  if (it == st.pointers.end()) return false;
  // A release away from the last position counts as a move first, so a quick flick with no moves
  // between can still become a drag instead of a click.
  if (p != it->second->data.position) PointerMove(pointerId, p);
  // Handlers run by that move may have released this pointer, which would leave the old iterator
  // invalid, so it is looked up again.
  it = st.pointers.find(pointerId);
  if (it == st.pointers.end()) return false;
  // Copied and erased before any handler runs: a nested PointerUp for this id then returns false
  // instead of delivering the release twice.
  Pointer ptr = *it->second;
  st.pointers.erase(it);
  ptr.data.position = p;
  Execute<IPointerUpHandler>(ptr.downTarget.get(), [&](auto* h) { h->OnPointerUp(ptr.data); });
  bool clicked = false;
  if (GameObject* cand = ptr.clickCandidate.get()) {
    // The raycast runs after the OnPointerUp handlers, so a graphic they put on top blocks the
    // click. A drag rules it out even when the pointer came back to where it started.
    if (FindHandler<IPointerClickHandler>(TopmostAt(p)) == cand && !ptr.data.dragging) {
      Execute<IPointerClickHandler>(cand, [&](auto* h) { h->OnPointerClick(ptr.data); });
      clicked = true;
    }
  }
  if (ptr.data.dragging)
    Execute<IEndDragHandler>(ptr.dragTarget.get(), [&](auto* h) { h->OnEndDrag(ptr.data); });
  // Exit goes up from the object hit at the press, not from the one under the release point.
  Execute<IPointerExitHandler>(FindHandler<IPointerExitHandler>(ptr.data.pointerEnter.get()),
                               [&](auto* h) { h->OnPointerExit(ptr.data); });
  return clicked;
}

bool EventSystem::PointerUp(int pointerId) {
  auto& st = State();
  auto it = st.pointers.find(pointerId);
  if (it == st.pointers.end()) return false;
  // Passing the stored position means the release adds no move of its own.
  return PointerUp(pointerId, it->second->data.position);
}

bool EventSystem::Click(Vector2 p) {
  // Differs from kMouse and from PressDown's default 100, so a scripted click ends neither of
  // those presses.
  constexpr int kScriptedPointer = 99;
  PointerDown(kScriptedPointer, p);
  return PointerUp(kScriptedPointer, p);
}

bool EventSystem::IsPointerDown(int pointerId) { return State().pointers.count(pointerId) > 0; }

bool EventSystem::IsPointerOverGameObject() {
  // Uses each pointer's latest position against the UI as it is now, so a press begun beside a
  // graphic counts once it slides over it.
  for (auto& [id, ptr] : State().pointers)
    if (TopmostAt(ptr->data.position)) return true;
  return false;
}

std::optional<Vector2> EventSystem::ScreenPointOf(std::string_view path, Vector2 normalized) {
  GameObject* go = GameObject::Find(path);
  if (!go || !go->activeInHierarchy()) return std::nullopt;
  auto* rt = dynamic_cast<RectTransform*>(go->transform());
  if (!rt) return std::nullopt;
  Rect r = rt->rect();
  // With r.x -50 and width 100, a normalized x of 0.5 gives 0 and 0.75 gives 25.
  return rt->LocalToScreen({r.x + r.width * normalized.x, r.y + r.height * normalized.y});
}

namespace {
// The checks of a press by path; on success gives the point to press.
std::optional<Vector2> CheckPress(std::string_view path) {
  std::string p(path);
  GameObject* go = GameObject::Find(path);
  if (!go) {
    Debug::LogWarning("EventSystem: no active object \"" + p + "\" to press");
    return std::nullopt;
  }
  auto point = EventSystem::ScreenPointOf(path);
  if (!point) {
    Debug::LogWarning("EventSystem: \"" + p + "\" is not a UI object");
    return std::nullopt;
  }
  if (!OnScreen(*point)) {
    Debug::LogWarning("EventSystem: \"" + p + "\" is off screen");
    return std::nullopt;
  }
  GameObject* hit = EventSystem::TopmostAt(*point);
  if (!InSubtree(hit, go)) {
    Debug::LogWarning("EventSystem: \"" + p + "\" is covered by \"" + (hit ? hit->transform()->path() : std::string("nothing")) + "\"");
    return std::nullopt;
  }
  // The search goes up from the hit and may pass the named object, so the path of a button's label
  // presses the button.
  GameObject* target = EventSystem::PressTargetAt(*point);
  if (!target) {
    Debug::LogWarning("EventSystem: \"" + p + "\" has nothing to press");
    return std::nullopt;
  }
  auto selectables = target->GetComponents<Selectable>();
  // A target without any Selectable passes, and among several one interactable is enough.
  if (!selectables.empty() &&
      std::none_of(selectables.begin(), selectables.end(), [](Selectable* s) { return s->IsInteractable(); })) {
    Debug::LogWarning("EventSystem: \"" + p + "\" is not interactable");
    // The press still goes through, and the control ignores it, as a real touch would.
    EventSystem::Click(*point);
    // The click was already sent above; an empty result stops Press and PressDown from sending
    // another.
    return std::nullopt;
  }
  return point;
}
}  // namespace

bool EventSystem::Press(std::string_view path) {
  auto point = CheckPress(path);
  if (!point) return false;
  Click(*point);
  return true;
}

bool EventSystem::PressDown(std::string_view path, int pointerId) {
  auto point = CheckPress(path);
  if (!point) return false;
  PointerDown(pointerId, *point);
  return true;
}

void EventSystem::Update() {
  Vector2 mouse = Input::mousePosition();
  // The frame of the press sends no move. The release is tested separately, so a press and release
  // within one frame deliver both.
  if (Input::GetMouseButtonDown(0)) PointerDown(kMouse, mouse);
  else if (Input::GetMouseButton(0)) PointerMove(kMouse, mouse);
  if (Input::GetMouseButtonUp(0)) PointerUp(kMouse, mouse);
  for (const Touch& t : Input::touches()) {
    switch (t.phase) {
      case TouchPhase::Began: PointerDown(t.fingerId, t.position); break;
      // A resting finger still sends a move, so a drag in progress keeps getting OnDrag.
      case TouchPhase::Moved:
      case TouchPhase::Stationary: PointerMove(t.fingerId, t.position); break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled: PointerUp(t.fingerId, t.position); break;
    }
  }
}

}  // namespace engine
