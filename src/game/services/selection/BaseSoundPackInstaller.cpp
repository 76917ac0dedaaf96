/*
 * Walks the packs registered in BaseAudioDB and has the driving audio code put each built-in one
 * on disk. It reads the maps BaseAudioDB fills in Awake, so that must have run first.
 */
#include "game/services/selection/BaseSoundPackInstaller.h"

#include <set>
#include <string>

#include "engine/core/Debug.h"
#include "game/driving/audio/BaseSoundPacks.h"
#include "game/services/selection/BaseAudioDB.h"

using engine::Str;

void BaseSoundPackInstaller::Start() { InstallBasePacks(); }

bool BaseSoundPackInstaller::InstallBasePacks() {
  BaseAudioDB* db = BaseAudioDB::Instance.get();
  if (!db) {
    engine::Debug::LogWarning("[BaseSoundPackInstaller] No BaseAudioDB: no base packs installed");
    return false;
  }
  bool ok = true;
  std::string error;
  // Types share packs: each bundle name is written once.
  std::set<std::string> done;
  for (const auto& [type, horn] : db->loco) {
    if (!horn->bundleModel || !done.insert(horn->bundleModel->bundleName).second) continue;
    // The writer is given only the type, so it can produce just that type's built-in pack. An
    // entry naming another bundle, or a type with no built-in name, is passed over and does not
    // count as a failure.
    if (game::driving::BaseHornBundleName(type) != horn->bundleModel->bundleName) continue;
    if (!game::driving::EnsureBaseHornPack(type, &error)) {
      engine::Debug::LogError(Str("[BaseSoundPackInstaller] The base horn \"", horn->bundleModel->bundleName,
                                  "\" could not be written: ", error));
      // One failed pack only changes the result; the loop goes on so the remaining packs still
      // reach the disk.
      ok = false;
    }
  }
  for (const auto& [type, sound] : db->coach) {
    if (!sound->bundleModel || !done.insert(sound->bundleModel->bundleName).second) continue;
    if (game::driving::BaseTrackSoundBundleName(type) != sound->bundleModel->bundleName) continue;
    if (!game::driving::EnsureBaseTrackSoundPack(type, &error)) {
      engine::Debug::LogError(Str("[BaseSoundPackInstaller] The base track sound \"", sound->bundleModel->bundleName,
                                  "\" could not be written: ", error));
      ok = false;
    }
  }
  return ok;
}
