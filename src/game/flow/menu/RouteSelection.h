// The route picker of a custom ride: the route buttons store their route's scene name, and the
// confirm button moves on from the route screen to the custom-mode screen, whose play button
// starts the ride on `routeName`.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

class RouteSelection : public engine::Component {
 public:
  // --- Scene data, in declared order ---
  std::string routeName;  // the chosen route's scene name; empty until a route button sets it
  engine::Ref<engine::GameObject> RouteScreen;
  engine::Ref<engine::GameObject> CustomModeScreen;

  // The scene's route picker: the first live one; a later one destroys its object.
  static engine::Ref<RouteSelection> Instance;

  // A route button: stores the route (whatever the name says).
  void getRoutename(std::string routeName);
  // The confirm button: with a route chosen, logs "selected_Route" and swaps the route screen
  // for the custom-mode screen (directly, not through the screen stack); else nothing.
  void SelectRoute();

  void Awake() override;
  void OnDestroy() override;
};
