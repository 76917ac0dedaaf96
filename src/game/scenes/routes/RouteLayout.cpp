/*
 * Turns the JSON text of a route layout into a RouteLayout, or into one message naming the first
 * fault met. Load checks the file's size and reads it, Parse builds the JSON tree, and Read walks
 * that tree, handing each section to its own reader. The readers share small helpers that check
 * type and range and carry a path such as "tracks[0].splines[1]" for the message. A fault is
 * thrown from wherever it is found and caught in Parse, so no half-filled layout gets out. Keys
 * that no reader asks for are ignored, so a misspelt optional key gives the default without a
 * message.
 */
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

// Thrown for a fault in the layout's content. It derives from std::runtime_error so that the
// single handler in Parse catches it together with the JSON library's own exceptions.
struct LayoutError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Being noreturn lets callers use a value right after the test that guards it.
// Fail("markers[2].speedLimit", "missing") gives the text "markers[2].speedLimit: missing".
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw LayoutError(where + ": " + what);
}

// The top level has an empty path, so its members appear as "tracks" and not ".tracks".
std::string Member(const std::string& where, const char* key) { return where.empty() ? key : where + "." + key; }
std::string Index(const std::string& where, size_t i) { return where + "[" + std::to_string(i) + "]"; }

// Null means the key is absent. A key written with the value null is still found, so optional
// members refuse it as the wrong type unless their reader tests for null. The pointer refers into
// the parsed tree and lasts only as long as that does.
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
  // A NaN would pass the range test below, since both of its comparisons would be false.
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

// The bounds apply to a value from the file; the fallback is returned unchecked, so it has to be a
// sensible value already.
float FloatOr(const json& obj, const std::string& where, const char* key, float fallback, double lo, double hi) {
  const json* v = Find(obj, key);
  return v ? ToFloat(*v, Member(where, key), lo, hi) : fallback;
}

// An integer read whole, whatever its size, so that one outside 32 bits is refused rather
// than cut down to a small one; nothing for a value beyond 64 signed bits.
std::optional<std::int64_t> Whole(const json& v) {
  // Unsigned values need their own path: read as signed, one above the 64-bit signed maximum would
  // turn negative. Narrowed straight to 32 bits, 4294967297 would become 1 and pass as a valid
  // index.
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  // Both callers have tested is_number_integer before this, so no fraction is cut off here.
  return v.get<std::int64_t>();
}

// The comparison is made in 64 bits and the cast comes after it, so the result is exact. A number
// written with a fraction or exponent, such as 3.0, is a float in the JSON tree and is refused.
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
  // With two tracks, 0 and 1 pass, while 2 fails with "no track 2" and -1 with "no track -1". A
  // count of 0 refuses every index.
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

// An empty string in the file is returned as such and does not bring in the fallback; callers that
// need text test for that themselves. The limit counts bytes, so accented letters use up more than
// one each.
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
  // Static because a reference to it is returned: an absent optional list then reads as one with
  // no entries, and the caller's loop simply doesn't run.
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
  // Braces evaluate their items from left to right, so with several bad components the first is
  // the one reported.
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

// Reads the position shared by everything placed beside a track. Only `at` is required; without
// `track` the default of TrackPlace stays. `at` is checked against a general ceiling, not the
// length of the chosen track, which BuildRoute checks later.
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

// One reader per section of assets/routes/README.md (top level, tracks, track places, the
// members, signals and AI traffic). They run in a fixed order, because places need the tracks
// and traffic points the traffic read before them; so of several faults, a file always reports
// the same one, whatever the order of its members.

// Each entry of a list member, checked to be an object before `read` sees it.
template <class T, class ReadEntry>
std::vector<T> ReadEach(const json& list, const char* key, ReadEntry read) {
  // The index goes to `read` as well, for default names and for markers, which compare it with
  // their own reference. A fault in one entry throws out of the loop and drops the entries already
  // read.
  std::vector<T> out;
  for (size_t i = 0; i < list.size(); ++i) {
    std::string w = Index(key, i);
    RequireObject(list[i], w);
    out.push_back(read(list[i], w, i));
  }
  return out;
}

// Require separates a missing name from an empty one. The last call reads the same member again to
// apply the length limit of StringOr.
std::string ReadRouteName(const json& root) {
  const json& routeName = Require(root, "", "route");
  if (!routeName.is_string() || routeName.get<std::string>().empty()) Fail("route", "expected a non-empty string");
  return StringOr(root, "", "route", "");
}

