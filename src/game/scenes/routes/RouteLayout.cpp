#include "game/scenes/routes/RouteLayout.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/Files.h"

using engine::Str;
using engine::Vector3;
using nlohmann::json;

namespace game::routes {

namespace {

struct LayoutError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw LayoutError(where + ": " + what);
}

std::string Member(const std::string& where, const char* key) { return where.empty() ? key : where + "." + key; }
std::string Index(const std::string& where, size_t i) { return where + "[" + std::to_string(i) + "]"; }

const json* Find(const json& obj, const char* key) {
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

const json& Require(const json& obj, const std::string& where, const char* key) {
  const json* v = Find(obj, key);
  if (!v) Fail(Member(where, key), "missing");
  return *v;
}

// Both bounds included; the check runs on the double, before anything is narrowed.
float ToFloat(const json& v, const std::string& where, double lo, double hi) {
  if (!v.is_number()) Fail(where, "expected a number");
  double d = v.get<double>();
  if (!std::isfinite(d)) Fail(where, "expected a finite number");
  if (d < lo || d > hi) Fail(where, Str("must lie between ", lo, " and ", hi));
  return static_cast<float>(d);
}

// Above 0, up to `hi`.
float ToPositive(const json& v, const std::string& where, double hi) {
  if (!v.is_number()) Fail(where, "expected a number");
  double d = v.get<double>();
  if (!std::isfinite(d)) Fail(where, "expected a finite number");
  // Tested as a float too: a value too small for one would make a side of 0.
  if (!(static_cast<float>(d) > 0) || d > hi) Fail(where, Str("must lie above 0 and up to ", hi));
  return static_cast<float>(d);
}

float FloatOr(const json& obj, const std::string& where, const char* key, float fallback, double lo, double hi) {
  const json* v = Find(obj, key);
  return v ? ToFloat(*v, Member(where, key), lo, hi) : fallback;
}

// An integer read whole, whatever its size, so that one outside 32 bits is refused rather
// than cut down to a small one; nothing for a value beyond 64 signed bits.
std::optional<std::int64_t> Whole(const json& v) {
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  return v.get<std::int64_t>();
}

int ToInt(const json& v, const std::string& where, int lo, int hi) {
  if (!v.is_number_integer()) Fail(where, "expected an integer");
  auto w = Whole(v);
  if (!w || *w < lo || *w > hi) Fail(where, Str("must lie between ", lo, " and ", hi));
  return static_cast<int>(*w);
}

// An index into a list of `count` entries (`what`: "track", "other marker", ...).
int IndexInto(const json& v, const std::string& where, size_t count, const char* expected, const char* what) {
  if (!v.is_number_integer()) Fail(where, expected);
  auto w = Whole(v);
  if (!w || *w < 0 || static_cast<std::uint64_t>(*w) >= count) Fail(where, std::string("no ") + what + " " + v.dump());
  return static_cast<int>(*w);
}

int IntOr(const json& obj, const std::string& where, const char* key, int fallback, int lo, int hi) {
  const json* v = Find(obj, key);
  return v ? ToInt(*v, Member(where, key), lo, hi) : fallback;
}

bool BoolOr(const json& obj, const std::string& where, const char* key, bool fallback) {
  const json* v = Find(obj, key);
  if (!v) return fallback;
  if (!v->is_boolean()) Fail(Member(where, key), "expected true or false");
  return v->get<bool>();
}

std::string StringOr(const json& obj, const std::string& where, const char* key, std::string fallback) {
  const json* v = Find(obj, key);
  if (!v) return fallback;
  if (!v->is_string()) Fail(Member(where, key), "expected a string");
  const auto& text = v->get_ref<const std::string&>();
  if (text.size() > layout_limits::kNameBytes)
    Fail(Member(where, key), Str("longer than ", layout_limits::kNameBytes, " bytes"));
  return text;
}

// A list of up to `limit` entries; checked before any entry is read.
const json& ArrayOf(const json& obj, const std::string& where, const char* key, bool required, size_t limit) {
  static const json empty = json::array();
  const json* v = Find(obj, key);
  if (!v) {
    if (required) Fail(Member(where, key), "missing");
    return empty;
  }
  if (!v->is_array()) Fail(Member(where, key), "expected an array");
  if (v->size() > limit) Fail(Member(where, key), Str("more than ", limit, " entries"));
  return *v;
}

void RequireObject(const json& v, const std::string& where) {
  if (!v.is_object()) Fail(where, "expected an object");
}

Vector3 ToVector(const json& v, const std::string& where, double lo, double hi) {
  if (!v.is_array() || v.size() != 3) Fail(where, "expected [x, y, z]");
  return {ToFloat(v[0], Index(where, 0), lo, hi), ToFloat(v[1], Index(where, 1), lo, hi),
          ToFloat(v[2], Index(where, 2), lo, hi)};
}

Vector3 SizeOr(const json& obj, const std::string& where, Vector3 fallback) {
  const json* v = Find(obj, "size");
  if (!v) return fallback;
  std::string w = Member(where, "size");
  if (!v->is_array() || v->size() != 3) Fail(w, "expected [width, height, length]");
  return {ToPositive((*v)[0], Index(w, 0), layout_limits::kSide), ToPositive((*v)[1], Index(w, 1), layout_limits::kSide),
          ToPositive((*v)[2], Index(w, 2), layout_limits::kSide)};
}

TrackPlace ReadPlace(const json& obj, const std::string& where, size_t trackCount) {
  using namespace layout_limits;
  TrackPlace p;
  if (const json* track = Find(obj, "track"))
    p.track = IndexInto(*track, Member(where, "track"), trackCount, "expected an integer", "track");
  p.at = ToFloat(Require(obj, where, "at"), Member(where, "at"), 0, kAt);
  p.offset = FloatOr(obj, where, "offset", 0, -kOffset, kOffset);
  p.height = FloatOr(obj, where, "height", 0, -kOffset, kOffset);
  p.yaw = FloatOr(obj, where, "yaw", 0, -kYaw, kYaw);
  return p;
}

RouteLayout Read(const json& root) {
  using namespace layout_limits;
  RequireObject(root, "layout");
  RouteLayout L;
  const json& routeName = Require(root, "", "route");
  if (!routeName.is_string() || routeName.get<std::string>().empty()) Fail("route", "expected a non-empty string");
  L.route = StringOr(root, "", "route", "");

  const json& tracks = ArrayOf(root, "", "tracks", true, kTracks);
  if (tracks.empty()) Fail("tracks", "a route needs at least one track");
  size_t totalPoints = 0;
  for (size_t i = 0; i < tracks.size(); ++i) {
    std::string w = Index("tracks", i);
    RequireObject(tracks[i], w);
    TrackData t;
    t.name = StringOr(tracks[i], w, "name", "Track " + std::to_string(i));
    const json& splines = ArrayOf(tracks[i], w, "splines", true, kSplinesPerTrack);
    if (splines.empty()) Fail(Member(w, "splines"), "a track needs at least one spline");
    for (size_t j = 0; j < splines.size(); ++j) {
      std::string ws = Index(Member(w, "splines"), j);
      RequireObject(splines[j], ws);
      SplineData s;
      s.name = StringOr(splines[j], ws, "name", t.name + " " + std::to_string(j));
      const json& pts = ArrayOf(splines[j], ws, "points", true, kPointsPerSpline);
      if (pts.size() < 2) Fail(Member(ws, "points"), "a spline needs at least two points");
      totalPoints += pts.size();
      if (totalPoints > kPoints) Fail(Member(ws, "points"), Str("more than ", kPoints, " points in the layout"));
      for (size_t k = 0; k < pts.size(); ++k) {
        s.points.push_back(ToVector(pts[k], Index(Member(ws, "points"), k), -kCoordinate, kCoordinate));
        if (k > 0 && Vector3::Distance(s.points[k], s.points[k - 1]) < 0.01f)
          Fail(Index(Member(ws, "points"), k), "repeats the point before it");
      }
      t.splines.push_back(std::move(s));
    }
    L.tracks.push_back(std::move(t));
  }
  size_t n = L.tracks.size();

  const json& train = Require(root, "", "train");
  RequireObject(train, "train");
  if (const json* track = Find(train, "track")) L.train.track = IndexInto(*track, "train.track", n, "expected an integer", "track");
  L.train.position = ToFloat(Require(train, "train", "position"), "train.position", 0, 1);

  const json& stations = ArrayOf(root, "", "stations", false, kStations);
  for (size_t i = 0; i < stations.size(); ++i) {
    std::string w = Index("stations", i);
    RequireObject(stations[i], w);
    StationData s;
    s.name = StringOr(stations[i], w, "name", "");
    if (s.name.empty()) Fail(Member(w, "name"), "a station needs a name");
    s.place = ReadPlace(stations[i], w, n);
    if (const json* v = Find(stations[i], "length")) s.length = ToPositive(*v, Member(w, "length"), kPlatformLength);
    if (const json* v = Find(stations[i], "width")) s.width = ToPositive(*v, Member(w, "width"), kPlatformWidth);
    s.speakers = IntOr(stations[i], w, "speakers", s.speakers, 0, kSpeakers);
    L.stations.push_back(std::move(s));
  }

  const json& markers = ArrayOf(root, "", "markers", false, kMarkers);
  for (size_t i = 0; i < markers.size(); ++i) {
    std::string w = Index("markers", i);
    RequireObject(markers[i], w);
    MarkerData m;
    m.place = ReadPlace(markers[i], w, n);
    m.station = StringOr(markers[i], w, "station", "");
    m.speedLimit = ToInt(Require(markers[i], w, "speedLimit"), Member(w, "speedLimit"), 1, kSpeedLimit);
    m.stopCalculatingDistance = BoolOr(markers[i], w, "stopCalculatingDistance", false);
    const json* up = Find(markers[i], "upcoming");
    if (up && up->is_null()) {
      m.upcoming = -1;
    } else if (up) {
      m.upcoming = IndexInto(*up, Member(w, "upcoming"), markers.size(), "expected a marker index or null", "other marker");
      if (static_cast<size_t>(m.upcoming) == i) Fail(Member(w, "upcoming"), "no other marker " + up->dump());
    }
    m.size = SizeOr(markers[i], w, m.size);
    L.markers.push_back(std::move(m));
  }

  auto readVolume = [&](const json& v, const std::string& w, const std::string& defaultKind) {
    RequireObject(v, w);
    VolumeData d;
    d.kind = StringOr(v, w, "kind", defaultKind);
    if (d.kind.empty()) Fail(Member(w, "kind"), "a volume needs a kind");
    d.name = StringOr(v, w, "name", d.kind);
    d.place = ReadPlace(v, w, n);
    d.size = SizeOr(v, w, d.size);
    return d;
  };
  if (const json* te = Find(root, "tripEnd")) L.tripEnd = readVolume(*te, "tripEnd", "tripEnd");
  const json& volumes = ArrayOf(root, "", "volumes", false, kVolumes);
  for (size_t i = 0; i < volumes.size(); ++i) L.volumes.push_back(readVolume(volumes[i], Index("volumes", i), ""));

  const json& nodes = ArrayOf(root, "", "cameraNodes", false, kCameraNodes);
  for (size_t i = 0; i < nodes.size(); ++i) {
    std::string w = Index("cameraNodes", i);
    RequireObject(nodes[i], w);
    CameraNodeData c;
    c.place = ReadPlace(nodes[i], w, n);
    c.hasYaw = Find(nodes[i], "yaw") != nullptr;
    c.fov = FloatOr(nodes[i], w, "fov", c.fov, 0, 180);
    if (c.fov <= 0 || c.fov >= 180) Fail(Member(w, "fov"), "must lie between 0 and 180");
    c.lookAtTarget = BoolOr(nodes[i], w, "lookAtTarget", c.lookAtTarget);
    c.fixed = BoolOr(nodes[i], w, "fixed", c.fixed);
    L.cameraNodes.push_back(c);
  }

  const json& scenery = ArrayOf(root, "", "scenery", false, kScenery);
  for (size_t i = 0; i < scenery.size(); ++i) {
    std::string w = Index("scenery", i);
    RequireObject(scenery[i], w);
    SceneryData s;
    s.kind = StringOr(scenery[i], w, "kind", "building");
    s.name = StringOr(scenery[i], w, "name", s.kind + " " + std::to_string(i));
    s.place = ReadPlace(scenery[i], w, n);
    s.size = SizeOr(scenery[i], w, s.size);
    L.scenery.push_back(std::move(s));
  }

  const json& traffic = ArrayOf(root, "", "traffic", false, kTraffic);
  for (size_t i = 0; i < traffic.size(); ++i) {
    std::string w = Index("traffic", i);
    RequireObject(traffic[i], w);
    TrafficTrainData t;
    t.name = StringOr(traffic[i], w, "name", "Traffic " + std::to_string(i));
    t.place = ReadPlace(traffic[i], w, n);
    if (const json* v = Find(traffic[i], "speed")) t.speed = ToPositive(*v, Member(w, "speed"), kTrafficSpeed);
    t.coaches = IntOr(traffic[i], w, "coaches", t.coaches, 0, kCoaches);
    t.active = BoolOr(traffic[i], w, "active", t.active);
    L.traffic.push_back(std::move(t));
  }

  auto readSubVolume = [&](const json& obj, const std::string& where, const char* key, TrackPlace& place,
                           Vector3& size) {
    std::string w = Member(where, key);
    const json& v = Require(obj, where, key);
    RequireObject(v, w);
    place = ReadPlace(v, w, n);
    size = SizeOr(v, w, size);
  };
  const json& signals = ArrayOf(root, "", "signals", false, kSignals);
  for (size_t i = 0; i < signals.size(); ++i) {
    std::string w = Index("signals", i);
    RequireObject(signals[i], w);
    SignalData s;
    s.name = StringOr(signals[i], w, "name", "Signal " + std::to_string(i));
    s.place = ReadPlace(signals[i], w, n);
    s.size = SizeOr(signals[i], w, s.size);
    s.postOffset = FloatOr(signals[i], w, "postOffset", s.postOffset, -kPostOffset, kPostOffset);
    s.canOverrideSignal = BoolOr(signals[i], w, "canOverrideSignal", s.canOverrideSignal);
    readSubVolume(signals[i], w, "clearedBy", s.clearedBy, s.clearedBySize);
    readSubVolume(signals[i], w, "checker", s.checker, s.checkerSize);
    L.signals.push_back(std::move(s));
  }

  const json& points = ArrayOf(root, "", "trafficPoints", false, kTrafficPoints);
  for (size_t i = 0; i < points.size(); ++i) {
    std::string w = Index("trafficPoints", i);
    RequireObject(points[i], w);
    TrafficPointData p;
    Require(points[i], w, "kind");
    p.kind = StringOr(points[i], w, "kind", "");
    if (p.kind != "release" && p.kind != "stopCheck" && p.kind != "trigger")
      Fail(Member(w, "kind"), "expected \"release\", \"stopCheck\" or \"trigger\"");
    p.name = StringOr(points[i], w, "name", p.kind + " " + std::to_string(i));
    p.place = ReadPlace(points[i], w, n);
    p.size = SizeOr(points[i], w, p.size);
    const json* train = Find(points[i], "train");
    if (train && !train->is_null()) {
      p.train = IndexInto(*train, Member(w, "train"), L.traffic.size(), "expected a traffic index or null", "traffic train");
    }
    if (p.kind == "release" && p.train < 0) Fail(Member(w, "train"), "a release point needs a traffic train");
    p.targetTag = StringOr(points[i], w, "targetTag", p.targetTag);
    p.destroyTarget = BoolOr(points[i], w, "destroyTarget", false);
    p.enableTarget = BoolOr(points[i], w, "enableTarget", false);
    p.showMessage = BoolOr(points[i], w, "showMessage", false);
    p.message = StringOr(points[i], w, "message", "");
    L.trafficPoints.push_back(std::move(p));
  }
  return L;
}

}  // namespace

std::optional<RouteLayout> RouteLayout::Parse(std::string_view text, std::string* error) {
  try {
    json root = json::parse(text);
    return Read(root);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

std::optional<RouteLayout> RouteLayout::Load(const std::filesystem::path& file, std::string* error) {
  std::error_code ec;
  auto bytes = std::filesystem::file_size(file, ec);
  if (!ec && bytes > layout_limits::kFileBytes) {
    if (error) *error = Str("larger than ", layout_limits::kFileBytes, " bytes");
    return std::nullopt;
  }
  std::string readError;
  auto text = engine::ReadTextFile(file, &readError);
  if (!text) {
    if (error) *error = readError.empty() ? "cannot be read" : readError;
    return std::nullopt;
  }
  return Parse(*text, error);
}

std::filesystem::path RouteLayoutPath(const std::filesystem::path& assetsDir, const std::string& name) {
  return assetsDir / "routes" / (name + ".json");
}

}  // namespace game::routes
