/*
 * Gives the vehicles of an announced rake the rolling clips of the selected sound pack. The spawn
 * event starts a routine that checks the pack's name, loads its clips and configuration together
 * and hands both to the assignment step, which resolves every band before it touches a vehicle.
 * The subscription lives from OnEnable to OnDisable. Once a pack is selected, each way of failing
 * logs a warning and leaves the vehicles' clips alone.
 */
#include "game/driving/audio/TrackSoundManager.h"

#include <array>

#include "engine/core/Debug.h"
#include "engine/io/AudioClip.h"
#include "game/core/files/FileService.h"
#include "game/driving/audio/CoachAudioController.h"
#include "game/driving/audio/SoundPackPath.h"
#include "game/driving/train/TrainManager.h"
#include "game/driving/train/TrainSelector.h"

using namespace engine;

namespace {
constexpr const char* kLog = "[TrackSoundManager] ";

// The coach's clip properties in the order of the pack's bands.
using BandSetter = void (CoachAudioController::*)(CoachAudioController::Clip);
// Entry i must match entry i of BandClipNames, since the assignment pairs the two lists by index
// alone: index 2 joins Twenty_Thirty to TwentyToThirty. Two swapped setters would still compile
// and play the wrong band.
constexpr std::array<BandSetter, CoachAudioController::kBandCount> kBandSetters = {
    &CoachAudioController::ZeroToTen,          &CoachAudioController::TenToTwenty,
    &CoachAudioController::TwentyToThirty,     &CoachAudioController::ThirtyToFourty,
    &CoachAudioController::FourtyToFifty,      &CoachAudioController::FiftyToSixty,
    &CoachAudioController::SixtyToSeventy,     &CoachAudioController::SeventyToEighty,
    &CoachAudioController::EightyToNinety,     &CoachAudioController::NinetyToHundred,
    &CoachAudioController::HundredToOneTen,    &CoachAudioController::OneTenToOneTwenty,
    &CoachAudioController::OneTwentyToOneThirty, &CoachAudioController::OneThirtyToOneForty,
    &CoachAudioController::OneFortyToOneFifty};
}  // namespace

void TrackSoundManager::Awake() { _fileService = std::make_unique<FileService>(); }

void TrackSoundManager::OnEnable() {
  coachSpawn_ = TrainManager::OnCoachSpawn().Subscribe([this](std::shared_ptr<ICoach> coach) { OnCoachSpawn(coach); });
}

void TrackSoundManager::OnDisable() { coachSpawn_.Reset(); }

void TrackSoundManager::OnCoachSpawn(std::shared_ptr<ICoach> coach) { StartRoutine(LoadTrackSound(std::move(coach))); }

Routine TrackSoundManager::LoadTrackSound(std::shared_ptr<ICoach> coach) {
  auto record = TrainSelector::coachSfxModel;
  // Having no pack selected is a normal case, so it ends without a warning.
  if (!record) co_return;
  // Copied, so messages logged after the load still name the pack requested even if the selection
  // changes meanwhile.
  std::string name = record->bundleName;
  auto path = game::driving::SoundPackPath(name);
  if (!path) {
    Debug::LogWarning(Str(kLog, "Track sound \"", name, "\" is not a plain file name; keeping the coaches' sounds"));
    co_return;
  }
  std::function<void()> failed = [name] {
    Debug::LogWarning(Str(kLog, "Failed to load track sound \"", name, "\"; keeping the coaches' sounds"));
  };
  std::function<void(ClipMap, std::optional<TrackSoundConfigModel>)> loaded =
      [this, coach, failed](ClipMap clips, std::optional<TrackSoundConfigModel> config) {
        // A pack that loads but cannot be applied ends in the same warning as one that fails to
        // load, so a missing clip logs two lines, the first naming the clip.
        if (!AssignTrackSound(coach, clips, config)) failed();
      };
  co_await IFileService::LoadBundle<AudioClip, TrackSoundConfigModel>(*path, loaded, failed, FILE_NAME);
}

bool TrackSoundManager::AssignTrackSound(const std::shared_ptr<ICoach>& coach, const ClipMap& clips,
                                         const std::optional<TrackSoundConfigModel>& config) {
  if (!coach || !config) return false;
  // Resolve every band first, so a pack that lacks one clip changes no coach at all.
  std::array<std::shared_ptr<AudioClip>, CoachAudioController::kBandCount> bands;
  auto names = BandClipNames(*config);
  for (std::size_t i = 0; i < bands.size(); ++i) {
    auto it = clips.find(*names[i]);
    if (it == clips.end() || !it->second) {
      Debug::LogWarning(Str(kLog, "The pack names the clip \"", *names[i], "\", which it does not hold"));
      return false;
    }
    bands[i] = it->second;
  }
  for (const auto& [key, controller] : coach->GetCoach()) {
    // Vehicles without a controller, registry or audio controller are passed over and do not count
    // as a failure, so the result is true even if no vehicle took the clips.
    if (!controller) continue;
    auto* registry = controller->_coachController();
    CoachAudioController* audio = registry ? registry->coachAudioController.get() : nullptr;
    if (!audio || audio->IsEog) continue;
    for (std::size_t i = 0; i < bands.size(); ++i) (audio->*kBandSetters[i])(bands[i]);
  }
  return true;
}