// `totalPoints` counts the points of the splines read so far, across tracks.
SplineData ReadSpline(const json& v, const std::string& w, size_t j, const std::string& trackName,
                      size_t& totalPoints) {
  using namespace layout_limits;
  RequireObject(v, w);
  SplineData s;
  // The default joins the track's name and the spline's index: the second spline of "Track 0"
  // becomes "Track 0 1".
  s.name = StringOr(v, w, "name", trackName + " " + std::to_string(j));
  const json& pts = ArrayOf(v, w, "points", true, kPointsPerSpline);
  const std::string wp = Member(w, "points");
  if (pts.size() < 2) Fail(wp, "a spline needs at least two points");
  // Added before the points are read, so a layout over the total is refused before this spline's
  // points are converted.
  totalPoints += pts.size();
  if (totalPoints > kPoints) Fail(wp, Str("more than ", kPoints, " points in the layout"));
  for (size_t k = 0; k < pts.size(); ++k) {
    s.points.push_back(ToVector(pts[k], Index(wp, k), -kCoordinate, kCoordinate));
    // Only neighbours are compared, so a spline of three or more points may end where it began.
    // The distance is taken between the stored floats, not the doubles in the file.
    if (k > 0 && Vector3::Distance(s.points[k], s.points[k - 1]) < 0.01f) Fail(Index(wp, k), "repeats the point before it");
  }
  return s;
}

std::vector<TrackData> ReadTracks(const json& root) {
  const json& tracks = ArrayOf(root, "", "tracks", true, layout_limits::kTracks);
  if (tracks.empty()) Fail("tracks", "a route needs at least one track");
  std::vector<TrackData> out;
  // Declared outside the loop because the limit covers the whole layout; inside it, each track
  // would get the full allowance.
  size_t totalPoints = 0;
  for (size_t i = 0; i < tracks.size(); ++i) {
    std::string w = Index("tracks", i);
    RequireObject(tracks[i], w);
    TrackData t;
    t.name = StringOr(tracks[i], w, "name", "Track " + std::to_string(i));
    const json& splines = ArrayOf(tracks[i], w, "splines", true, layout_limits::kSplinesPerTrack);
    if (splines.empty()) Fail(Member(w, "splines"), "a track needs at least one spline");
    for (size_t j = 0; j < splines.size(); ++j)
      t.splines.push_back(ReadSpline(splines[j], Index(Member(w, "splines"), j), j, t.name, totalPoints));
    out.push_back(std::move(t));
  }
  return out;
}

TrainStart ReadTrain(const json& root, size_t trackCount) {
  const json& train = Require(root, "", "train");
  RequireObject(train, "train");
  TrainStart t;
  if (const json* track = Find(train, "track"))
    t.track = IndexInto(*track, "train.track", trackCount, "expected an integer", "track");
  // Unlike the `at` of other places, this value runs from 0 to 1, both included.
  t.position = ToFloat(Require(train, "train", "position"), "train.position", 0, 1);
  return t;
}

StationData ReadStation(const json& v, const std::string& w, size_t trackCount) {
  using namespace layout_limits;
  StationData s;
  s.name = StringOr(v, w, "name", "");
  // A missing name and an empty one both end here, because the fallback above is empty.
  if (s.name.empty()) Fail(Member(w, "name"), "a station needs a name");
  s.place = ReadPlace(v, w, trackCount);
  if (const json* len = Find(v, "length")) s.length = ToPositive(*len, Member(w, "length"), kPlatformLength);
  if (const json* wid = Find(v, "width")) s.width = ToPositive(*wid, Member(w, "width"), kPlatformWidth);
  s.speakers = IntOr(v, w, "speakers", s.speakers, 0, kSpeakers);
  return s;
}

// Marker `i` of `count`: its `upcoming` names another marker, or null for none.
MarkerData ReadMarker(const json& v, const std::string& w, size_t i, size_t count, size_t trackCount) {
  MarkerData m;
  m.place = ReadPlace(v, w, trackCount);
  m.station = StringOr(v, w, "station", "");
  m.speedLimit = ToInt(Require(v, w, "speedLimit"), Member(w, "speedLimit"), 1, layout_limits::kSpeedLimit);
  m.stopCalculatingDistance = BoolOr(v, w, "stopCalculatingDistance", false);
  // Three cases: a missing `upcoming` keeps the default of MarkerData, null gives -1, and a number
  // must be the index of another marker.
  const json* up = Find(v, "upcoming");
  if (up && up->is_null()) {
    m.upcoming = -1;
  } else if (up) {
    // `count` is the size of the whole list in the file, so a marker may name one that comes after
    // it and has not been read yet.
    m.upcoming = IndexInto(*up, Member(w, "upcoming"), count, "expected a marker index or null", "other marker");
    if (static_cast<size_t>(m.upcoming) == i) Fail(Member(w, "upcoming"), "no other marker " + up->dump());
  }
  m.size = SizeOr(v, w, m.size);
  return m;
}

