// The route scenes' signals and AI traffic, built from the layout's `traffic`, `signals` and
// `trafficPoints` (assets/routes/README.md):
//   "Traffic/<name>"        an AI train: root with its dress (random livery and horn), children
//                           "Locomotive" (kit locomotive) and "Coach i" (kit wagons), all
//                           tagged "Traffic"; switched off when the layout says inactive
//   "AiTraffic"             AiTrafficTrainManager with one record per AI train
//   "Signals/<name>"        the signal's volume (signalcontrol) and lamp post (Red, Green,
//                           Yellow; red at start), "<name> Clear" (EnableSignal) and
//                           "<name> Check" (SignalChecker)
//   "TrafficPoints/<name>"  release points, stop checks and tag triggers
//   "Sky"                   the time-of-day sky on the scene's sun, its clock (stopped)
//   "Weather"               LoadWeatherPreset with its "Rain" and "Thunder" (both off); the
//                           first AI train is the one a preset may keep off, and with it go
//                           the signals cleared on its track (then clear from the start) and
//                           the release points and triggers that would switch it on
//   "StationLights"         point lights over the platforms (off); the platforms' lamp posts
//   "PostProcessing"        the post-processing volume with bloom
//   "Canvas/Controls/WeatherButton" and "Canvas/WeatherPanel" (both hidden): the weather
//                           panel (hour slider, light-rays toggle, back button)
#pragma once

namespace game::routes {

// Registers the build step (safe to call again).
void RegisterRouteWorldSteps();

}  // namespace game::routes
