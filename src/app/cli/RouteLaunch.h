// Starting a route scene straight from the command line (--route, --train), and the HUD lines
// a headless drive prints.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "game/driving/train/TrainTypes.h"

namespace engine {
class AsyncOperation;
class Engine;
}  // namespace engine

namespace app {

// What --train LOCO,COACH,EOG,COUNT asks for. Types are given by name (case-insensitive, as
// "Wap7,LHB,LHB_EOG,8") or by their number.
struct TrainChoice {
  LocomotiveType locomotive = LocomotiveType::Wap7;
  kestovarstudio::Trains::Coach::CoachType coach = kestovarstudio::Trains::Coach::CoachType::NONE;
  kestovarstudio::Trains::Coach::EOGType eog = kestovarstudio::Trains::Coach::EOGType::NONE;
  int count = 0;
};

// Parses the --train value; on a bad value returns nullopt and says why in `error`.
std::optional<TrainChoice> ParseTrainOption(const std::string& value, std::string* error);

// Fills the hand-off record, as train preparation would.
void ApplyTrainChoice(const TrainChoice& choice);

// Whether the route scene builds the custom-mode train (its own controls, pantograph and
// lamps) rather than the career one, and the downloaded livery its locomotive wears (empty:
// none), as the custom-mode screen's play button chooses them.
void ChooseCustomMode(bool customMode, const std::string& livery);

// Whether the route scene starts a mission, and which (the mission menu's numbering: 0
// shunting, 1 decoupling), as the mission menu's start would mark it in the hand-off record.
void ChooseMission(std::optional<int> mission);

// The build-list name of the scene that holds a direct drive's app-wide services.
inline constexpr const char* kAppServicesScene = "AppServices";

// For a drive started straight on its route, with no frame running: the boot scene's app-wide
// services (wallet, menu audio, store manager, catalogues, connectivity watcher, ad manager...)
// without its loader, so no consent form, no menu and no ad network start. They are built in a
// scene of their own and started in a frame that takes no time, so the route scene loaded next
// finds them as a ride from the menus does, and the run's clock still starts at 0. The menu
// music they start is stopped again, as the menus stop it before a ride.
void StartAppServices(engine::Engine& eng);

// The hand-off record's sounds, as a ride's preparation picks them: the horn the store applied
// for the locomotive type and the track sound applied for the coach type. Where none is
// applied the record is left alone, and the route scene takes the base pack.
void TakeAppliedSounds();

// A drive from the command line, with no frame running: the app-wide services, the applied
// sounds, then the route scene `route` (which must be in the build list), loaded at once.
std::shared_ptr<engine::AsyncOperation> LaunchRoute(engine::Engine& eng, const std::string& route);

// Once the route scene is active: empty when it holds its route and the train the hand-off
// record asks for (locomotive, coaches, end-of-train vehicles at both ends), else what is
// missing. The route builder logs why a layout was refused; this only tells that it was.
std::string RouteBuildProblem(const std::string& route);

// Prints one line of the drive every `period` seconds of game time while it lives: time,
// speed, throttle, current and next limit, next station and distance, and the drive's XP, as
// the HUD shows them.
class DriveReport {
 public:
  explicit DriveReport(std::ostream& out, double period = 5.0);
  ~DriveReport();
  DriveReport(const DriveReport&) = delete;
  DriveReport& operator=(const DriveReport&) = delete;

  // The line for the present moment.
  static std::string Line();

 private:
  std::ostream& out_;
  double period_;
  double nextAt_;
  long long hook_ = -1;
};

}  // namespace app
