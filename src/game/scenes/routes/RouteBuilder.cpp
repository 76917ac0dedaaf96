/*
 * Turns a RouteLayout into a live scene of track splines, train manager, stations, markers,
 * volumes, camera nodes, scenery, main camera, sun and driving screen. BuildRoute first checks the
 * layout's places against the track lengths, then runs the Build functions in a fixed order. They
 * share one RouteSceneObjects: BuildRailway fills its tracks, and Place later turns a track index,
 * distance, offset, height and yaw into a world pose on them. Steps registered by name with
 * AddRouteBuildStep run last, so they find the built-in objects already made. BuildRouteScene
 * wraps this for a named route, loading its layout and logging the outcome.
 */
#include "game/scenes/routes/RouteBuilder.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/driving/controls/HUDTrainStatus.h"
#include "game/driving/controls/DrivingScreen.h"
#include "game/driving/train/TrainManager.h"
#include "game/scenes/routes/Models.h"
#include "game/scenes/routes/TrainTemplates.h"
#include "kits/railroad/Route.h"
#include "kits/railroad/RouteManager.h"
#include "kits/railroad/Spline.h"

using namespace engine;

namespace game::routes {

namespace {

// One engine's build steps, in the order their names were first registered.
struct RouteBuildSteps {
  // A vector of pairs, not a map, because the steps run in this order. Names stay unique since
  // AddRouteBuildStep searches before it appends.
  std::vector<std::pair<std::string, RouteBuildStep>> steps;
};

// Null when no engine is running, so each caller has to test the result. The list belongs to the
// current engine and is not shared between engines.
RouteBuildSteps* Steps() { return Engine::HasCurrent() ? &Engine::Current().Service<RouteBuildSteps>() : nullptr; }

// Metres of each track, from the same curve the kit drives on.
std::vector<float> TrackLengths(const RouteLayout& layout) {
  // Indexed like layout.tracks, so a TrackPlace's track number picks its length directly.
  std::vector<float> out;
  for (const auto& track : layout.tracks) {
    float total = 0;
    for (const auto& s : track.splines) {
      // A temporary spline outside the scene: lengths are known before any object is created, and
      // a rejected layout leaves nothing behind.
      railroad::Spline probe;
      probe.controlPoints = s.points;
      total += probe.length();
    }
    out.push_back(total);
  }
  return out;
}

// p.track is used as an index without a test here, so it must already be a valid track number. A
// place exactly at the track's end passes. The error text is written only on failure and only if
// the caller gave a string.
bool CheckPlace(const TrackPlace& p, const std::vector<float>& lengths, const std::string& where, std::string* error) {
  float len = lengths[static_cast<size_t>(p.track)];
  if (p.at <= len) return true;
  if (error) *error = Str(where, ".at: ", p.at, " m lies beyond the end of track ", p.track, " (", len, " m)");
  return false;
}

// Stops at the first place that fails, so the error names a single entry. For example, a second
// station at 1300 m on a 1200 m track 0 is reported under stations[1].at with both lengths.
bool CheckPlaces(const RouteLayout& L, std::string* error) {
  auto lengths = TrackLengths(L);
  auto each = [&](const auto& list, const char* name) {
    for (size_t i = 0; i < list.size(); ++i)
      if (!CheckPlace(list[i].place, lengths, Str(name, "[", i, "]"), error)) return false;
    return true;
  };
  if (!each(L.stations, "stations") || !each(L.markers, "markers") || !each(L.volumes, "volumes") ||
      !each(L.cameraNodes, "cameraNodes") || !each(L.scenery, "scenery") || !each(L.traffic, "traffic") ||
      !each(L.signals, "signals") || !each(L.trafficPoints, "trafficPoints"))
    return false;
  // A signal has two places besides its own, which the generic pass above does not look at.
  for (size_t i = 0; i < L.signals.size(); ++i)
    if (!CheckPlace(L.signals[i].clearedBy, lengths, Str("signals[", i, "].clearedBy"), error) ||
        !CheckPlace(L.signals[i].checker, lengths, Str("signals[", i, "].checker"), error))
      return false;
  if (L.tripEnd && !CheckPlace(L.tripEnd->place, lengths, "tripEnd", error)) return false;
  return true;
}

// Offset is measured to the right of the direction of travel and height along world up. On a track
// heading +Z through (0, 0, 50), an offset of 3 and a height of 1 give (3, 1, 50); a negative
// offset goes to the left. The tracks must have been built first.
Placement Place(const std::vector<railroad::Route*>& tracks, const TrackPlace& p) {
  const railroad::Route* r = tracks[static_cast<size_t>(p.track)];
  Vector3 on = r->GetPoint(p.at);
  Vector3 fwd = r->GetTangent(p.at);
  // The slope is dropped so that objects stand upright on a gradient and the offset stays
  // horizontal.
  Vector3 flat{fwd.x, 0, fwd.z};
  // A vertical or zero tangent has no horizontal direction to normalise, so world forward stands
  // in for it.
  if (flat.sqrMagnitude() < 1e-8f) flat = Vector3::forward();
  flat = flat.normalized();
  Vector3 right = Vector3::Cross(Vector3::up(), flat);
  Placement out;
  out.position = on + right * p.offset + Vector3::up() * p.height;
  // Yaw is multiplied on the right, so it turns the object from the track's heading: 0 faces along
  // the track, 90 faces to its right.
  out.rotation = Quaternion::LookRotation(flat) * Quaternion::Euler(0, p.yaw, 0);
  return out;
}

GameObject* PlacedObject(const std::string& name, Transform* parent, const Placement& at) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetPositionAndRotation(at.position, at.rotation);
  return go;
}

// The object's origin is the middle of the box's base: a box 3 m high spans 0 to 3 m above it.
// Trigger boxes are for volumes that detect, the others are solid.
BoxCollider* Box(GameObject* go, Vector3 size, bool trigger) {
  auto* box = go->AddComponent<BoxCollider>();
  box->size = size;
  box->center = {0, size.y / 2, 0};  // volumes stand on the rail head
  box->isTrigger = trigger;
  return box;
}

Transform* Group(const char* name) { return GameObject::Create(name)->transform(); }

// The steps of a build, in the order their objects are made: every step places things on the
// tracks the first one builds.

void BuildRailway(const RouteLayout& L, RouteSceneObjects& o) {
  // Routes are added in layout order to both the manager and o.tracks, so a layout's track index
  // is valid in either. Splines are likewise kept in order, as they follow each other along the
  // track.
  GameObject* railway = GameObject::Create("Railway");
  o.routeManager = railway->AddComponent<railroad::RouteManager>();
  for (const auto& track : L.tracks) {
    GameObject* tgo = GameObject::Create(track.name, railway->transform());
    auto* route = tgo->AddComponent<railroad::Route>();
    for (const auto& s : track.splines) {
      GameObject* sgo = GameObject::Create(s.name, tgo->transform());
      auto* spline = sgo->AddComponent<railroad::Spline>();
      spline->controlPoints = s.points;
      route->splines.emplace_back(spline);
    }
    o.routeManager->routes.emplace_back(route);
    o.tracks.push_back(route);
  }
}

void BuildTrainManager(const RouteLayout& L, RouteSceneObjects& o) {
  GameObject* tm = GameObject::Create("TrainManager");
  o.trainManager = tm->AddComponent<TrainManager>();
  o.trainManager->Locomotives = AllLocomotiveModels();
  o.trainManager->Coaches = AllCoachModels();
  o.trainManager->trainTrackIndex = L.train.track;
  o.trainManager->trainPosition = L.train.position;
}

// The platform stands beside the track on the station's side, its speakers spaced along it.
StationObjects BuildStation(const StationData& s, Transform* group, const RouteSceneObjects& o) {
  StationObjects so;
  so.station = PlacedObject(s.name, group, Place(o.tracks, s.place));
  // An offset of exactly 0 counts as the right side.
  float side = s.place.offset < 0 ? -1.0f : 1.0f;
  so.platform = GameObject::Create("Platform", so.station->transform());
  // The platform's near edge lies 2 m from the station object: with a width of 4 m its centre is
  // at 4 m and its far edge at 6 m, mirrored for the left side.
  so.platform->transform()->SetLocalPosition({side * (2.0f + s.width / 2), 0, 0});
  so.platform->layer = kEnvironmentLayer;
  Box(so.platform, {s.width, 1.0f, s.length}, false);
  auto* deck = so.platform->AddComponent<MeshRenderer>();
  deck->meshName = "Platform";
  // A platform to the right of the track has the track on its left, so its edge strip goes there.
  deck->mesh = models::Platform(s.width, s.length, side > 0);
  deck->sharedMaterials = {models::ModelMaterial("Platform"), models::ModelMaterial("Platform Edge"), models::ModelMaterial("Shelter")};
  // Name boards near both ends, across the platform, read from the train.
  for (float end : {-1.0f, 1.0f})
    models::AddBoard(so.platform->transform(), "NameBoard", s.name, {0, 1.0f, end * std::max(0.0f, s.length / 2 - 8.0f)}, 90,
                     models::BoardStyle::StationName);
  for (int i = 0; i < s.speakers; ++i) {
    GameObject* sp = GameObject::Create(Str("Speaker ", i), so.platform->transform());
    // Each speaker sits in the middle of an equal share of the length. Four on a 100 m platform
    // land at -37.5, -12.5, 12.5 and 37.5. With no speakers the loop never runs, so there is no
    // division by zero.
    float z = -s.length / 2 + (static_cast<float>(i) + 0.5f) * s.length / static_cast<float>(s.speakers);
    sp->transform()->SetLocalPosition({0, 4.0f, z});
    auto* src = sp->AddComponent<AudioSource>();
    // Keeps the speakers silent until something plays them.
    src->playOnAwake = false;
    so.speakers.push_back(src);
  }
  return so;
}

void BuildStations(const RouteLayout& L, RouteSceneObjects& o) {
  if (L.stations.empty()) return;
  Transform* group = Group("Stations");
  for (const auto& s : L.stations) o.stations.push_back(BuildStation(s, group, o));
}

// Each board reads the next one's station; the links are made once every board exists.
void BuildMarkers(const RouteLayout& L, RouteSceneObjects& o) {
  if (L.markers.empty()) return;
  Transform* group = Group("Markers");
  for (size_t i = 0; i < L.markers.size(); ++i) {
    const auto& m = L.markers[i];
    GameObject* go = PlacedObject(Str("Marker ", i), group, Place(o.tracks, m.place));
    Box(go, m.size, true);
    auto* status = go->AddComponent<HUDTrainStatus>();
    status->StationName = m.station;
    status->SpeedLimit = std::to_string(m.speedLimit);
    status->stopCalculatingDistance = m.stopCalculatingDistance;
    // A limit of 0 or less puts up no board, though the marker still carries the number as its
    // text.
    if (m.speedLimit > 0)
      models::AddBoard(go->transform(), "SpeedBoard", std::to_string(m.speedLimit), {-3.2f, 0, 0}, 0,
                       models::BoardStyle::SpeedLimit);
    o.markers.push_back(go);
  }
  for (size_t i = 0; i < L.markers.size(); ++i) {
    // -2 means the next marker in the list, and other negative values mean none. With three
    // markers, marker 1 at -2 links to marker 2, while marker 2 at -2 gives 3, which is out of
    // range and stays unlinked.
    int next = L.markers[i].upcoming == -2 ? static_cast<int>(i) + 1 : L.markers[i].upcoming;
    if (next >= 0 && static_cast<size_t>(next) < o.markers.size())
      o.markers[i]->GetComponent<HUDTrainStatus>()->upcomingHUDTrainStatus = o.markers[static_cast<size_t>(next)]->GetComponent<HUDTrainStatus>();
  }
}

// The trip end, then the further volumes.
void BuildVolumes(const RouteLayout& L, RouteSceneObjects& o) {
  if (L.tripEnd) {
    o.tripEnd = PlacedObject("TripEnd", nullptr, Place(o.tracks, L.tripEnd->place));
    Box(o.tripEnd, L.tripEnd->size, true);
  }
  if (L.volumes.empty()) return;
  Transform* group = Group("Volumes");
  for (const auto& v : L.volumes) {
    GameObject* go = PlacedObject(v.name, group, Place(o.tracks, v.place));
    Box(go, v.size, true);
    o.volumes.push_back(go);
  }
}

void BuildCameraNodes(const RouteLayout& L, RouteSceneObjects& o) {
  if (L.cameraNodes.empty()) return;
  Transform* group = Group("CameraNodes");
  for (size_t i = 0; i < L.cameraNodes.size(); ++i) {
    const auto& c = L.cameraNodes[i];
    Placement at = Place(o.tracks, c.place);
    // A yaw given in the layout wins; otherwise the node is aimed at the track.
    if (!c.hasYaw) {
      // Looks at the rails it stands beside, from its height.
      TrackPlace onTrack = c.place;
      // The target is the same distance along the track, 2 m above the rails. A node at offset 10
      // and height 5 therefore looks 10 m sideways and 3 m down.
      onTrack.offset = 0;
      onTrack.height = 2.0f;
      Vector3 look = Place(o.tracks, onTrack).position - at.position;
      // A node standing on its own target has no direction to look in and keeps the track's
      // heading.
      if (look.sqrMagnitude() > 1e-6f) at.rotation = Quaternion::LookRotation(look);
    }
    GameObject* go = PlacedObject(Str("Node ", i), group, at);
    go->layer = kCameraNodeLayer;
    o.cameraNodes.push_back(go);
  }
}

void BuildScenery(const RouteLayout& L, RouteSceneObjects& o) {
  if (L.scenery.empty()) return;
  Transform* group = Group("Scenery");
  for (const auto& s : L.scenery) {
    GameObject* go = PlacedObject(s.name, group, Place(o.tracks, s.place));
    go->layer = kEnvironmentLayer;
    Box(go, s.size, false);
    // Trees and buildings get their shapes; anything else (bridges, walls) stays its volume.
    bool tree = models::LooksLikeTree(s.name);
    // The object is still recorded and keeps its collider; it just gets no mesh here.
    if (!tree && !models::LooksLikeBuilding(s.name)) {
      o.scenery.push_back(go);
      continue;
    }
    auto* shape = go->AddComponent<MeshRenderer>();
    shape->meshName = tree ? "Tree" : "Building";
    shape->mesh = tree ? models::Tree(s.size.x, s.size.y, s.size.z) : models::Building(s.size.x, s.size.y, s.size.z);
    shape->sharedMaterials = tree ? std::vector{models::ModelMaterial("Leaves"), models::ModelMaterial("Trunk")}
                                  : std::vector{models::ModelMaterial("Wall"), models::ModelMaterial("Roof")};
    o.scenery.push_back(go);
  }
}

// The main camera, the sun and the driving screen (whose lamps and light switch those).
void BuildViewAndScreen(const RouteLayout& L, RouteSceneObjects& o) {
  // A view from beside the start until the camera rig takes over.
  TrackPlace camSpot{L.train.track, o.tracks[static_cast<size_t>(L.train.track)]->length() * L.train.position, 12.0f, 6.0f, 0};
  // The train position is a fraction of the track length: 0.25 on a 2000 m track puts the camera
  // at 500 m.
  Placement cam = Place(o.tracks, camSpot);
  o.mainCamera = GameObject::Create("Main Camera");
  o.mainCamera->tag = "MainCamera";
  o.mainCamera->transform()->SetPosition(cam.position);
  // From the right of the track, -90 degrees of yaw turns the view towards the rails and 10
  // degrees of pitch tilts it down.
  o.mainCamera->transform()->SetRotation(cam.rotation * Quaternion::Euler(10, -90, 0));
  auto* camera = o.mainCamera->AddComponent<Camera>();
  camera->farClipPlane = 3000.0f;
  o.sun = GameObject::Create("Directional Light");
  o.sun->transform()->SetEulerAngles({50, -30, 0});
  auto* light = o.sun->AddComponent<Light>();
  light->type = LightType::Directional;
  o.canvas = driving::BuildDrivingScreen({TrainMaterial(driving::kFlasherLampMaterial), TrainMaterial(driving::kMarkerLampMaterial),
                                          TrainMaterial(driving::kRearTailLampMaterial), light, nullptr})
                 .canvas;
}

}  // namespace

