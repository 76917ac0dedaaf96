// Writing horn and track-sound packs: content bundles holding WAV clips and the pack's JSON
// configuration text ("TrackSound" or "LocoHorn"). Tests and content tools make packs with it;
// the clips may come from anywhere (TrainSounds, a decoded file, a test's synthesised clip).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "engine/io/AudioClip.h"

namespace game::driving {

// 16-bit PCM WAV bytes of the clip (its own rate and channels).
engine::Bytes EncodeWav(const engine::AudioClip& clip);

// A bundle with the configuration text `configName` = `configJson` first, then every clip as
// "<clip name>.wav" under the clip's name. Empty (and `error`) on failure.
engine::Bytes BuildSoundPack(const std::string& configName, const std::string& configJson,
                             const std::vector<std::shared_ptr<engine::AudioClip>>& clips,
                             std::string* error = nullptr);

// The built-in track-sound pack: TrainSounds' fifteen rolling clips under "TrackSound" names
// "Track_0" ... "Track_14".
engine::Bytes BuildDefaultTrackSoundPack();

// The built-in horn pack: TrainSounds' two horns, "LocoHorn" naming "HornA_start" ... for horn
// A and "HornB_start" ... for horn B.
engine::Bytes BuildDefaultHornPack();

// Writes `bytes` to `folder`/`fileName` atomically, making the folder when missing.
bool WritePack(const std::filesystem::path& folder, const std::string& fileName, const engine::Bytes& bytes,
               std::string* error = nullptr);

}  // namespace game::driving
