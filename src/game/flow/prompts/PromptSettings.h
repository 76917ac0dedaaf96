// The deployment's addresses and key for the three prompts, one set per engine. Empty members
// fall back to the maker's web server (engine::ServerSettings), so a game running against its
// local content server has a store page, a community link and a version document there.
#pragma once

#include <string>

struct PromptSettings {
  // Base address of the app store ("https://host"); empty: the maker's server.
  std::string storeHost;
  // The community channel's invitation address; empty: the maker's server + kCommunityPath.
  std::string communityUrl;
  // The review service's access key, sent as "APIKEY" (36 characters).
  std::string reviewApiKey = kDefaultReviewApiKey;

  static constexpr const char* kStorePagePath = "/store/apps/details?id=";
  static constexpr const char* kCommunityPath = "/community";
  static constexpr const char* kReviewPath = "/KVR/TnvVornexReview.php";
  // The version document the update prompt reads, on the maker's server.
  static constexpr const char* kVersionPath = "/KVR/TnvVornexAppVersion.php";
  static constexpr const char* kDefaultReviewApiKey = "00000000-0000-0000-0000-000000000000";

  // The settings of the running engine.
  static PromptSettings& Current();

  // The store page of the app with this package identifier.
  std::string StorePage(const std::string& packageId) const;
  // The store page of the installed app.
  std::string StorePage() const;
  std::string CommunityUrl() const;
  // The review service's address on the maker's server.
  std::string ReviewUrl() const;
  std::string VersionUrl() const;
};
