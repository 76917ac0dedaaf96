// The device's memory size, for the settings screen's quality suggestion.
#pragma once

#include <optional>

namespace settings {

// The physical memory in MB (from sysinfo); 0 when it cannot be read. A size set with
// SetSystemMemorySizeForTesting wins (every new engine clears it).
int SystemMemorySizeMb();
void SetSystemMemorySizeForTesting(std::optional<int> megabytes);

}  // namespace settings
