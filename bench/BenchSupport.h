// Shared set-up for the benchmark programs, on the tests' support fixture.
#pragma once

#include <cstdint>
#include <filesystem>

#include "TestEngine.h"
#include "engine/core/Engine.h"

namespace bench {

// The program's data folder: a temporary folder of its own, removed when the program ends.
inline const std::filesystem::path& DataDir() {
  static testing_support::TempDir dir;
  return dir.path();
}

// A headless engine on DataDir() with the checkout's assets that writes no logs and draws the
// same random numbers every run.
inline engine::EngineOptions QuietOptions(std::uint64_t seed = 1) {
  engine::EngineOptions o = testing_support::HeadlessOptions(DataDir());
  o.logToConsole = false;
  o.logToFile = false;
  o.seed = seed;
  return o;
}

}  // namespace bench
