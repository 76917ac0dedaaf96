/*
 * Scripts run here in two ways: on an engine the caller owns, giving an outcome with failure
 * lines, or through the full command-line entry, giving only an exit code.
 */
#include "ScenarioRun.h"

#include <chrono>
#include <thread>

#include "TestEngine.h"
#include "app/cli/CommandLine.h"
#include "app/cli/ScriptRunner.h"

namespace scenario {

bool PacedUntil(engine::Engine& eng, const std::function<bool()>& done, double seconds) {
  return eng.RunUntil(
      [&] {
        // Sleeping costs real time only, while the limit counts game time: 1000 checks add at
        // least 0.2 s of waiting.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        return done();
      },
      seconds);
}

std::filesystem::path ShippedScript(const std::string& name) {
  return testing_support::SourceAssetsDir() / "scripts" / name;
}

ScriptOutcome RunShippedScript(engine::Engine& eng, const std::string& name, double seconds) {
  ScriptOutcome out;
  auto script = app::LoadScript(ShippedScript(name), &out.failures);
  if (!script) {
    // Guarantees that a failed load leaves a reason for Why(), with ended still false.
    if (out.failures.empty()) out.failures.push_back("cannot load " + name);
    return out;
  }
  app::ScriptRunner runner(std::move(*script));
  out.ended = PacedUntil(eng, [&] { return runner.quitReached(); }, seconds);
  // Replaces any loader messages, and also runs after a timeout, so callers must check ended as
  // well as failures.
  out.failures = runner.failures();
  return out;
}

std::vector<std::string> CampaignPointedAway() { return {"--config", ShippedScript("custom-drive.json").string()}; }

int RunGame(const std::filesystem::path& dataDir, const std::filesystem::path& script,
            const std::vector<std::string>& options) {
  std::vector<std::string> args = {"--headless", "--data-dir", dataDir.string(), "--assets",
                                   testing_support::SourceAssetsDir().string()};
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), {"--script", script.string()});
  return app::RunTrainsim(args);
}

}  // namespace scenario