// Registering a name again replaces the step but keeps its place in the order: with A, B and C
// registered, a new B still runs between A and C.
void AddRouteBuildStep(const std::string& name, RouteBuildStep step) {
  RouteBuildSteps* list = Steps();
  if (!list) {
    Debug::LogError(Str("[RouteScene] Build step '", name, "' not added: no engine is running"));
    return;
  }
  auto& steps = list->steps;
  auto it = std::find_if(steps.begin(), steps.end(), [&](const auto& s) { return s.first == name; });
  if (it != steps.end())
    it->second = std::move(step);
  else
    steps.emplace_back(name, std::move(step));
}

// Does nothing for an unknown name or when no engine is running.
void RemoveRouteBuildStep(const std::string& name) {
  if (RouteBuildSteps* list = Steps())
    std::erase_if(list->steps, [&](const auto& s) { return s.first == name; });
}

// A failed check returns before anything is created and leaves out untouched. On success out
// receives the objects, whose layout pointer still refers to L, so it is valid only as long as the
// caller keeps L alive.
bool BuildRoute(const RouteLayout& L, std::string* error, RouteSceneObjects* out) {
  if (!CheckPlaces(L, error)) return false;
  LayerMask::SetLayerName(kEnvironmentLayer, "Environment");
  LayerMask::SetLayerName(kCameraNodeLayer, "CameraNode");
  // Comes before BuildViewAndScreen fetches the lamp materials and hands them to the driving
  // screen.
  ResetTrainMaterials();

  RouteSceneObjects o;
  o.layout = &L;
  // The railway has to come first because Place reads o.tracks; the camera also needs the starting
  // track's length.
  BuildRailway(L, o);
  BuildTrainManager(L, o);
  BuildStations(L, o);
  BuildMarkers(L, o);
  BuildVolumes(L, o);
  BuildCameraNodes(L, o);
  BuildScenery(L, o);
  BuildViewAndScreen(L, o);

  // A copy: a step may register or remove others; that takes effect from the next build.
  std::vector<std::pair<std::string, RouteBuildStep>> steps;
  if (RouteBuildSteps* list = Steps()) steps = list->steps;
  for (auto& [name, step] : steps)
    if (step) step(o);
  // Moved out only after the steps have run, because they receive o by reference and may still
  // change it.
  if (out) *out = std::move(o);
  return true;
}

void BuildRouteScene(const std::string& name) {
  auto file = RouteLayoutPath(Application::streamingAssetsPath(), name);
  std::string error;
  auto layout = RouteLayout::Load(file, &error);
  // A file that loads but names another route is refused, so a layout saved under the wrong name
  // is not built.
  if (layout && layout->route != name) {
    error = Str("route: names \"", layout->route, "\", not \"", name, "\"");
    layout.reset();
  }
  // The layout must outlive the build steps only; objects copy what they need.
  if (!layout || !BuildRoute(*layout, &error)) {
    // One message serves all three failures, loading, a wrong name or a misplaced entry, since
    // each leaves its reason in error.
    Debug::LogError(Str("[RouteScene] ", name, ": ", file.string(), ": ", error));
    return;
  }
  Debug::Log(Str("[RouteScene] ", name, " built from ", file.string()));
}

}  // namespace game::routes
