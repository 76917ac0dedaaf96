/*
 * Forwards each static call to the core that `detail::CurrentCore()` returns at that moment, so
 * nothing is stored here. Without a core, commands do nothing and queries return an empty or
 * default answer.
 */
#include "sdk/ads/AdNetwork.h"

#include "sdk/ads/detail/Core.h"

namespace adnetwork {

void AdNetwork::Initialize(std::function<void(const InitializationStatus&)> completion) {
  if (auto core = detail::CurrentCore()) core->Initialize(std::move(completion));
}

bool AdNetwork::IsInitialized() {
  auto core = detail::CurrentCore();
  return core && core->initialized();
}

void AdNetwork::SetProfile(AdProfile profile) {
  if (auto core = detail::CurrentCore()) core->SetProfile(std::move(profile));
}

AdProfile AdNetwork::Profile() {
  auto core = detail::CurrentCore();
  // Callers get a complete profile even without a core, so they need no separate check.
  return core ? core->profile() : AdProfile::Default();
}

std::string AdNetwork::ShowingAdUnitId() {
  auto core = detail::CurrentCore();
  return core ? core->showingUnit() : std::string();
}

std::vector<LoadRequestRecord> AdNetwork::LoadRequests() {
  auto core = detail::CurrentCore();
  // The fallback is an empty list, the same answer as when no load was recorded.
  return core ? core->loads() : std::vector<LoadRequestRecord>{};
}

void AdNetwork::ClearLoadRequests() {
  if (auto core = detail::CurrentCore()) core->ClearLoads();
}

void AdNetwork::Flush() {
  if (auto core = detail::CurrentCore()) core->Flush();
}

void AdNetwork::SetLockstep(bool on) {
  if (auto core = detail::CurrentCore()) core->SetLockstep(on);
}

}  // namespace adnetwork
