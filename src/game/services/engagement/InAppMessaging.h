// The in-app message campaign of the menu scene. When its scene starts it fetches the campaign
// list from the in-app messaging server, takes the last campaign, and brings its picture from
// the cache "InAppMessaging/<CampaignName>.png" of the data folder when the stored identity
// ("CampaignId", "CampaignName", "CampaignVersion") names the same campaign and version, else
// downloads it (replacing a stale picture and identity). Then it raises OnCampaignFetched, at
// most once per start. Every failure shows nothing. A campaign name becomes a file name only
// when it is a plain file name; any other campaign is not shown.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "game/services/engagement/Campaign.h"

namespace engine {
class Texture2D;
}

class InAppMessaging : public engine::Component {
 public:
  using Callback = std::function<void()>;

  static constexpr const char* campaignIdKey = "CampaignId";
  static constexpr const char* campaignNameKey = "CampaignName";
  static constexpr const char* campaignVersionkey = "CampaignVersion";
  static constexpr const char* kFolderName = "InAppMessaging";
  static constexpr const char* kListPath = "/InAppMessaging.php";

  // --- Scene data ---
  std::string InAppMessagingApi;  // kept for the scene; the addresses come from ServerSettings

  std::optional<Campaign> currentCampaign;
  std::shared_ptr<engine::Texture2D> campaignImage;

  // Raised on the main thread with the picture and the campaign to show.
  static engine::Event<std::shared_ptr<engine::Texture2D>, Campaign> OnCampaignFetched;
  // The stored identity as last read back from the key-value store.
  static std::string campaignName;
  static std::int32_t campaignId;
  static std::int32_t campaignVersion;
  static std::int32_t sessionCount;

  // <data folder>/InAppMessaging
  static std::string FolderPath();
  // The address a CampaignImage is downloaded from: a path ("/...") is taken on the messaging
  // server, anything else as it is.
  static std::string PictureUrl(const std::string& campaignImage);
  // The cache file of a campaign name, or none when the name is empty or not a plain file name.
  static std::optional<std::string> CachePath(const std::string& fileName);

  void Start() override;
  void InitInAppMessaging();

  // Routine: GET the list (no time-out); a success parses it and decides what to show.
  engine::Routine GetCampaignData();
  // Reads the array body; the last campaign becomes current. Empty text, an empty array or a
  // body that does not read leave currentCampaign as it was.
  void ParseJson(const std::string& json);
  void OnCampaignDataFetched();

  // The cache. Every file error is swallowed (logged).
  void SaveCampaignDataInCache(const std::string& fileName, std::shared_ptr<engine::Texture2D> texture,
                               Callback OnSuccess);
  void LoadCampaignImageFromCache(const std::string& fileName, Callback OnSuccess, Callback OnFileNotFound);
  void DeleteCampaignImageFromCache(const std::string& fileName);

  // The stored identity.
  bool LoadCampaignMetaData();
  bool ValidatCampaignData() const;
  void saveCampaignMetadata();
  void DeleteCampaignMetaData();

 private:
  // Downloads the current campaign's picture, caches it, calls `completion` and raises.
  void OnCampaignNotFoundOnLocalStorage(Callback completion);
  engine::Routine DownloadPicture(Campaign campaign, Callback completion);
  void Raise();
};
