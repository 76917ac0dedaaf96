#include "game/services/ads/AdmobConfig.h"

#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/StaticReset.h"
#include "game/core/net/INetworkService.h"

using namespace engine;

namespace kestovarstudio::Ads::Remote {

MarkedEvent<AdmobAdUnits> AdmobConfig::OnSuccess;
MarkedEvent<std::string> AdmobConfig::OnFailed;

namespace {
StaticReset resetAdmobConfig("AdmobConfig", [] {
  AdmobConfig::OnSuccess.Clear();
  AdmobConfig::OnFailed.Clear();
});
}  // namespace

AdmobConfig::AdmobConfig(std::string endPoint, std::shared_ptr<INetworkService> networkService)
    : _endpoint(std::move(endPoint)), _networkService(std::move(networkService)) {}

Routine AdmobConfig::Fetch() {
  // The routine may outlive this object (its owner can swap the configuration), so it takes
  // what it needs now and touches only the static events afterwards.
  std::string endpoint = _endpoint;
  std::shared_ptr<INetworkService> service = _networkService;
  auto successMark = OnSuccess.Now();
  auto failedMark = OnFailed.Now();
  std::function<void(AdmobAdUnits)> ok = [successMark](AdmobAdUnits units) {
    OnSuccess.InvokeUpTo(successMark, std::move(units));
  };
  INetworkService::FailedWithText failed = [failedMark, endpoint](std::string text) {
    Debug::LogWarning("[AdmobConfig] Ad unit ids from \"" + endpoint + "\" not received: " + text);
    OnFailed.InvokeUpTo(failedMark, std::move(text));
  };
  if (!service) {
    failed("no network service");
    co_return;
  }
  co_await service->Fetch<AdmobAdUnits>(endpoint, ok, failed, kTimeOutSeconds);
}

}  // namespace kestovarstudio::Ads::Remote
