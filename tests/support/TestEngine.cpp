/*
 * Gives each engine test a private data folder and a headless engine driven by a fake clock. The
 * fixture builds clock, log capture and engine in that order, since the options carry the clock. A
 * restart replaces the engine alone, so files, captured log and fake time carry over.
 */
#include "TestEngine.h"

#include <cstdlib>
#include <random>

namespace testing_support {

TempDir::TempDir() {
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  for (int i = 0; i < 100; ++i) {
    auto p = base / ("trainsim-test-" + std::to_string(rd()) + std::to_string(i));
    std::error_code ec;
    // False for a name already taken as well as for an error, so an existing folder is never
    // adopted; both cases try another name.
    if (std::filesystem::create_directory(p, ec)) {
      path_ = p;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ec;
  // Restore write permission on anything a test made read-only, so removal succeeds.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  // The iterator visits only what is inside the folder, not the folder itself.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path SourceAssetsDir() {
  // The environment wins over the compiled-in path, and the working directory is the last resort.
  if (const char* s = std::getenv("TRAINSIM_SOURCE_DIR")) return std::filesystem::path(s) / "assets";
#ifdef TRAINSIM_CHECKOUT_DIR
  return std::filesystem::path(TRAINSIM_CHECKOUT_DIR) / "assets";
#else
  return std::filesystem::current_path() / "assets";
#endif
}

std::filesystem::path StoreContentDir() {
  if (const char* b = std::getenv("TRAINSIM_BINARY_DIR")) return std::filesystem::path(b) / "content";
#ifdef TRAINSIM_STORE_CONTENT_DIR
  return TRAINSIM_STORE_CONTENT_DIR;
#else
  return std::filesystem::current_path() / "content";
#endif
}

engine::EngineOptions HeadlessOptions(const std::filesystem::path& dataDir) {
  engine::EngineOptions o;
  o.dataDir = dataDir;
  o.assetsDir = SourceAssetsDir();
  o.headless = true;
  o.seed = 42;
  o.logToConsole = std::getenv("TRAINSIM_TEST_LOG") != nullptr;
  return o;
}

engine::EngineOptions EngineTest::MakeOptions() {
  engine::EngineOptions o = HeadlessOptions(data_.path());
  o.clock = clock_;
  return o;
}

EngineTest::EngineTest() {
  // 2026-01-01T00:00:00Z
  clock_ = std::make_shared<engine::FakeClock>(engine::Clock::TimePoint(std::chrono::seconds(1767225600)));
  log_ = std::make_unique<engine::LogCapture>();
  // Virtual dispatch stops at this class during construction, so a derived MakeOptions first
  // applies in RestartEngine.
  engine_ = std::make_unique<engine::Engine>(MakeOptions());
}

EngineTest::~EngineTest() {
  // The engine goes while log capture and data folder still exist; data_ is destroyed after this
  // body.
  engine_.reset();
  log_.reset();
}

void EngineTest::RestartEngine() {
  // Without this reset, the new engine would be built on the folder before the old one was
  // destroyed.
  engine_.reset();
  engine_ = std::make_unique<engine::Engine>(MakeOptions());
}

}  // namespace testing_support
