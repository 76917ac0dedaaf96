// Where the horn and track-sound packs live: the data folder / "KestovarStore" /
// "KestovarBundle" / the record's bundle name. The name comes from a stored list, so it must be
// a plain file name before it becomes part of a path.
#pragma once

#include <optional>
#include <string>

namespace game::driving {

// The pack file for `bundleName`, or nothing when the name is not a plain file name.
std::optional<std::string> SoundPackPath(const std::string& bundleName);

}  // namespace game::driving
