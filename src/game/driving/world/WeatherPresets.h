// The weather presets the game ships: one data asset per weather, in
// assets/weather/<Name>.json (format, limits and values: assets/weather/README.md). The menu's
// weather picker and a direct drive's --weather option choose one into UsefulApi::WeatherPreset,
// which the route scene's LoadWeatherPreset applies when the drive starts.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/driving/world/Weather.h"

// The shipped presets, in the order of WeatherType: "Clear", "Cloudy", "Rain", "Fog",
// "Thunderstorm", "Night". Each is also the asset's file name without ".json".
std::vector<std::string> WeatherPresetNames();

// Reads a preset asset's text. On failure returns null and sets `error` to a message naming
// the member at fault ("Hour: must lie between 0 and 24").
std::shared_ptr<WeatherPreset> ReadWeatherPreset(std::string_view text, std::string* error);

// The file of preset `name` below the assets folder.
std::filesystem::path WeatherPresetPath(const std::filesystem::path& assetsDir, const std::string& name);

// Loads shipped preset `name` (matched without regard to case) from the assets folder; the
// preset's `name` is the shipped spelling. Null, with `error` set, for a name not in
// WeatherPresetNames() or a file that is missing or bad (the error then names the file).
std::shared_ptr<WeatherPreset> LoadShippedWeatherPreset(const std::string& name, std::string* error);

// Makes shipped preset `name` the chosen weather (UsefulApi::WeatherPreset) for the drives
// that follow. False, with an error logged and the choice left as it was, for an unknown name
// or a bad asset.
bool SelectWeatherPreset(const std::string& name);
