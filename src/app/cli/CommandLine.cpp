#include "app/cli/CommandLine.h"

#include <pthread.h>

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <iostream>

#include "app/cli/RouteLaunch.h"
#include "app/cli/ScriptRunner.h"
#include "app/desktop/Desktop.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/MainThread.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/net/ContentServer.h"
#include "engine/net/HttpClient.h"
#include "engine/net/ServerStartup.h"
#include "game/core/ui/Toast.h"
#include "game/driving/world/WeatherPresets.h"
#include "game/scenes/boot/GameScenes.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/ads/AdProfile.h"
#include "sdk/consent/Consent.h"

namespace app {

namespace {
// A time in seconds: finite and at most kMaxRunSeconds, so a run always ends and stays within
// the range where 0.02 s steps still add up.
bool ParseSeconds(const std::string& s, double& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out) && out >= 0 &&
         out <= kMaxRunSeconds;
}
// The mission menu's three missions.
constexpr int kMaxMission = 2;

template <class T>
bool ParseInt(const std::string& s, T& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The sample store the build made (cmake/Content.cmake), served beside assets/server.
std::filesystem::path StoreContentDir() {
#ifdef TRAINSIM_STORE_CONTENT_DIR
  return TRAINSIM_STORE_CONTENT_DIR;
#else
  return {};
#endif
}

// `trainsim serve`: the local content server alone, until SIGINT or SIGTERM.
int RunServe(const CommandLine& cl) {
  std::filesystem::path assets = cl.assetsDir.empty() ? std::filesystem::path("assets") : std::filesystem::path(cl.assetsDir);
  std::filesystem::path content = cl.contentDir.empty() ? assets / "server" : std::filesystem::path(cl.contentDir);
  std::vector<std::filesystem::path> folders = {content};
  if (cl.contentDir.empty() && !StoreContentDir().empty()) folders.push_back(StoreContentDir());
  // Blocked before the server's threads start, so that only sigwait below receives them.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  engine::ContentServer server(folders);
  std::string error;
  if (!server.Start(cl.port, &error)) {
    std::cerr << "trainsim serve: " << error << "\n";
    return 1;
  }
  std::cout << "Serving " << content.string() << " at " << server.baseUrl() << "/" << std::endl;
  int sig = 0;
  sigwait(&stop, &sig);
  server.Stop();
  return 0;
}

// SIGINT, SIGTERM and SIGHUP end a run through its normal end (the engine's shutdown saves what
// is unsaved) instead of killing it. The handler only records the signal; a frame hook asks the
// engine to quit. A second signal gets the default action, so a stuck shutdown can still be
// interrupted. The previous handlers come back when the run returns.
class QuitOnSignals {
 public:
  QuitOnSignals() {
    engine::Application::ClearQuitSignal();
    struct sigaction sa {};
    sa.sa_handler = [](int sig) { engine::Application::QuitFromSignal(sig); };
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND | SA_RESTART;
    for (size_t i = 0; i < kCount; ++i) {
      sigaction(kSignals[i], nullptr, &previous_[i]);
      // A signal the caller chose to ignore stays ignored (nohup's SIGHUP, a background job's
      // SIGINT).
      installed_[i] = previous_[i].sa_handler != SIG_IGN;
      if (installed_[i]) sigaction(kSignals[i], &sa, nullptr);
    }
  }
  ~QuitOnSignals() {
    for (size_t i = 0; i < kCount; ++i)
      if (installed_[i]) sigaction(kSignals[i], &previous_[i], nullptr);
    engine::Application::ClearQuitSignal();
  }
  QuitOnSignals(const QuitOnSignals&) = delete;
  QuitOnSignals& operator=(const QuitOnSignals&) = delete;

 private:
  static constexpr size_t kCount = 3;
  static constexpr int kSignals[kCount] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction previous_[kCount] {};
  bool installed_[kCount] = {};
};

// "Clear, Cloudy, ... or Night": the shipped presets, for the help text and errors.
std::string WeatherList() {
  auto names = WeatherPresetNames();
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) out += i + 1 == names.size() ? " or " : ", ";
    out += names[i];
  }
  return out;
}

