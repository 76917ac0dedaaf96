#include "engine/core/StaticReset.h"

#include <exception>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"

namespace engine {

namespace {
struct Entry {
  std::string owner;
  std::function<void()> reset;
};

// Built on first use: registrars at namespace scope run during static initialisation, in an
// order across files that nothing fixes.
struct Registry {
  std::mutex mu;
  std::vector<Entry> entries;
};
Registry& TheRegistry() {
  static Registry r;
  return r;
}
}  // namespace

void RegisterStaticReset(const char* owner, std::function<void()> reset) {
  std::string name = owner ? owner : "";
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mu);
  for (auto& e : r.entries)
    if (e.owner == name) {
      e.reset = std::move(reset);
      return;
    }
  r.entries.push_back({std::move(name), std::move(reset)});
}

void ResetRegisteredStatics() {
  std::vector<Entry> entries;
  {
    // Run on a copy: a reset may register another owner.
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mu);
    entries = r.entries;
  }
  for (auto& e : entries) {
    if (!e.reset) continue;
    try {
      e.reset();
    } catch (const std::exception& ex) {
      Debug::LogError(Str("[Engine] Resetting the static state of ", e.owner, " failed: ", ex.what()));
    }
  }
}

StaticReset::StaticReset(const char* owner, std::function<void()> reset) {
  RegisterStaticReset(owner, std::move(reset));
}

}  // namespace engine
