/*
 * Turns a preset's JSON text into a WeatherPreset, checking each member strictly, and makes a
 * shipped one the current choice. Selecting goes from name to shipped spelling, file, text, parsed
 * preset and finally UsefulApi::WeatherPreset, and a failure at any step leaves that choice alone.
 * Inside the parser errors travel as exceptions that carry the path of the faulty member;
 * ReadWeatherPreset turns them into a null result and a message, which the loader prefixes with
 * the file name.
 */
#include "game/driving/world/WeatherPresets.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Files.h"
#include "game/core/ui/UsefulApi.h"

using engine::Color;
using nlohmann::json;

namespace {

// Both tables follow the numeric order of WeatherType and must stay in step with it. They differ
// at index 4: the asset is named "Thunderstorm", while its weatherType member is spelt
// "ThunderStrom".
constexpr std::array<const char*, 6> kNames = {"Clear", "Cloudy", "Rain", "Fog", "Thunderstorm", "Night"};
constexpr std::array<const char*, 6> kTypes = {"Clear", "Cloudy", "Rain", "Fog", "ThunderStrom", "Night"};
// A preset is a few hundred bytes; anything far larger is not one.
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;
constexpr size_t kMaxGradientKeys = 8;

// Derives from std::runtime_error so that the one std::exception handler in ReadWeatherPreset
// catches it along with the JSON library's own errors.
struct PresetError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw PresetError(where + ": " + what); }

// Both bounds are inclusive: for Hour, 0 and 24 pass and 24.5 is refused. The check is made on the
// double, before narrowing to float.
float Number(const json& v, const std::string& where, float lo, float hi) {
  if (!v.is_number()) Fail(where, "expected a number");
  double d = v.get<double>();
  if (!std::isfinite(d) || d < lo || d > hi) Fail(where, engine::Str("must lie between ", lo, " and ", hi));
  return static_cast<float>(d);
}

bool Flag(const json& v, const std::string& where) {
  if (!v.is_boolean()) Fail(where, "expected true or false");
  return v.get<bool>();
}

// Each part must lie in 0 to 1, and a missing alpha becomes 1. The index is added to the path, so
// a bad blue value reads like "defaultCloudColor[0].color[2]: must lie between 0 and 1".
Color ColorOf(const json& v, const std::string& where) {
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) Fail(where, "expected [r, g, b] or [r, g, b, a]");
  auto part = [&](size_t i) { return Number(v[i], where + "[" + std::to_string(i) + "]", 0, 1); };
  return {part(0), part(1), part(2), v.size() == 4 ? part(3) : 1.0f};
}

sky::ColorGradient Gradient(const json& v, const std::string& where) {
  if (!v.is_array() || v.empty() || v.size() > kMaxGradientKeys)
    Fail(where, "expected 1 to " + std::to_string(kMaxGradientKeys) + " keys");
  sky::ColorGradient g;
  for (size_t i = 0; i < v.size(); ++i) {
    std::string w = where + "[" + std::to_string(i) + "]";
    if (!v[i].is_object()) Fail(w, "expected {\"time\": t, \"color\": [r, g, b]}");
    for (const auto& [key, value] : v[i].items())
      if (key != "time" && key != "color") Fail(w + "." + key, "unknown member");
    auto time = v[i].find("time");
    auto color = v[i].find("color");
    if (time == v[i].end()) Fail(w + ".time", "missing");
    if (color == v[i].end()) Fail(w + ".color", "missing");
    sky::ColorGradient::Key key{Number(*time, w + ".time", 0, 1), ColorOf(*color, w + ".color")};
    // Only a step backwards is refused: times 0, 0.5, 0.5, 1 pass, while 0.5 followed by 0.4
    // fails. Equal times therefore stay possible, and the keys need no sorting.
    if (!g.keys.empty() && key.time < g.keys.back().time) Fail(w + ".time", "keys must be in rising time");
    g.keys.push_back(key);
  }
  return g;
}

WeatherType TypeOf(const json& v) {
  if (!v.is_string()) Fail("weatherType", "expected the name of a weather");
  std::string s = v.get<std::string>();
  // The index found is the enum value: "Fog" sits at 3, which is WeatherType::Fog. Unlike preset
  // names, the spelling must match exactly, case included.
  for (size_t i = 0; i < kTypes.size(); ++i)
    if (s == kTypes[i]) return static_cast<WeatherType>(i);
  Fail("weatherType", "\"" + s + "\" is not Clear, Cloudy, Rain, Fog, ThunderStrom or Night");
}