bool IsShippedWeather(const std::string& name) {
  for (const auto& n : WeatherPresetNames())
    if (n.size() == name.size() && std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        }))
      return true;
  return false;
}

const char* SignalName(int sig) {
  switch (sig) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
  }
}
}  // namespace

std::string UsageText() {
  return "Usage: trainsim [options]\n"
         "       trainsim serve [--port N] [--content DIR]\n"
         "\n"
         "Options:\n"
         "  --help              show this text\n"
         "  --version           print the version\n"
         "  --data-dir DIR      keep saved progress, downloads and logs in DIR\n"
         "                      (default $XDG_DATA_HOME/trainsim or ~/.local/share/trainsim)\n"
         "  --assets DIR        the shipped assets folder\n"
         "  --headless          run without a window, as fast as the CPU allows\n"
         "  --seconds N         stop after N simulated seconds (0 to 604800, a week)\n"
         "  --screenshot FILE   write a PNG of the frame drawn at --at seconds (default 0);\n"
         "                      without a window the run then ends, unless --seconds or\n"
         "                      --script say how long it lasts\n"
         "  --at SECONDS        when --screenshot takes its picture (0 to 604800)\n"
         "  --seed N            seed the random source: the same N (0 included) gives the\n"
         "                      same run\n"
         "  --server URL        the content server (default: a local server started in-process)\n"
         "  --config FILE       read settings from FILE (a JSON file of at most 1 MiB)\n"
         "  --script FILE       feed timed input from FILE (see assets/scripts/README.md);\n"
         "                      without a window the run ends at its quit line or last line\n"
         "  --route NAME        start the route scene NAME directly (\"Ayodhya\", ...)\n"
         "  --train L,C,E,N     the train for --route: locomotive, coach type, end-of-train\n"
         "                      type, coach count (e.g. Wap7,LHB,LHB_EOG,8)\n"
         "  --custom-mode       drive --route with the custom-mode train and controls (the\n"
         "                      --train choice, pantograph, lamps, headlight, horn, brake)\n"
         "  --livery NAME       with --custom-mode: the locomotive wears the downloaded livery\n"
         "                      NAME from the store's bundle folder (one that cannot be read\n"
         "                      leaves the built-in look, with a toast)\n"
         "  --mission N         start --route as mission N, as the mission menu does (0: the\n"
         "                      shunting mission, on the route ShuntingYard)\n"
         "  --ad-profile FILE   how the stand-in ad network answers: what fills, how long\n"
         "                      loads take, how shown ads end (a JSON file; see the README)\n"
         "  --weather NAME      the weather for --route: " + WeatherList() + "\n"
         "  --consent-required  the consent stand-in asks for consent, as in a region where the\n"
         "                      law requires it (the form shows at the first start of the menu)\n"
         "\n"
         "SIGINT (Ctrl-C), SIGTERM and SIGHUP end a run as closing the window does: what is\n"
         "not yet saved is saved. A second signal ends it at once.\n"
         "\n"
         "Exit codes:\n"
         "  0        the run did what it was asked\n"
         "  1        the run could not do all it was asked: a screenshot not written, script\n"
         "           lines that did nothing, no window, or progress not saved (prefs.json\n"
         "           could not be read at start-up, or could not be written at the end)\n"
         "  2        refused before driving: a bad option, an unreadable or bad --script,\n"
         "           --config or --ad-profile file, an unknown route, a route layout\n"
         "           refused, a train that cannot be built\n"
         "  128+N    ended by signal N after saving (130 Ctrl-C, 143 SIGTERM, 129 SIGHUP)\n";
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string* error) {
  CommandLine cl;
  bool atGiven = false;
  auto fail = [&](const std::string& m) -> std::optional<CommandLine> {
    if (error) *error = m;
    return std::nullopt;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") cl.help = true;
    else if (a == "--version") cl.version = true;
    else if (a == "--headless") cl.headless = true;
    else if (a == "serve" && i == 0) cl.serve = true;
    else if (a == "--data-dir") {
      if (!value(cl.dataDir) || cl.dataDir.empty()) return fail("--data-dir needs a folder");
    } else if (a == "--assets") {
      if (!value(cl.assetsDir) || cl.assetsDir.empty()) return fail("--assets needs a folder");
    } else if (a == "--server") {
      if (!value(cl.server) || cl.server.empty()) return fail("--server needs an address");
    } else if (a == "--config") {
      if (!value(cl.configFile) || cl.configFile.empty()) return fail("--config needs a file");
    } else if (a == "--consent-required") {
      cl.consentRequired = true;
    } else if (a == "--ad-profile") {
      if (!value(cl.adProfileFile) || cl.adProfileFile.empty()) return fail("--ad-profile needs a file");
    } else if (a == "--script") {
      if (!value(cl.scriptFile) || cl.scriptFile.empty()) return fail("--script needs a file");
    } else if (a == "--route") {
      if (!value(cl.route) || cl.route.empty()) return fail("--route needs a route name");
    } else if (a == "--weather") {
      if (!value(cl.weather) || !IsShippedWeather(cl.weather))
        return fail("--weather needs one of " + WeatherList());
    } else if (a == "--train") {
      if (!value(cl.train)) return fail("--train needs LOCO,COACH,EOG,COUNT");
      if (!ParseTrainOption(cl.train, &v)) return fail("--train " + cl.train + ": " + v);
    } else if (a == "--custom-mode") {
      cl.customMode = true;
    } else if (a == "--livery") {
      if (!value(cl.livery) || !engine::IsPlainFileName(cl.livery)) return fail("--livery needs a livery name");
    } else if (a == "--mission") {
      int m;
      if (!value(v) || !ParseInt(v, m) || m < 0 || m > kMaxMission) return fail("--mission needs a mission number (0-2)");
      cl.mission = m;
    } else if (a == "--content") {
      if (!value(cl.contentDir) || cl.contentDir.empty()) return fail("--content needs a folder");
    } else if (a == "--seconds") {
      double d;
      if (!value(v) || !ParseSeconds(v, d)) return fail("--seconds needs a number of seconds from 0 to 604800");
      cl.seconds = d;
    } else if (a == "--screenshot") {
      if (!value(cl.screenshotFile) || cl.screenshotFile.empty()) return fail("--screenshot needs a file");
    } else if (a == "--at") {
      double d;
      if (!value(v) || !ParseSeconds(v, d)) return fail("--at needs a number of seconds from 0 to 604800");
      cl.screenshotAt = d;
      atGiven = true;
    } else if (a == "--seed") {
      unsigned long long s;
      if (!value(v) || !ParseInt(v, s)) return fail("--seed needs a whole number");
      cl.seed = s;
    } else if (a == "--port") {
      int p;
      if (!value(v) || !ParseInt(v, p) || p < 0 || p > 65535) return fail("--port needs a port number (0-65535)");
      cl.port = p;
    } else {
      return fail("unknown option: " + a);
    }
  }
  if (!cl.train.empty() && cl.route.empty()) return fail("--train needs --route");
  if (!cl.weather.empty() && cl.route.empty()) return fail("--weather needs --route");
  if (cl.customMode && cl.route.empty()) return fail("--custom-mode needs --route");
  if (cl.mission && cl.route.empty()) return fail("--mission needs --route");
  if (!cl.livery.empty() && !cl.customMode) return fail("--livery needs --custom-mode");
  if (atGiven && cl.screenshotFile.empty()) return fail("--at needs --screenshot");
  return cl;
}