// The trip end and the further volumes.
VolumeData ReadVolume(const json& v, const std::string& w, const std::string& defaultKind, size_t trackCount) {
  // Entries of "volumes" were already checked by ReadEach, but the trip end is a single member
  // that comes here directly.
  RequireObject(v, w);
  VolumeData d;
  // The trip end passes "tripEnd" as default and may leave its kind out. Further volumes pass an
  // empty default, which makes the kind required for them.
  d.kind = StringOr(v, w, "kind", defaultKind);
  if (d.kind.empty()) Fail(Member(w, "kind"), "a volume needs a kind");
  d.name = StringOr(v, w, "name", d.kind);
  d.place = ReadPlace(v, w, trackCount);
  d.size = SizeOr(v, w, d.size);
  return d;
}

CameraNodeData ReadCameraNode(const json& v, const std::string& w, size_t trackCount) {
  CameraNodeData c;
  c.place = ReadPlace(v, w, trackCount);
  // Recorded separately because the place holds a yaw of 0 both when the file says 0 and when it
  // says nothing.
  c.hasYaw = Find(v, "yaw") != nullptr;
  c.fov = FloatOr(v, w, "fov", c.fov, 0, 180);
  // FloatOr lets both ends through, so they are refused here. Testing the float also catches a
  // value such as 179.999999999, which rounds to 180.
  if (c.fov <= 0 || c.fov >= 180) Fail(Member(w, "fov"), "must lie between 0 and 180");
  c.lookAtTarget = BoolOr(v, w, "lookAtTarget", c.lookAtTarget);
  c.fixed = BoolOr(v, w, "fixed", c.fixed);
  return c;
}

SceneryData ReadScenery(const json& v, const std::string& w, size_t i, size_t trackCount) {
  SceneryData s;
  s.kind = StringOr(v, w, "kind", "building");
  // A fifth entry with neither kind nor name becomes "building 4".
  s.name = StringOr(v, w, "name", s.kind + " " + std::to_string(i));
  s.place = ReadPlace(v, w, trackCount);
  s.size = SizeOr(v, w, s.size);
  return s;
}

TrafficTrainData ReadTrafficTrain(const json& v, const std::string& w, size_t i, size_t trackCount) {
  TrafficTrainData t;
  t.name = StringOr(v, w, "name", "Traffic " + std::to_string(i));
  t.place = ReadPlace(v, w, trackCount);
  if (const json* speed = Find(v, "speed")) t.speed = ToPositive(*speed, Member(w, "speed"), layout_limits::kTrafficSpeed);
  t.coaches = IntOr(v, w, "coaches", t.coaches, 0, layout_limits::kCoaches);
  t.active = BoolOr(v, w, "active", t.active);
  return t;
}

// A signal's required clearing or checking volume, member `key` of the signal.
void ReadSignalVolume(const json& signal, const std::string& where, const char* key, size_t trackCount,
                      TrackPlace& place, Vector3& size) {
  // `size` comes in holding the default and keeps it when the file gives none. The volume reads
  // its own `track`, so it does not take over the signal's: without one it gets the default of
  // TrackPlace.
  std::string w = Member(where, key);
  const json& v = Require(signal, where, key);
  RequireObject(v, w);
  place = ReadPlace(v, w, trackCount);
  size = SizeOr(v, w, size);
}

SignalData ReadSignal(const json& v, const std::string& w, size_t i, size_t trackCount) {
  using namespace layout_limits;
  SignalData s;
  s.name = StringOr(v, w, "name", "Signal " + std::to_string(i));
  s.place = ReadPlace(v, w, trackCount);
  s.size = SizeOr(v, w, s.size);
  s.postOffset = FloatOr(v, w, "postOffset", s.postOffset, -kPostOffset, kPostOffset);
  s.canOverrideSignal = BoolOr(v, w, "canOverrideSignal", s.canOverrideSignal);
  ReadSignalVolume(v, w, "clearedBy", trackCount, s.clearedBy, s.clearedBySize);
  ReadSignalVolume(v, w, "checker", trackCount, s.checker, s.checkerSize);
  return s;
}

