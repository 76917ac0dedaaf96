// Spoken station announcements through the espeak-ng program, run directly (never through a
// shell) with the text as one argument.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/io/AudioClip.h"

namespace contentgen {

// The spoken `text` as a clip, or nullptr (and `error`) when the program is missing, fails or
// writes no decodable sound. `scratch` is a folder for the program's output file.
std::shared_ptr<engine::AudioClip> Speak(const std::string& espeak, const std::string& voice, const std::string& text,
                                         const std::filesystem::path& scratch, std::string* error);

}  // namespace contentgen
