/*
 * Turns a --train value into the static hand-off fields of TrainSelector, starts the route scene,
 * then checks and reports on the drive that results. The choices have to be applied before the
 * launch, since the sound lookup reads the locomotive and coach types from those statics. The
 * launch brings up the services first, then asks the store for sounds, then loads the route. Once
 * that scene is active, the build check compares the vehicles really coupled with the same
 * statics, and the report reads the live locomotive and HUD labels at frame ends.
 */
#include "app/cli/RouteLaunch.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/audio/AudioManager.h"
#include "game/core/economy/XpManager.h"
#include "game/driving/controls/HUDUIManager.h"
#include "game/driving/controls/TrainUiController.h"
#include "game/driving/custommode/GameStoreTrainSetup.h"
#include "game/driving/custommode/customMode.h"
#include "game/driving/custommode/customModeModules.h"
#include "game/driving/train/TrainManager.h"
#include "game/driving/train/TrainSelector.h"
#include "game/scenes/boot/GameScenes.h"
#include "game/services/store/GameStoreManager.h"
#include "kits/railroad/Locomotive.h"
#include "kits/railroad/RouteManager.h"

namespace app {

namespace {

// The loop stops at the end of the shorter name, so the last test must see both ended: "Wap" does
// not match "Wap7". The casts matter because tolower is undefined for negative char values.
bool SameName(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return i == a.size() && !b[i];
}

// Succeeds only if the number takes up the whole string, so "8x" and "" fail, as does a value too
// large for int. `out` may have been written even when the result is false: "8x" leaves 8 in it.
bool ParseWhole(const std::string& s, int& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Finds an enum value by its printed name or its number, among values 0..last.
template <class E>
bool ParseEnum(const std::string& s, int last, E& out) {
  int n = 0;
  // Text that reads as a number is settled here and never tried as a name, so "-1" or a number
  // above `last` is refused at once.
  if (ParseWhole(s, n)) {
    if (n < 0 || n > last) return false;
    out = static_cast<E>(n);
    return true;
  }
  // Relies on ToString having a printed name for each value from 0 to `last`.
  for (int i = 0; i <= last; ++i)
    if (SameName(s, ToString(static_cast<E>(i)))) {
      out = static_cast<E>(i);
      return true;
    }
  return false;
}

template <class E>
std::string Names(int last) {
  std::string out;
  for (int i = 0; i <= last; ++i) out += std::string(i ? ", " : "") + ToString(static_cast<E>(i));
  return out;
}

}  // namespace

// Checks the fields from left to right and reports only the first problem. `error` may be null.
std::optional<TrainChoice> ParseTrainOption(const std::string& value, std::string* error) {
  using kestovarstudio::Trains::Coach::CoachType;
  using kestovarstudio::Trains::Coach::EOGType;
  auto fail = [&](const std::string& m) -> std::optional<TrainChoice> {
    if (error) *error = m;
    return std::nullopt;
  };
  // Starting with one empty part gives one part more than there are commas. "Wap7, LHB, LHB_EOG,
  // 8" loses its spaces and gives four parts; a trailing comma would add a fifth and be refused by
  // the count.
  std::vector<std::string> parts(1);
  for (char ch : value) {
    if (ch == ',') parts.emplace_back();
    else if (!std::isspace(static_cast<unsigned char>(ch))) parts.back() += ch;
  }
  if (parts.size() != 4) return fail("expected LOCO,COACH,EOG,COUNT, e.g. Wap7,LHB,LHB_EOG,8");
  TrainChoice c;
  // None is let through as a known name here, so that it gets its own message further down.
  if (!ParseEnum(parts[0], static_cast<int>(LocomotiveType::None), c.locomotive))
    return fail("unknown locomotive '" + parts[0] + "' (one of " + Names<LocomotiveType>(6) + ")");
  if (!ParseEnum(parts[1], static_cast<int>(CoachType::LHB_SLP), c.coach))
    return fail("unknown coach type '" + parts[1] + "' (one of " + Names<CoachType>(8) + ")");
  if (!ParseEnum(parts[2], static_cast<int>(EOGType::CABOOSE), c.eog))
    return fail("unknown end-of-train type '" + parts[2] + "' (one of " + Names<EOGType>(5) + ")");
  // A rake longer than any route's platforms is a typo rather than a wish.
  constexpr int kMaxCoaches = 30;
  // The range is tested only after a successful parse. A count of 0 is valid and means no coaches.
  if (!ParseWhole(parts[3], c.count) || c.count < 0 || c.count > kMaxCoaches)
    return fail("coach count '" + parts[3] + "' must be a whole number from 0 to 30");
  // Either would start a drive without the train asked for.
  if (c.locomotive == LocomotiveType::None) return fail("'" + parts[0] + "' is no locomotive; a train needs one");
  if (c.coach == CoachType::NONE && c.count > 0)
    return fail("coach type " + parts[1] + " has no coaches; give a coach type or a count of 0");
  return c;
}

// Must run before LaunchRoute: TakeAppliedSounds looks up the horn and track sound by the types
// stored here, and RouteBuildProblem measures the built train against them.
void ApplyTrainChoice(const TrainChoice& choice) {
  TrainSelector::locomotiveType = choice.locomotive;
  TrainSelector::coachType = choice.coach;
  TrainSelector::eogType = choice.eog;
  TrainSelector::coachLimit = choice.count;
}

// Both statics are written on each call, so false and an empty livery also clear an earlier
// choice.
void ChooseCustomMode(bool customMode, const std::string& livery) {
  kestovarstudio::custommode::modules::customModeModules::customModeDrive = customMode;
  GameStoreTrainSetup::locomotiveLivery = livery;
}

// Index 0 is a real mission as well as the value stored for none, so only the flag tells the two
// apart.
void ChooseMission(std::optional<int> mission) {
  TrainSelector::Mission = mission.has_value();
  TrainSelector::MissionsIndex = mission.value_or(0);
}

void StartAppServices(engine::Engine& eng) {
  // The load on the next line goes by name, so the scene has to be in the build list first.
  engine::SceneManager::AddToBuild(kAppServicesScene, [] { game::BuildAppServices(); });
  engine::SceneManager::LoadScene(kAppServicesScene);
  // Their Start reads the store's lists and the saved wallet; a frame of no length runs it
  // without moving the clock a script or the drive lines count from.
  eng.Step(0);
  // Has to follow the step, because the music starts during that frame.
  if (AudioManager* audio = AudioManager::instance.get()) audio->StopBackgroundMusic();
}

void TakeAppliedSounds() {
  GameStoreManager* store = GameStoreManager::Instance.get();
  if (!store) return;
  // The callbacks capture nothing and write only to statics, so they do not depend on this
  // function's locals still being alive.
  store->GetActiveHorn(TrainSelector::locomotiveType, [](std::optional<HornSfxModel> horn) {
    if (!horn) return;
    engine::Debug::Log(engine::Str("[App] The store's horn \"", horn->bundleName, "\" is applied for ",
                                   ToString(horn->locomotiveType), ": the ride takes it"));
    // The model is copied into shared ownership because `horn` ends with the callback.
    TrainSelector::hornSfxModel = std::make_shared<HornSfxModel>(*horn);
  });
  store->GetActiveTrackSound(TrainSelector::coachType, [](std::optional<CoachSfxModel> sound) {
    if (!sound) return;
    engine::Debug::Log(engine::Str("[App] The store's track sound \"", sound->bundleName, "\" is applied for ",
                                   ToString(sound->CoachType), ": the ride takes it"));
    TrainSelector::coachSfxModel = std::make_shared<CoachSfxModel>(*sound);
  });
}

// The order is fixed: the services provide the store that the sound lookup asks, and the sounds
// must be in the record before the route scene loads.
std::shared_ptr<engine::AsyncOperation> LaunchRoute(engine::Engine& eng, const std::string& route) {
  StartAppServices(eng);
  TakeAppliedSounds();
  return engine::SceneManager::LoadScene(route);
}

namespace {
// Whether the active route scene carries the custom-mode train.
bool CustomModeDrive() {
  // Looks at the objects in the scene rather than at the flag set by ChooseCustomMode, so it tells
  // what was built, not what was asked for.
  return engine::FindObjectOfType<kestovarstudio::custommode::Management::customMode>() != nullptr;
}

// The locomotive of the drive: the custom-mode one, or the career train's.
engine::Ref<railroad::Locomotive> DrivenLocomotive() {
  if (CustomModeDrive()) return kestovarstudio::custommode::modules::customModeModules::locomotive;
  // A missing link in this chain gives an empty Ref, so callers need to test only the result.
  if (!TrainManager::Instance) return {};
  auto service = TrainManager::Instance->Locomotive();
  return service ? service->CurrentLocomotive() : engine::Ref<railroad::Locomotive>();
}
}  // namespace

std::string RouteBuildProblem(const std::string& route) {
  using kestovarstudio::Trains::Coach::CoachType;
  using kestovarstudio::Trains::Coach::EOGType;
  // A custom-mode drive is not required to have a TrainManager, so this is settled before the
  // managers are tested.
  const bool custom = CustomModeDrive();
  if (!railroad::RouteManager::Instance || (!custom && !TrainManager::Instance))
    return "route '" + route + "' could not be built: its layout was refused";
  auto loco = DrivenLocomotive();
  if (!loco)
    return engine::Str("the train cannot be built: route '", route, "' has no ",
                       ToString(TrainSelector::locomotiveType), " locomotive");
  const int count = TrainSelector::coachLimit;
  int expected = 0;
  // Eight LHB coaches with LHB_EOG make 8 + 2 = 10 vehicles, one at each end besides the coaches.
  // With a count of 0 no end vehicles are expected either, whatever type is set.
  if (count > 0) {
    if (TrainSelector::coachType != CoachType::NONE) expected += count;
    if (TrainSelector::eogType != EOGType::NONE) expected += 2;
  }
  // A double-headed custom-mode train couples its second locomotive too.
  if (custom && kestovarstudio::custommode::modules::customModeModules::secondaryLocomotive) ++expected;
  // Too many vehicles are reported just as too few are.
  if (loco->connectedWagonCount() != expected)
    return engine::Str("the train cannot be built: ", expected, " vehicle(s) asked for behind the locomotive, ",
                       loco->connectedWagonCount(), " coupled (", ToString(TrainSelector::coachType), " coaches, ",
                       ToString(TrainSelector::eogType), " at the ends)");
  return "";
}

// The hook captures `this` and writes to `out`, so the stream must outlive the report. The first
// line comes one full period after construction.
DriveReport::DriveReport(std::ostream& out, double period) : out_(out), period_(period) {
  nextAt_ = engine::Time::Elapsed() + period_;
  hook_ = engine::Engine::Current().AddHook(engine::FramePhase::FrameEnd, [this] {
    if (engine::Time::Elapsed() + 1e-6 < nextAt_) return;
    // Counting from the due time rather than from now prevents drift: with a period of 5, a line
    // printed at 5.02 is followed by one due at 10. After a very long frame the report catches up
    // by one line per frame.
    nextAt_ += period_;
    out_ << Line() << "\n" << std::flush;
  });
}

DriveReport::~DriveReport() {
  // The engine may already be gone when the report is destroyed, and its hooks with it.
  if (hook_ >= 0 && engine::Engine::HasCurrent()) engine::Engine::Current().RemoveHook(hook_);
}

namespace {
std::string Plain(const engine::Ref<engine::Text>& label) {
  if (!label) return "";
  std::string s = label->richText ? engine::Debug::StripRichText(label->text) : label->text;
  // "Next Station \n Darshan Nagar": the name is the last line.
  if (auto nl = s.rfind('\n'); nl != std::string::npos) s = s.substr(nl + 1);
  // Here the last line is " Darshan Nagar", so b is 1 and the leading space goes. A label of
  // spaces alone gives npos, which must be caught before substr, as substr would throw on it.
  size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}
// The dash keeps a value after each caption when a label is missing or blank.
std::string OrDash(std::string s) { return s.empty() ? "-" : s; }
}  // namespace

// Each source is optional: without a locomotive, slider, HUD or XP manager the line still prints,
// with zeros or dashes in their place.
std::string DriveReport::Line() {
  float speed = 0, throttle = 0;
  // This variable does not hide the namespace in the engine:: calls below, since a name before ::
  // is looked up only among namespaces, types and templates.
  bool engine = false;
  if (auto loco = DrivenLocomotive()) {
    speed = loco->speed;
    engine = loco->enginesOn;
  }
  if (CustomModeDrive()) {
    if (auto slider = kestovarstudio::custommode::modules::customModeModules::_throttle) throttle = slider->value();
  } else if (TrainUiController::Instance && TrainUiController::Instance->_accelerationSlider) {
    throttle = TrainUiController::Instance->_accelerationSlider->value();
  }
  std::string limit = "-", next = "-", station = "-", distance = "-";
  if (auto* hud = engine::FindObjectOfType<HUDUIManager>()) {
    limit = OrDash(Plain(hud->currentSpeedLimitTxt));
    next = OrDash(Plain(hud->upcomingSpeedLimit));
    station = OrDash(Plain(hud->upcomingStationName));
    distance = OrDash(Plain(hud->remainingDistance));
  }
  std::string xp = "-";
  if (XpManager::Instance) xp = OrDash(Plain(XpManager::Instance->xpText));
  // Only three numbers and fixed words go into this buffer. The HUD texts, whose length is not
  // bounded here, are joined on as strings afterwards.
  char head[96];
  std::snprintf(head, sizeof head, "%7.1fs  speed %6.1f km/h  throttle %5.1f%s", engine::Time::Elapsed(), speed,
                throttle, engine ? "" : " (engine off)");
  return engine::Str(head, "  limit ", limit, "  next ", next, "  station ", station, "  distance ", distance,
                     "  xp ", xp);
}

}  // namespace app
