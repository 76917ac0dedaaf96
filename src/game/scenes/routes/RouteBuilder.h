// The route builder: turns a route layout into the objects of a route scene.
//
//   "Railway"          RouteManager; one child per track (Route) with its splines (Spline)
//   "TrainManager"     TrainManager listing every built-in locomotive, coach and end-of-train
//                      model; the train starts on the layout's track and position
//   "Stations/<name>"  platform (scenery collider) and speakers (AudioSource children)
//   "Markers/Marker i" speed-limit boards (HUDTrainStatus): trigger boxes across the track,
//                      each naming the next marker along the line
//   "TripEnd"          the trip-end trigger box
//   "Volumes/<name>"   further trigger boxes (ad preload, washing plant, missions)
//   "CameraNodes/Node i" trackside camera spots on the "CameraNode" layer
//   "Scenery/<name>"   solid boxes on the "Environment" layer (they block camera spots)
//   "Main Camera", "Directional Light", then the driving screen (controls and HUD)
//
// Components of later subsystems (trip end, camera nodes, announcements, missions) are
// attached by build steps registered with AddRouteBuildStep; each step sees the built objects
// beside the layout entries they came from, while the scene is still data (before Awake).
// Steps run in the order they were registered, which is the order their objects are created
// and woken; the names only identify them. The steps belong to the running engine: a new
// engine starts with none.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/scenes/routes/RouteLayout.h"

namespace engine {
class GameObject;
class AudioSource;
}  // namespace engine
namespace railroad {
class Route;
class RouteManager;
}  // namespace railroad
class TrainManager;

namespace game::routes {

inline constexpr int kEnvironmentLayer = 8;  // "Environment"
inline constexpr int kCameraNodeLayer = 9;   // "CameraNode"

struct StationObjects {
  engine::GameObject* station = nullptr;
  engine::GameObject* platform = nullptr;
  std::vector<engine::AudioSource*> speakers;
};

// What a build produced; each list lines up with the layout's list of the same name.
struct RouteSceneObjects {
  const RouteLayout* layout = nullptr;
  railroad::RouteManager* routeManager = nullptr;
  std::vector<railroad::Route*> tracks;
  TrainManager* trainManager = nullptr;
  std::vector<StationObjects> stations;
  std::vector<engine::GameObject*> markers;
  engine::GameObject* tripEnd = nullptr;
  std::vector<engine::GameObject*> volumes;
  std::vector<engine::GameObject*> cameraNodes;
  std::vector<engine::GameObject*> scenery;
  engine::GameObject* mainCamera = nullptr;
  engine::GameObject* sun = nullptr;
  engine::GameObject* canvas = nullptr;  // the driving screen's
};

using RouteBuildStep = std::function<void(RouteSceneObjects&)>;
// Adds a step run at the end of every route scene build, after the steps added before it. A
// step added again under its name replaces the earlier one in its place. Without a running
// engine nothing is added and an error is logged. Changes made by a running step apply from
// the next build.
void AddRouteBuildStep(const std::string& name, RouteBuildStep step);
void RemoveRouteBuildStep(const std::string& name);

// World position and rotation of a spot beside a track.
struct Placement {
  engine::Vector3 position;
  engine::Quaternion rotation;
};

// Builds the scene's objects from `layout` (call it inside a scene builder). Checks first that
// every placement lies on its track; on a fault nothing is built, false is returned and
// `error` names the entry.
bool BuildRoute(const RouteLayout& layout, std::string* error, RouteSceneObjects* out = nullptr);

// The scene builder of route `name`: reads assets/routes/<name>.json and builds it. A missing or
// bad file logs "[RouteScene] <name>: <file>: <reason>" and leaves the scene empty.
void BuildRouteScene(const std::string& name);

}  // namespace game::routes