WeatherPreset Read(const json& root) {
  if (!root.is_object()) Fail("preset", "expected an object");
  WeatherPreset p;
  // Tracks whether weatherType was given, because the default, Clear, looks the same as an
  // explicit Clear.
  bool typed = false;
  // Every member is optional but the weather; an unknown one is refused, so a misspelt
  // member never silently falls back to its default.
  for (const auto& [key, v] : root.items()) {
    if (key == "Hour") p.Hour = Number(v, key, 0, 24);
    else if (key == "Contrast") p.Contrast = Number(v, key, 0, 10);
    else if (key == "LightIntensity") p.LightIntensity = Number(v, key, 0, 10);
    else if (key == "ambientMultiplier") p.ambientMultiplier = Number(v, key, 0, 10);
    else if (key == "defaultCloudColor") p.defaultCloudColor = Gradient(v, key);
    else if (key == "cloudyDarkColor") p.cloudyDarkColor = Gradient(v, key);
    else if (key == "ProgressiveTime") p.ProgressiveTime = Flag(v, key);
    else if (key == "canShowWeatherButton") p.canShowWeatherButton = Flag(v, key);
    else if (key == "darkClouds") p.darkClouds = Flag(v, key);
    else if (key == "requirePostEffect") p.requirePostEffect = Flag(v, key);
    else if (key == "requireBloom") p.requireBloom = Flag(v, key);
    else if (key == "bloomIntensity") p.bloomIntensity = Number(v, key, 0, 10);
    else if (key == "isStationLightRequired") p.isStationLightRequired = Flag(v, key);
    else if (key == "disableTraffic") p.disableTraffic = Flag(v, key);
    else if (key == "weatherType") p.weatherType = TypeOf(v), typed = true;
    else Fail(key, "unknown member");
  }
  if (!typed) Fail("weatherType", "missing");
  return p;
}

// The sizes are compared first because std::equal takes its length from a alone. The casts are
// needed since tolower is undefined for negative char values.
bool SameName(const std::string& a, const char* b) {
  std::string_view bv(b);
  return a.size() == bv.size() && std::equal(a.begin(), a.end(), bv.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::vector<std::string> WeatherPresetNames() { return {kNames.begin(), kNames.end()}; }

// Gives a complete preset or null, never a partly filled one. The name stays empty here;
// LoadShippedWeatherPreset fills it in.
std::shared_ptr<WeatherPreset> ReadWeatherPreset(std::string_view text, std::string* error) {
  try {
    return std::make_shared<WeatherPreset>(Read(json::parse(text)));
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return nullptr;
  }
}

std::filesystem::path WeatherPresetPath(const std::filesystem::path& assetsDir, const std::string& name) {
  return assetsDir / "weather" / (name + ".json");
}

std::shared_ptr<WeatherPreset> LoadShippedWeatherPreset(const std::string& name, std::string* error) {
  // Stores the message if the caller wants one and yields the null result, so each failure below
  // is a single return.
  auto set = [&](std::string text) {
    if (error) *error = std::move(text);
    return nullptr;
  };
  const char* shipped = nullptr;
  for (const char* n : kNames)
    if (SameName(name, n)) shipped = n;
  if (!shipped) {
    std::string known;
    for (const char* n : kNames) known += (known.empty() ? "" : ", ") + std::string(n);
    return set("no weather preset \"" + name + "\" (known: " + known + ")");
  }
  // The path uses the shipped spelling, not the caller's: "thunderstorm" opens Thunderstorm.json
  // even where file names are case-sensitive.
  auto file = WeatherPresetPath(engine::Application::streamingAssetsPath(), shipped);
  std::error_code ec;
  auto bytes = std::filesystem::file_size(file, ec);
  // Exactly 65536 bytes still pass. If the size cannot be read, as for a missing file, the code
  // goes on and lets ReadTextFile report the reason.
  if (!ec && bytes > kMaxFileBytes) return set(engine::Str(file.string(), ": larger than ", kMaxFileBytes, " bytes"));
  std::string readError;
  auto text = engine::ReadTextFile(file, &readError);
  if (!text) return set(file.string() + ": " + (readError.empty() ? "cannot be read" : readError));
  std::string parseError;
  auto preset = ReadWeatherPreset(*text, &parseError);
  if (!preset) return set(file.string() + ": " + parseError);
  preset->name = shipped;
  return preset;
}

bool SelectWeatherPreset(const std::string& name) {
  std::string error;
  auto preset = LoadShippedWeatherPreset(name, &error);
  if (!preset) {
    engine::Debug::LogError("[Weather] " + error);
    return false;
  }
  // Assigned only after a full load, so a failed selection keeps the previous weather.
  kestovarstudio::Utils::UsefullAPI::UsefulApi::WeatherPreset = preset;
  engine::Debug::Log("[Weather] preset \"" + preset->name + "\" chosen");
  return true;
}
