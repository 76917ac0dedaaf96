// Shared set-up for the benchmark programs.
#pragma once

#include <filesystem>

#include "engine/core/Engine.h"

namespace bench {

// An engine that writes no logs and draws the same random numbers every run.
inline engine::EngineOptions QuietOptions() {
  engine::EngineOptions o;
  o.dataDir = std::filesystem::temp_directory_path() / "trainsim-bench";
  o.logToConsole = false;
  o.logToFile = false;
  o.seed = 1;
  return o;
}

}  // namespace bench
