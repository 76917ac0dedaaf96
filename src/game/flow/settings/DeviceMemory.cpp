/*
 * Reports the system's total memory in whole megabytes, unless an override is set.
 */
#include "game/flow/settings/DeviceMemory.h"

#include <sys/sysinfo.h>

#include <cstdint>

#include "engine/core/StaticReset.h"

namespace settings {
namespace {

std::optional<int> overrideMb;

engine::StaticReset reset("DeviceMemory", [] { overrideMb.reset(); });

}  // namespace

int SystemMemorySizeMb() {
  if (overrideMb) return *overrideMb;
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  // totalram counts units of mem_unit bytes; multiplying in 64 bits keeps sizes of 4 GB and more
  // from wrapping.
  std::uint64_t bytes = static_cast<std::uint64_t>(info.totalram) * info.mem_unit;
  return static_cast<int>(bytes / (1024u * 1024u));
}

void SetSystemMemorySizeForTesting(std::optional<int> megabytes) { overrideMb = megabytes; }

}  // namespace settings
