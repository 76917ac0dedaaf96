/*
 * Makes sure a drive has a horn and a track-sound record by writing built-in packs to disk and
 * pointing the TrainSelector records at them. FillBaseSoundPacks drives it: for each empty record
 * it asks for a bundle name, has EnsurePack put the file in place, and only then creates the
 * record. A failure is logged and leaves that record empty, and the horn and track-sound halves do
 * not depend on each other.
 */
#include "game/driving/audio/BaseSoundPacks.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>

#include "engine/core/Debug.h"
#include "game/driving/audio/SoundPackPath.h"
#include "game/driving/audio/SoundPacks.h"
#include "game/driving/train/TrainSelector.h"

using namespace engine;
namespace TC = kestovarstudio::Trains::Coach;

namespace game::driving {

namespace {

constexpr const char* kLog = "[SoundPacks] ";

// The version goes into the names: a game whose built-in sounds change writes new packs
// instead of reading the older ones.
constexpr const char* kBuiltInHorn = "BuiltInHorn_v1";
constexpr const char* kBuiltInTrackSound = "BuiltInTrackSound_v1";

bool EnsurePack(const std::string& name, const std::function<Bytes()>& build, std::string* error) {
  auto path = SoundPackPath(name);
  if (!path) {
    if (error) *error = "not a plain file name: " + name;
    return false;
  }
  // Built on every call, even when the file exists, because the size of the fresh bytes is what
  // the file on disk is compared with.
  const Bytes bytes = build();
  if (bytes.empty()) {
    if (error) *error = "the built-in pack " + name + " could not be made";
    return false;
  }
  std::error_code ec;
  // The error_code overload does not throw: a missing file sets ec, which skips the size check and
  // leads to the write. A file of equal size is kept without its contents being read.
  const auto size = std::filesystem::file_size(*path, ec);
  // Packs of one build differ only in their entries' time stamps, never in size.
  if (!ec && size == bytes.size()) return true;
  return WritePack(std::filesystem::path(*path).parent_path(), name, bytes, error);
}

}  // namespace

// The type decides only whether there is a pack; all types other than None share one name and so
// one file.
std::optional<std::string> BaseHornBundleName(LocomotiveType type) {
  if (type == LocomotiveType::None) return std::nullopt;
  return std::string(kBuiltInHorn);
}

std::optional<std::string> BaseTrackSoundBundleName(TC::CoachType type) {
  if (type == TC::CoachType::NONE) return std::nullopt;
  return std::string(kBuiltInTrackSound);
}

bool EnsureBaseHornPack(LocomotiveType type, std::string* error) {
  auto name = BaseHornBundleName(type);
  if (!name) {
    if (error) *error = Str("no base horn for ", ToString(type));
    return false;
  }
  return EnsurePack(*name, BuildDefaultHornPack, error);
}

bool EnsureBaseTrackSoundPack(TC::CoachType type, std::string* error) {
  auto name = BaseTrackSoundBundleName(type);
  if (!name) {
    if (error) *error = Str("no base track sound for ", ToString(type));
    return false;
  }
  return EnsurePack(*name, BuildDefaultTrackSoundPack, error);
}

void FillBaseSoundPacks() {
  std::string error;
  if (!TrainSelector::hornSfxModel) {
    const LocomotiveType type = TrainSelector::locomotiveType;
    // An empty name means the type has no base pack, so neither branch runs and nothing is logged.
    // The warning is kept for a pack that should exist but could not be written.
    if (auto name = BaseHornBundleName(type); name && EnsureBaseHornPack(type, &error)) {
      TrainSelector::hornSfxModel = std::make_shared<HornSfxModel>(*name, type, true);
      Debug::Log(Str(kLog, "No horn chosen for ", ToString(type), ": using the base horn \"", *name, "\""));
    } else if (name) {
      Debug::LogWarning(Str(kLog, "The base horn \"", *name, "\" cannot be written (", error, "); horns stay silent"));
    }
  }
  if (!TrainSelector::coachSfxModel) {
    const TC::CoachType type = TrainSelector::coachType;
    // The string is shared with the horn step, so a horn failure must not show up in the
    // track-sound warning.
    error.clear();
    if (auto name = BaseTrackSoundBundleName(type); name && EnsureBaseTrackSoundPack(type, &error)) {
      TrainSelector::coachSfxModel = std::make_shared<CoachSfxModel>(*name, type, true);
      Debug::Log(Str(kLog, "No track sound chosen for ", ToString(type), ": using the base track sound \"", *name, "\""));
    } else if (name) {
      Debug::LogWarning(
          Str(kLog, "The base track sound \"", *name, "\" cannot be written (", error, "); coaches keep their sounds"));
    }
  }
}

}  // namespace game::driving