namespace {

// --help, --version and serve: done before any engine exists. Nothing for a run of the game.
std::optional<int> RunInfoCommand(const CommandLine& cl) {
  if (cl.help) {
    std::cout << UsageText();
    return kExitOk;
  }
  if (cl.version) {
    std::cout << "trainsim " << engine::Application::version() << "\n";
    return kExitOk;
  }
  if (cl.serve) return RunServe(cl);
  return std::nullopt;
}

// The --script file, read whole before anything starts; false, with its errors said, when it
// is refused.
bool LoadRunScript(const CommandLine& cl, std::optional<Script>& script) {
  if (cl.scriptFile.empty()) return true;
  std::vector<std::string> errors;
  script = LoadScript(cl.scriptFile, &errors);
  if (script) return true;
  for (const auto& e : errors) std::cerr << "trainsim: " << e << "\n";
  return false;
}

engine::EngineOptions EngineOptionsFor(const CommandLine& cl, bool windowed) {
  engine::EngineOptions options;
  options.dataDir = cl.dataDir;
  options.assetsDir = cl.assetsDir.empty() ? std::filesystem::path("assets") : std::filesystem::path(cl.assetsDir);
  options.headless = !windowed;
  options.seed = cl.seed.value_or(0);
  return options;
}

// What the engine needs before any scene: the seed, the servers, the ad profile (the ad
// manager starts the network with the boot scene) and the hook that turns a signal into a
// quit. False, said on stderr, when the ad profile is refused.
bool SetUpEngine(engine::Engine& eng, const CommandLine& cl, const engine::ServerSettings& servers,
                 const engine::ContentServer* localServer, int& signalled) {
  // The engine takes a seed of 0 as "seed from the clock"; a seed given is always the seed.
  if (cl.seed) engine::Random::InitState(*cl.seed);
  engine::ApplyServers(servers);
  const std::string adProfile = !cl.adProfileFile.empty() ? cl.adProfileFile : servers.adProfileFile.string();
  std::string error;
  if (!adProfile.empty() && !adnetwork::LoadAdProfileFile(adProfile, &error)) {
    std::cerr << "trainsim: " << error << "\n";
    return false;
  }
  if (cl.consentRequired) {
    consent::ConsentSettings settings = consent::GetSettings();
    settings.consentRequired = true;
    consent::SetSettings(settings);
  }
  if (localServer) engine::Debug::Log("[Net] Local content server at " + localServer->baseUrl());

  eng.AddHook(engine::FramePhase::FrameStart, [&eng, &signalled] {
    int sig = engine::Application::quitSignal();
    if (sig == 0 || signalled) return;
    signalled = sig;
    engine::Debug::Log(engine::Str("[App] ", SignalName(sig), " received: ending the run and saving"));
    eng.RequestQuit();
  });
  return true;
}

bool InBuildList(const std::string& scene) {
  for (int i = 0; i < engine::SceneManager::sceneCountInBuildSettings(); ++i)
    if (engine::SceneManager::GetSceneNameByBuildIndex(i) == scene) return true;
  return false;
}

// The boot scene, or with --route the route scene with the train and weather asked for. False,
// said on stderr, when the drive is refused before it starts; a route that is refused while it
// builds sets `refused` and ends the run.
bool LaunchFirstScene(engine::Engine& eng, const CommandLine& cl, std::string& refused) {
  if (cl.route.empty()) {
    engine::SceneManager::LoadScene(0);
    return true;
  }
  if (!cl.train.empty()) ApplyTrainChoice(*ParseTrainOption(cl.train, nullptr));
  ChooseCustomMode(cl.customMode, cl.livery);
  ChooseMission(cl.mission);
  // The preset is read now, before the scene builds; a shipped file that cannot be read
  // refuses the drive rather than driving in weather nobody asked for.
  if (!cl.weather.empty() && !SelectWeatherPreset(cl.weather)) {
    std::cerr << "trainsim: weather '" << cl.weather << "' could not be loaded (see the log)\n";
    return false;
  }
  if (!InBuildList(cl.route)) {
    std::cerr << "trainsim: no route scene named '" << cl.route << "'\n";
    return false;
  }
  std::shared_ptr<engine::AsyncOperation> routeLoad = LaunchRoute(eng, cl.route);
  if (routeLoad->failed) {
    std::cerr << "trainsim: route scene '" << cl.route << "' could not be loaded\n";
    return false;
  }
  // Checked once the scene is built, whatever the run's mode; a drive without its route or
  // its train ends there. The engine calls a copy of a hook, so the hook takes itself away
  // rather than keep a flag: checked again after the drive has left for the menus, the route
  // would read as refused.
  auto hook = std::make_shared<engine::Engine::HookId>(-1);
  *hook = eng.AddHook(engine::FramePhase::FrameEnd, [&eng, &refused, routeLoad, route = cl.route, hook] {
    if (!routeLoad->isDone) return;
    eng.RemoveHook(*hook);
    if (routeLoad->cancelled) return;
    refused = RouteBuildProblem(route);
    if (!refused.empty()) eng.RequestQuit();
  });
  return true;
}

// Unreadable saved progress: the store refuses to write over it, so the player must know that
// this run keeps nothing. True when it is so.
bool WarnIfPrefsUnreadable(const std::string& prefsFile) {
  if (!engine::PlayerPrefs::ReadFailed()) return false;
  engine::Debug::LogError("[App] " + prefsFile +
                          " exists but could not be read: nothing this run does will be saved, and the file is "
                          "left as it is");
  Toast::Show("Saved progress could not be read: nothing will be saved this run", true);
  return true;
}

// What drives and watches a run besides the engine; they live until the run's outcome is told.
struct RunParts {
  std::unique_ptr<ScriptRunner> runner;
  std::unique_ptr<DriveReport> report;
  std::shared_ptr<desktop::ScreenshotJob> shot;
};

RunParts PrepareRun(engine::Engine& eng, const CommandLine& cl, bool windowed, std::optional<Script>& script) {
  RunParts p;
  if (script) p.runner = std::make_unique<ScriptRunner>(std::move(*script));
  if (!windowed && !cl.route.empty()) p.report = std::make_unique<DriveReport>(std::cout);
  // Photo mode's captures get real frames, drawn off-screen when asked for, with or without
  // a window.
  desktop::InstallOffscreenCapture();
  if (!cl.screenshotFile.empty()) p.shot = desktop::ScheduleScreenshot(eng, cl.screenshotFile, cl.screenshotAt);
  return p;
}

// Runs the frame loop until the mode's end; the window's exit code, else kExitOk.
int RunByMode(engine::Engine& eng, const CommandLine& cl, bool windowed, const RunParts& p) {
  if (windowed) return desktop::Run(eng, cl.seconds);
  // A stepped run goes as fast as the CPU allows, so the ad network's reports (delivered by its
  // own thread) would land at whatever simulated time that thread got to run: an ad could cover
  // a script's presses on a busy machine and not on an idle one. In lockstep each report lands in
  // the frame it falls due, and a run repeats exactly. The servers' answers likewise: a catalogue
  // the local server sends in a millisecond must not arrive after the script's next press, nor a
  // bundle read in a few milliseconds after the script's quit line.
  if (p.runner || cl.seconds || p.shot) {
    adnetwork::AdNetwork::SetLockstep(true);
    engine::HttpClient::Current().SetLockstep(true);
    engine::MainThread::SetLockstep(true);
  }
  if (p.runner) {
    // A scripted run without a window goes as fast as the CPU allows and ends at the script's
    // quit line, after its last line, or at --seconds.
    double limit = cl.seconds.value_or(1e12);
    eng.RunUntil([&] { return eng.quitRequested() || (p.runner->finished() && (!p.shot || p.shot->done)); }, limit);
  } else if (cl.seconds) {
    eng.RunFor(*cl.seconds);
  } else if (p.shot) {
    // A screenshot run without a window ends once the picture is taken.
    eng.RunUntil([&] { return eng.quitRequested() || p.shot->done; }, cl.screenshotAt + 1.0);
  } else {
    eng.RunRealtime();
  }
  return kExitOk;
}

// The exit code of a run that ran: the worst of what it could not do, each said on stderr;
// saves the progress, which is part of what it was asked.
int Outcome(int code, const RunParts& p, const std::string& refused, bool prefsUnreadable, const std::string& prefsFile,
            int signalled) {
  auto atLeast = [&code](int c) { code = std::max(code, c); };
  if (!refused.empty()) {
    std::cerr << "trainsim: " << refused << "\n";
    atLeast(kExitRefused);
  }
  if (p.shot && !p.shot->written && refused.empty()) {
    std::cerr << "trainsim: screenshot " << p.shot->file << " not written: "
              << (p.shot->done ? p.shot->error : "the run ended before " + engine::Str(p.shot->atSeconds) + " s") << "\n";
    atLeast(kExitIncomplete);
  }
  if (p.runner && !p.runner->failures().empty() && refused.empty()) {
    std::cerr << "trainsim: " << p.runner->failures().size() << " script line(s) did nothing:\n";
    for (const auto& f : p.runner->failures()) std::cerr << "  " << f << "\n";
    atLeast(kExitIncomplete);
  }
  if (prefsUnreadable) {
    std::cerr << "trainsim: nothing was saved: " << prefsFile << " could not be read at start-up\n";
    atLeast(kExitIncomplete);
  } else if (!engine::PlayerPrefs::Save()) {
    // Saved here rather than left to the engine's shutdown, which cannot tell anyone it failed.
    std::cerr << "trainsim: progress not saved: " << prefsFile << " could not be written\n";
    atLeast(kExitIncomplete);
  }
  if (signalled) code = kExitSignalBase + signalled;
  return code;
}

}  // namespace

