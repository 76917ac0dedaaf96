// A route layout: the data of one route scene, read from assets/routes/<Name>.json (the format
// is described in assets/routes/README.md). Everything along the line is placed by track and
// distance, so a layout stays consistent when its curves are edited.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace game::routes {

// The limits of every count and size in a layout (assets/routes/README.md lists them with
// their members). A file outside them is refused with an error naming the member, so a bad
// file can neither exhaust memory nor carry values the scene cannot hold (integers beyond 32
// bits, numbers beyond a float).
namespace layout_limits {
inline constexpr std::uintmax_t kFileBytes = 4 * 1024 * 1024;
inline constexpr size_t kNameBytes = 256;        // every string member
inline constexpr size_t kTracks = 32;
inline constexpr size_t kSplinesPerTrack = 256;
inline constexpr size_t kPointsPerSpline = 4096;
inline constexpr size_t kPoints = 65536;          // over all tracks
inline constexpr float kCoordinate = 100000;      // metres either way from the origin
inline constexpr float kAt = 100000;              // metres along a track
inline constexpr float kOffset = 1000;            // metres across, and up from the rail head
inline constexpr float kYaw = 360;                // degrees either way
inline constexpr float kSide = 5000;              // metres, each side of a box
inline constexpr size_t kStations = 64;
inline constexpr float kPlatformLength = 2000;
inline constexpr float kPlatformWidth = 50;
inline constexpr int kSpeakers = 16;              // per station
inline constexpr size_t kMarkers = 1024;
inline constexpr int kSpeedLimit = 300;           // km/h
inline constexpr size_t kVolumes = 256;
inline constexpr size_t kCameraNodes = 256;
inline constexpr size_t kScenery = 4096;
inline constexpr size_t kTraffic = 16;
inline constexpr float kTrafficSpeed = 300;       // km/h
inline constexpr int kCoaches = 30;               // per AI train
inline constexpr size_t kSignals = 64;
inline constexpr float kPostOffset = 100;         // metres either way
inline constexpr size_t kTrafficPoints = 256;
}  // namespace layout_limits

// A spot beside a track: `at` metres along track `track`, `offset` metres to the right of the
// direction of travel (negative: left), `height` metres up; `yaw` degrees turn it about the up
// axis from facing along the track.
struct TrackPlace {
  int track = 0;
  float at = 0;
  float offset = 0;
  float height = 0;
  float yaw = 0;
};

struct SplineData {
  std::string name;
  std::vector<engine::Vector3> points;
};

struct TrackData {
  std::string name;
  std::vector<SplineData> splines;  // joined end to end
};

struct TrainStart {
  int track = 0;
  float position = 0;  // fraction 0..1 of the track where the locomotive stands
};

struct StationData {
  std::string name;
  TrackPlace place;  // middle of the platform
  float length = 300;
  float width = 8;
  int speakers = 2;
};

// A speed-limit board the HUD reads when the locomotive passes it. The next station named by
// the HUD is the station of the following marker (`upcoming`, by default the next in the list;
// -1 for none).
struct MarkerData {
  TrackPlace place;
  std::string station;
  int speedLimit = 0;
  bool stopCalculatingDistance = false;
  int upcoming = -2;  // -2: the next marker in the list
  engine::Vector3 size{10, 8, 4};
};

// A trigger volume across the track: the trip end, stations' stop zones, ad preloading, the
// washing plant's sensor, stop zone and completion.
struct VolumeData {
  std::string kind;
  std::string name;
  TrackPlace place;
  engine::Vector3 size{10, 8, 20};
};

struct CameraNodeData {
  TrackPlace place;  // the node looks at the track point at `at` unless `yaw` is given
  bool hasYaw = false;
  float fov = 60;
  bool lookAtTarget = true;
  bool fixed = true;
};

struct SceneryData {
  std::string name;
  std::string kind;
  TrackPlace place;
  engine::Vector3 size{10, 10, 10};
};

// An AI train on its own track: a locomotive and `coaches` wagons, every vehicle tagged
// "Traffic", standing with its locomotive at `place` (track and `at`) and running at `speed`
// km/h. An inactive one stands switched off until a release point or a trigger switches it on.
struct TrafficTrainData {
  std::string name;
  TrackPlace place;
  float speed = 60;
  int coaches = 4;
  bool active = true;
};

// A signal held at red until the AI train passes `clearedBy` (usually on the AI train's track);
// the player's locomotive entering `checker` before that fails the trip. The signal's own
// volume (`place`, `size`) sets it back to red as the player's train reaches it when
// `canOverrideSignal`; its lamp post stands `postOffset` metres to the right (negative: left).
struct SignalData {
  std::string name;
  TrackPlace place;
  engine::Vector3 size{10, 8, 4};
  float postOffset = 3.5f;
  bool canOverrideSignal = true;
  TrackPlace clearedBy;
  engine::Vector3 clearedBySize{10, 8, 20};
  TrackPlace checker;
  engine::Vector3 checkerSize{10, 8, 4};
};

// A traffic volume. `kind`: "release" (the player is told to stop; once the train stands,
// traffic train `train` is switched on), "stopCheck" (logs whether the train stood when it
// entered), "trigger" (a collider tagged `targetTag` entering removes (`destroyTarget`) and/or
// switches on (`enableTarget`) traffic train `train`, and with `showMessage` shows `message`,
// by default "OVERTAKING AHEAD!").
struct TrafficPointData {
  std::string kind;
  std::string name;
  TrackPlace place;
  engine::Vector3 size{10, 8, 20};
  int train = -1;  // index into `traffic`; -1 for none
  std::string targetTag = "Loco";
  bool destroyTarget = false;
  bool enableTarget = false;
  bool showMessage = false;
  std::string message;  // empty: the overtaking message
};

struct RouteLayout {
  std::string route;
  std::vector<TrackData> tracks;
  TrainStart train;
  std::vector<StationData> stations;
  std::vector<MarkerData> markers;
  std::optional<VolumeData> tripEnd;
  std::vector<VolumeData> volumes;
  std::vector<CameraNodeData> cameraNodes;
  std::vector<SceneryData> scenery;
  std::vector<TrafficTrainData> traffic;
  std::vector<SignalData> signals;
  std::vector<TrafficPointData> trafficPoints;

  // Reads a layout; on failure returns nothing and sets `error` to a message that names the
  // member at fault ("markers[3].speedLimit: expected an integer"). Every value is checked
  // against layout_limits.
  static std::optional<RouteLayout> Parse(std::string_view text, std::string* error);
  // Parse on a file's text; a file larger than layout_limits::kFileBytes is refused unread.
  static std::optional<RouteLayout> Load(const std::filesystem::path& file, std::string* error);
};

// The file of the route scene `name` below the assets folder.
std::filesystem::path RouteLayoutPath(const std::filesystem::path& assetsDir, const std::string& name);

}  // namespace game::routes
