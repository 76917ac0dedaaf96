/*
 * Builds the prompts' addresses on request from the engine's settings, so a changed member or
 * server base takes effect at the next call.
 */
#include "game/flow/prompts/PromptSettings.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/net/ServerSettings.h"

using namespace engine;

PromptSettings& PromptSettings::Current() { return Engine::Current().Service<PromptSettings>(); }

std::string PromptSettings::StorePage(const std::string& packageId) const {
  // The path starts with a slash and is joined as it is, so the host must end without one. The
  // package identifier is appended unescaped and must already be fit for a query string.
  const std::string& host = storeHost.empty() ? ServerSettings::Current().baseUrl : storeHost;
  return host + kStorePagePath + packageId;
}

std::string PromptSettings::StorePage() const { return StorePage(Application::identifier()); }

std::string PromptSettings::CommunityUrl() const {
  return communityUrl.empty() ? ServerSettings::Current().Url(kCommunityPath) : communityUrl;
}

std::string PromptSettings::ReviewUrl() const { return ServerSettings::Current().Url(kReviewPath); }

std::string PromptSettings::VersionUrl() const { return ServerSettings::Current().Url(kVersionPath); }
