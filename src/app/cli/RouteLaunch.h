// Starting a route scene straight from the command line (--route, --train), and the HUD lines
// a headless drive prints.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "game/driving/train/TrainTypes.h"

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
