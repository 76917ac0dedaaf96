// Seeded mutations of the shipped layouts through the layout reader: each mutant is either
// refused with an error that names a member the mutant really has (or really lacks, for
// "missing"), or read into values that keep every documented limit.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestEngine.h"
#include "engine/core/Files.h"
#include "game/scenes/routes/RouteLayout.h"

namespace {

using game::routes::RouteLayout;
using game::routes::TrackPlace;
using nlohmann::json;
namespace lim = game::routes::layout_limits;

// The values that broke the reader before it had limits, and the types it must not mistake.
json Replacement(std::mt19937& rng, const json& old) {
  static const std::vector<json> values = {
      2147483647, 2147483648LL, 4294967296LL, 4294967298LL, -1, -2147483649LL, std::int64_t{9223372036854775807LL},
      std::uint64_t{18446744073709551615ULL}, 1e39, -1e39, 1e-50, 0, 0.5, 3.0, 1e6, -0.0, 360.5, 4097,
      "", "x", std::string(300, 'n'), nullptr, true, json::object(), json::array(), json::array({1, 2}),
      json::array({1e39, 0, 0})};
  std::uniform_int_distribution<size_t> pick(0, values.size() - 1);
  json v = values[pick(rng)];
  if (old.is_number() && rng() % 3 == 0) v = old.get<double>() * -1.0 - 1.0;  // just past a bound
  return v;
}

// Walks down from the root to a random member (more often a deep one) and replaces it,
// removes it, or grows its list past the largest limit.
void Mutate(std::mt19937& rng, json& doc) {
  json* parent = nullptr;
  json* node = &doc;
  std::string key;
  size_t index = 0;
  while ((node->is_object() || node->is_array()) && !node->empty() && (!parent || rng() % 5 != 0)) {
    parent = node;
    index = std::uniform_int_distribution<size_t>(0, node->size() - 1)(rng);
    if (node->is_object()) {
      auto it = node->begin();
      std::advance(it, static_cast<std::ptrdiff_t>(index));
      key = it.key();
      node = &*it;
    } else {
      node = &(*node)[index];
    }
  }
  if (!parent) return;
  switch (rng() % 4) {
    case 0:
    case 1:
      *node = Replacement(rng, *node);
      break;
    case 2:
      if (parent->is_object())
        parent->erase(key);
      else
        parent->erase(index);
      break;
    default:
      // Entries past the first are nulls: a list over its limit is refused before any
      // entry is read, and nulls keep the mutant small.
      if (node->is_array() && !node->empty()) {
        while (node->size() <= lim::kPointsPerSpline) node->push_back(nullptr);
      } else {
        *node = Replacement(rng, *node);
      }
  }
}

// "stations[0].place" style paths from the reader's errors, as a JSON pointer.
json::json_pointer PointerOf(const std::string& path) {
  static const std::regex part(R"(([A-Za-z]+)|\[(\d+)\])");
  json::json_pointer out;
  for (auto it = std::sregex_iterator(path.begin(), path.end(), part); it != std::sregex_iterator(); ++it) {
    if ((*it)[1].matched)
      out.push_back((*it)[1].str());
    else
      out.push_back((*it)[2].str());  // an index, as its digits
  }
  return out;
}

void ExpectPlace(const TrackPlace& p, size_t tracks, const std::string& what) {
  EXPECT_TRUE(p.track >= 0 && static_cast<size_t>(p.track) < tracks) << what;
  EXPECT_TRUE(p.at >= 0 && p.at <= lim::kAt) << what;
  EXPECT_LE(std::abs(p.offset), lim::kOffset) << what;
  EXPECT_LE(std::abs(p.height), lim::kOffset) << what;
  EXPECT_LE(std::abs(p.yaw), lim::kYaw) << what;
}

void ExpectSize(engine::Vector3 s, const std::string& what) {
  for (float side : {s.x, s.y, s.z}) EXPECT_TRUE(side > 0 && side <= lim::kSide) << what;
}

void ExpectWithinLimits(const RouteLayout& L) {
  size_t n = L.tracks.size();
  ASSERT_TRUE(n >= 1 && n <= lim::kTracks);
  size_t points = 0;
  for (const auto& t : L.tracks) {
    EXPECT_TRUE(!t.splines.empty() && t.splines.size() <= lim::kSplinesPerTrack);
    for (const auto& s : t.splines) {
      EXPECT_TRUE(s.points.size() >= 2 && s.points.size() <= lim::kPointsPerSpline);
      points += s.points.size();
      for (const auto& p : s.points)
        for (float c : {p.x, p.y, p.z}) EXPECT_LE(std::abs(c), lim::kCoordinate);
    }
  }
  EXPECT_LE(points, lim::kPoints);
  EXPECT_TRUE(L.train.track >= 0 && static_cast<size_t>(L.train.track) < n);
  EXPECT_TRUE(L.train.position >= 0 && L.train.position <= 1);
  EXPECT_LE(L.stations.size(), lim::kStations);
  for (const auto& s : L.stations) {
    ExpectPlace(s.place, n, "station");
    EXPECT_TRUE(s.length > 0 && s.length <= lim::kPlatformLength);
    EXPECT_TRUE(s.width > 0 && s.width <= lim::kPlatformWidth);
    EXPECT_TRUE(s.speakers >= 0 && s.speakers <= lim::kSpeakers);
    EXPECT_LE(s.name.size(), lim::kNameBytes);
  }
  EXPECT_LE(L.markers.size(), lim::kMarkers);
  for (const auto& m : L.markers) {
    ExpectPlace(m.place, n, "marker");
    ExpectSize(m.size, "marker");
    EXPECT_TRUE(m.speedLimit >= 1 && m.speedLimit <= lim::kSpeedLimit);
    EXPECT_TRUE(m.upcoming >= -2 && m.upcoming < static_cast<int>(L.markers.size()));
  }
  if (L.tripEnd) {
    ExpectPlace(L.tripEnd->place, n, "tripEnd");
    ExpectSize(L.tripEnd->size, "tripEnd");
  }
  EXPECT_LE(L.volumes.size(), lim::kVolumes);
  for (const auto& v : L.volumes) {
    ExpectPlace(v.place, n, "volume");
    ExpectSize(v.size, "volume");
  }
  EXPECT_LE(L.cameraNodes.size(), lim::kCameraNodes);
  for (const auto& c : L.cameraNodes) {
    ExpectPlace(c.place, n, "camera node");
    EXPECT_TRUE(c.fov > 0 && c.fov < 180);
  }
  EXPECT_LE(L.scenery.size(), lim::kScenery);
  for (const auto& s : L.scenery) {
    ExpectPlace(s.place, n, "scenery");
    ExpectSize(s.size, "scenery");
  }
  EXPECT_LE(L.traffic.size(), lim::kTraffic);
  for (const auto& t : L.traffic) {
    ExpectPlace(t.place, n, "traffic");
    EXPECT_TRUE(t.speed > 0 && t.speed <= lim::kTrafficSpeed);
    EXPECT_TRUE(t.coaches >= 0 && t.coaches <= lim::kCoaches);
  }
  EXPECT_LE(L.signals.size(), lim::kSignals);
  for (const auto& s : L.signals) {
    ExpectPlace(s.place, n, "signal");
    ExpectPlace(s.clearedBy, n, "signal clearedBy");
    ExpectPlace(s.checker, n, "signal checker");
    ExpectSize(s.size, "signal");
    EXPECT_LE(std::abs(s.postOffset), lim::kPostOffset);
  }
  EXPECT_LE(L.trafficPoints.size(), lim::kTrafficPoints);
  for (const auto& p : L.trafficPoints) {
    ExpectPlace(p.place, n, "traffic point");
    ExpectSize(p.size, "traffic point");
    EXPECT_TRUE(p.train >= -1 && p.train < static_cast<int>(L.traffic.size()));
  }
}

TEST(RouteLayoutMutations, EveryMutantIsReadWithinLimitsOrRefusedNamingItsMember) {
  const std::regex shape(R"(^([A-Za-z]+(\[\d+\])*)(\.[A-Za-z]+(\[\d+\])*)*: .+)");
  int refused = 0, read = 0;
  for (const char* route : {"Ayodhya", "Mumbai", "AutoMaticWaterPlant"}) {
    auto text = engine::ReadTextFile(game::routes::RouteLayoutPath(testing_support::SourceAssetsDir(), route));
    ASSERT_TRUE(text) << route;
    const json original = json::parse(*text);
    std::mt19937 rng(20240611u);
    for (int i = 0; i < 150; ++i) {
      json doc = original;
      int mutations = 1 + static_cast<int>(rng() % 3);
      for (int m = 0; m < mutations; ++m) Mutate(rng, doc);
      SCOPED_TRACE(std::string(route) + " mutant " + std::to_string(i));
      std::string error;
      auto layout = RouteLayout::Parse(doc.dump(), &error);
      if (layout) {
        ++read;
        ExpectWithinLimits(*layout);
        continue;
      }
      ++refused;
      std::smatch m;
      ASSERT_TRUE(std::regex_match(error, m, shape)) << error;
      std::string path = error.substr(0, error.find(": "));
      json::json_pointer named = PointerOf(path);
      if (path == "layout") continue;  // the whole document
      // A member named as absent ("missing", "a station needs a name") must be absent from an
      // entry that is there; any other must be there.
      bool absent = error.find(": missing") != std::string::npos || error.find(" needs ") != std::string::npos;
      if (absent && !doc.contains(named)) {
        EXPECT_TRUE(doc.contains(named.parent_pointer())) << error;
      } else {
        EXPECT_TRUE(doc.contains(named) && error.find(": missing") == std::string::npos) << error;
      }
    }
  }
  // The mutations reach both outcomes; otherwise the test proves nothing.
  EXPECT_GT(refused, 0);
  EXPECT_GT(read, 0);
}

}  // namespace
