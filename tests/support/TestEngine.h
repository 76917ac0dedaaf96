// The fixture every test starts from: a temporary data folder, a stepped engine, a fake
// clock and a seeded random source, with log capture. Later layers extend it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

namespace testing_support {

// A folder under the system temp dir, removed (with its contents) when the owner goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The shipped assets folder of this checkout (for tests that read route layouts etc.).
std::filesystem::path SourceAssetsDir();
// The sample store content this build made (cmake/Content.cmake), which the game's local
// content server serves beside SourceAssetsDir() / "server".
std::filesystem::path StoreContentDir();

// A headless engine on `dataDir` with this checkout's assets and seed 42, echoing its log to
// the console only when TRAINSIM_TEST_LOG is set (the tests' and benchmarks' engine).
engine::EngineOptions HeadlessOptions(const std::filesystem::path& dataDir);

class EngineTest : public ::testing::Test {
 protected:
  EngineTest();
  ~EngineTest() override;

  // Stops the engine and starts a fresh one on the same data folder (a "restart").
  void RestartEngine();
  engine::Engine& eng() { return *engine_; }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine_->Step();
  }
  void RunFor(double seconds) { engine_->RunFor(seconds); }
  bool RunUntil(const std::function<bool()>& pred, double maxSeconds) { return engine_->RunUntil(pred, maxSeconds); }
  const std::filesystem::path& dataDir() const { return data_.path(); }

  virtual engine::EngineOptions MakeOptions();

  TempDir data_;
  std::shared_ptr<engine::FakeClock> clock_;
  std::unique_ptr<engine::LogCapture> log_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testing_support