int RunTrainsim(const std::vector<std::string>& args) {
  std::string error;
  auto parsed = ParseCommandLine(args, &error);
  if (!parsed) {
    std::cerr << "trainsim: " << error << "\n\n" << UsageText();
    return kExitRefused;
  }
  const CommandLine& cl = *parsed;
  if (auto code = RunInfoCommand(cl)) return *code;

  // Installed before the window's libraries, which then leave these signals to us.
  QuitOnSignals quitOnSignals;
  std::optional<Script> script;
  if (!LoadRunScript(cl, script)) return kExitRefused;
  const bool windowed = !cl.headless && desktop::IsAvailable();
  const engine::EngineOptions options = EngineOptionsFor(cl, windowed);
  // The maker's server: the config file, --server, or else the local content server, which is
  // declared before the engine so that it outlives the engine's connections.
  engine::ServerSettings servers;
  std::unique_ptr<engine::ContentServer> localServer;
  if (!engine::ChooseServers({cl.configFile, cl.server, options.assetsDir / "server", StoreContentDir()}, servers,
                             localServer, &error)) {
    std::cerr << "trainsim: " << error << "\n";
    return kExitRefused;
  }
  // Written by frame hooks, so they outlive the engine.
  int signalled = 0;
  std::string refused;  // why the run did not start the drive it was asked for
  engine::Engine eng(options);
  if (!SetUpEngine(eng, cl, servers, localServer.get(), signalled)) return kExitRefused;
  game::RegisterGameScenes();
  if (!LaunchFirstScene(eng, cl, refused)) return kExitRefused;

  const std::string prefsFile = (eng.dataDir() / "prefs.json").string();
  const bool prefsUnreadable = WarnIfPrefsUnreadable(prefsFile);
  RunParts parts = PrepareRun(eng, cl, windowed, script);
  const int code = RunByMode(eng, cl, windowed, parts);
  desktop::RemoveOffscreenCapture();
  return Outcome(code, parts, refused, prefsUnreadable, prefsFile, signalled);
}

}  // namespace app
