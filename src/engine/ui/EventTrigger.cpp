/*
 * Routes each pointer event to the entries of its type: AddListener extends the first such entry,
 * and Raise gathers the matching callbacks before invoking the first, so `triggers` may grow
 * meanwhile.
 */
#include "engine/ui/EventTrigger.h"

namespace engine {

void EventTrigger::AddListener(EventTriggerType type, std::function<void(PointerEventData&)> fn) {
  for (auto& e : triggers)
    if (e.eventID == type) {
      e.callback.AddListener(std::move(fn));
      return;
    }
  triggers.push_back(Entry{type, {}});
  triggers.back().callback.AddListener(std::move(fn));
}

void EventTrigger::Raise(EventTriggerType type, PointerEventData& e) {
  // Copies: a callback may add entries.
  std::vector<SceneEvent<PointerEventData&>> calls;
  for (auto& entry : triggers)
    if (entry.eventID == type) calls.push_back(entry.callback);
  for (auto& c : calls) c.Invoke(e);
}

}  // namespace engine