TrafficPointData ReadTrafficPoint(const json& v, const std::string& w, size_t i, size_t trackCount,
                                  size_t trafficCount) {
  TrafficPointData p;
  // Checked first so that an absent kind is reported as "missing" and not as a wrong value.
  Require(v, w, "kind");
  p.kind = StringOr(v, w, "kind", "");
  if (p.kind != "release" && p.kind != "stopCheck" && p.kind != "trigger")
    Fail(Member(w, "kind"), "expected \"release\", \"stopCheck\" or \"trigger\"");
  p.name = StringOr(v, w, "name", p.kind + " " + std::to_string(i));
  p.place = ReadPlace(v, w, trackCount);
  p.size = SizeOr(v, w, p.size);
  // Here null means the same as leaving the member out: the default stays. A release point is then
  // refused below if that default is negative.
  const json* train = Find(v, "train");
  if (train && !train->is_null())
    p.train = IndexInto(*train, Member(w, "train"), trafficCount, "expected a traffic index or null", "traffic train");
  if (p.kind == "release" && p.train < 0) Fail(Member(w, "train"), "a release point needs a traffic train");
  p.targetTag = StringOr(v, w, "targetTag", p.targetTag);
  p.destroyTarget = BoolOr(v, w, "destroyTarget", false);
  p.enableTarget = BoolOr(v, w, "enableTarget", false);
  p.showMessage = BoolOr(v, w, "showMessage", false);
  p.message = StringOr(v, w, "message", "");
  return p;
}

// The members beside the line: train, stations, markers, trip end, volumes, camera nodes,
// scenery.
void ReadMembers(const json& root, RouteLayout& L) {
  using namespace layout_limits;
  using W = const std::string&;
  const size_t n = L.tracks.size();
  L.train = ReadTrain(root, n);
  L.stations = ReadEach<StationData>(ArrayOf(root, "", "stations", false, kStations), "stations",
                                     [n](const json& v, W w, size_t) { return ReadStation(v, w, n); });
  // Kept in a variable because each marker needs the full count to check its `upcoming`.
  const json& markers = ArrayOf(root, "", "markers", false, kMarkers);
  L.markers = ReadEach<MarkerData>(markers, "markers", [&](const json& v, W w, size_t i) {
    return ReadMarker(v, w, i, markers.size(), n);
  });
  // Only a missing key means no trip end; "tripEnd": null is found and refused as not being an
  // object.
  if (const json* te = Find(root, "tripEnd")) L.tripEnd = ReadVolume(*te, "tripEnd", "tripEnd", n);
  L.volumes = ReadEach<VolumeData>(ArrayOf(root, "", "volumes", false, kVolumes), "volumes",
                                   [n](const json& v, W w, size_t) { return ReadVolume(v, w, "", n); });
  L.cameraNodes = ReadEach<CameraNodeData>(ArrayOf(root, "", "cameraNodes", false, kCameraNodes), "cameraNodes",
                                           [n](const json& v, W w, size_t) { return ReadCameraNode(v, w, n); });
  L.scenery = ReadEach<SceneryData>(ArrayOf(root, "", "scenery", false, kScenery), "scenery",
                                    [n](const json& v, W w, size_t i) { return ReadScenery(v, w, i, n); });
}

void ReadSignalsAndTraffic(const json& root, RouteLayout& L) {
  using namespace layout_limits;
  using W = const std::string&;
  const size_t n = L.tracks.size();
  L.traffic = ReadEach<TrafficTrainData>(ArrayOf(root, "", "traffic", false, kTraffic), "traffic",
                                         [n](const json& v, W w, size_t i) { return ReadTrafficTrain(v, w, i, n); });
  L.signals = ReadEach<SignalData>(ArrayOf(root, "", "signals", false, kSignals), "signals",
                                   [n](const json& v, W w, size_t i) { return ReadSignal(v, w, i, n); });
  // Taken after the traffic is filled in. Read earlier it would be 0, and every train index in a
  // traffic point would be refused.
  const size_t trains = L.traffic.size();
  L.trafficPoints = ReadEach<TrafficPointData>(
      ArrayOf(root, "", "trafficPoints", false, kTrafficPoints), "trafficPoints",
      [n, trains](const json& v, W w, size_t i) { return ReadTrafficPoint(v, w, i, n, trains); });
}

RouteLayout Read(const json& root) {
  // Without this, a file holding a list or a plain number would be reported as having no "route"
  // member.
  RequireObject(root, "layout");
  RouteLayout L;
  L.route = ReadRouteName(root);
  L.tracks = ReadTracks(root);
  ReadMembers(root, L);
  ReadSignalsAndTraffic(root, L);
  return L;
}

}  // namespace

// Catches every standard exception, so malformed JSON and bad content reach the caller in the same
// way. `error` may be null and is left untouched on success. The JSON tree dies on return; the
// layout holds its own copies of the strings.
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
  // The size is tested before reading, so an oversized file is never loaded. When the query fails,
  // `bytes` holds the largest possible value, hence the test of `ec` first; the read below then
  // reports the reason.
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

// The extension is appended, not replaced, so a name with a dot stays whole: "a.b" gives
// "a.b.json".
std::filesystem::path RouteLayoutPath(const std::filesystem::path& assetsDir, const std::string& name) {
  return assetsDir / "routes" / (name + ".json");
}

}  // namespace game::routes
