/*
 * Start fetches the campaign list, and ParseJson keeps one campaign from it. OnCampaignDataFetched
 * compares that campaign with the name and version stored in PlayerPrefs and picks a route: show
 * the cached picture, or download it and cache it. Both routes set `campaignImage` and end in
 * Raise, which passes picture and campaign to the listeners of OnCampaignFetched. The stored
 * metadata is written only after a successful download, so a failed one is tried again at the next
 * start.
 */
#include "game/services/engagement/InAppMessaging.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Files.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Ref.h"
#include "engine/core/StaticReset.h"
#include "engine/io/Texture2D.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/ServerSettings.h"
#include "game/core/files/FileService.h"

using namespace engine;

engine::Event<std::shared_ptr<engine::Texture2D>, Campaign> InAppMessaging::OnCampaignFetched;
// Name, id and version hold what was read back from PlayerPrefs; the campaign just fetched is in
// `currentCampaign`.
std::string InAppMessaging::campaignName;
std::int32_t InAppMessaging::campaignId = 0;
std::int32_t InAppMessaging::campaignVersion = 0;
std::int32_t InAppMessaging::sessionCount = 0;

namespace {

engine::StaticReset staticReset("InAppMessaging", [] {
  InAppMessaging::OnCampaignFetched.Clear();
  InAppMessaging::campaignName.clear();
  InAppMessaging::campaignId = 0;
  InAppMessaging::campaignVersion = 0;
  InAppMessaging::sessionCount = 0;
});

constexpr const char* kPrefix = "[InAppMessaging] ";
constexpr const char* kExtension = ".png";

// The three keys count only as a set: if one is missing, the metadata is treated as absent.
bool HasAllKeys() {
  return PlayerPrefs::HasKey(InAppMessaging::campaignIdKey) && PlayerPrefs::HasKey(InAppMessaging::campaignNameKey) &&
         PlayerPrefs::HasKey(InAppMessaging::campaignVersionkey);
}

}  // namespace

std::string InAppMessaging::PictureUrl(const std::string& campaignImage) {
  // The maker's server sends full addresses; a path is on the messaging server itself, which is
  // how a list served from a folder (the local content server) names its own pictures.
  if (!campaignImage.empty() && campaignImage.front() == '/')
    return ServerSettings::Current().MessagingUrl(campaignImage);
  return campaignImage;
}

std::string InAppMessaging::FolderPath() { return Application::persistentDataPath() + "/" + kFolderName; }

std::optional<std::string> InAppMessaging::CachePath(const std::string& fileName) {
  const std::string file = fileName + kExtension;
  // The name must pass both bare and with its extension. "Spring" becomes "Spring.png" inside
  // FolderPath(); a refused name gives no path, and the callers then leave the disk alone.
  if (fileName.empty() || !IsPlainFileName(fileName) || !IsPlainFileName(file)) return std::nullopt;
  return FolderPath() + "/" + file;
}

void InAppMessaging::Start() { InitInAppMessaging(); }

void InAppMessaging::InitInAppMessaging() {
  Debug::Log("Initilize the InAppMessaging");
  StartRoutine(GetCampaignData());
}

Routine InAppMessaging::GetCampaignData() {
  const std::string url = ServerSettings::Current().MessagingUrl(kListPath);
  auto request = HttpRequest::Get(url);
  request->timeout = 0;
  co_await request->Send();
  // A failed fetch shows nothing and tells no one.
  if (request->result() != HttpResult::Success) co_return;
  Debug::Log("Data fetched successfully!");
  ParseJson(request->text());
  OnCampaignDataFetched();
}

void InAppMessaging::ParseJson(const std::string& json) {
  if (json.empty()) return;
  try {
    // The server answers a bare array, while CampaignList reads an object with a "campaigns"
    // member, so the array is wrapped first.
    nlohmann::json wrapped = nlohmann::json::object();
    wrapped["campaigns"] = nlohmann::json::parse(json);
    CampaignList list = wrapped.get<CampaignList>();
    // Each entry overwrites the one before, so the last wins: a list of A and B leaves B. An empty
    // list changes nothing, and neither does a reading error, which is thrown before this loop.
    for (Campaign& c : list.campaigns) currentCampaign = std::move(c);
  } catch (const std::exception& e) {
    Debug::LogError(std::string(kPrefix) + "The campaign list does not read: " + e.what());
  }
}

void InAppMessaging::OnCampaignDataFetched() {
  if (!currentCampaign) return;
  if (currentCampaign->CampaignName.empty()) {
    Debug::Log("Returning....");
    return;
  }
  // Checked before any download or metadata write, because the name becomes the name of the cache
  // file.
  if (!CachePath(currentCampaign->CampaignName)) {
    Debug::LogWarning(std::string(kPrefix) + "Not showing the campaign \"" + currentCampaign->CampaignName +
                      "\": its name is not a plain file name");
    return;
  }
  // Also fills the static name, id and version that the comparison and the deletion below depend
  // on.
  if (!LoadCampaignMetaData()) {
    Debug::LogError("Keys Not Found");
    Ref<InAppMessaging> self(this);
    OnCampaignNotFoundOnLocalStorage([self] {
      Debug::Log("No Campaign Found");
      if (self) self->saveCampaignMetadata();
    });
    return;
  }
  Debug::Log("metadata is available on userLocalStorage");
  if (ValidatCampaignData()) {
    Debug::Log("meta data is compared and its upto date");
    Ref<InAppMessaging> self(this);
    // If the picture file has gone, it is downloaded again with an empty completion, since the
    // stored metadata already matches.
    LoadCampaignImageFromCache(
        campaignName,
        [self] {
          if (!self) return;
          Debug::Log("Campaign data fetched from user device");
          self->Raise();
        },
        [self] {
          if (self) self->OnCampaignNotFoundOnLocalStorage({});
        });
    return;
  }
  Debug::Log("meta data is not upto date");
  // Uses the stored name, which may differ from the new one. The old file has to go before the
  // download: for "Spring" moving from version 1 to 2 the path is the same, and
  // SaveCampaignDataInCache keeps a file that already exists.
  DeleteCampaignImageFromCache(campaignName);
  DeleteCampaignMetaData();
  Ref<InAppMessaging> self(this);
  // The metadata stays absent until the new picture has arrived, so a failed download leads to the
  // "Keys Not Found" route at the next start.
  OnCampaignNotFoundOnLocalStorage([self] {
    if (self) self->saveCampaignMetadata();
  });
}

void InAppMessaging::OnCampaignNotFoundOnLocalStorage(Callback completion) {
  // A campaign without a picture address ends here: it is neither shown nor stored.
  if (!currentCampaign || currentCampaign->CampaignImage.empty()) return;
  StartRoutine(DownloadPicture(*currentCampaign, std::move(completion)));
}

// The campaign is taken by value because the routine is suspended during the download and a
// reference could go stale.
Routine InAppMessaging::DownloadPicture(Campaign campaign, Callback completion) {
  auto request = HttpRequest::GetTexture(PictureUrl(campaign.CampaignImage));
  request->timeout = 0;
  co_await request->Send();
  if (request->result() != HttpResult::Success || !request->texture()) {
    Debug::LogWarning(std::string(kPrefix) + "The campaign picture " + campaign.CampaignImage +
                      " did not download: " + request->error());
    // Leaving here skips both the completion and Raise, so no metadata is saved and no panel
    // opens.
    co_return;
  }
  campaignImage = request->texture();
  // A failed cache write does not stop the campaign: the picture in memory is still shown. The
  // metadata is saved too, and the next start finds the file missing and downloads it again.
  SaveCampaignDataInCache(campaign.CampaignName, campaignImage, {});
  if (completion) completion();
  Raise();
}

void InAppMessaging::Raise() {
  // Reads `campaignImage` as it is now, so both routes must set it before they call this.
  if (currentCampaign) OnCampaignFetched.Invoke(campaignImage, *currentCampaign);
}

void InAppMessaging::SaveCampaignDataInCache(const std::string& fileName, std::shared_ptr<Texture2D> texture,
                                             Callback OnSuccess) {
  if (fileName.empty()) {
    Debug::LogError("Filename is null or empty");
    return;
  }
  if (!texture) {
    Debug::LogError("adTexture is null");
    return;
  }
  std::optional<std::string> path = CachePath(fileName);
  if (!path) {
    Debug::LogError(std::string(kPrefix) + "Not caching \"" + fileName + "\": not a plain file name");
    return;
  }
  FileService files;
  if (!files.DirectoryExist(FolderPath())) files.CreateDirectory(FolderPath());
  if (files.FileExist(*path)) {
    Debug::LogWarning("Already Downloaded the image");
    return;
  }
  // The callbacks capture the local path and the callback parameter by reference, so they must run
  // before this function returns.
  files.SavePngImage(
      std::move(texture), *path,
      [&OnSuccess] {
        Debug::Log("Ad Image Saved Successfully");
        if (OnSuccess) OnSuccess();
      },
      [&path] { Debug::LogError(std::string(kPrefix) + "Could not write " + *path); });
}

void InAppMessaging::LoadCampaignImageFromCache(const std::string& fileName, Callback OnSuccess,
                                                Callback OnFileNotFound) {
  if (fileName.empty()) {
    Debug::LogError("file name is null");
    return;
  }
  std::optional<std::string> path = CachePath(fileName);
  FileService files;
  if (!path || !files.FileExist(*path)) {
    // A name that gives no path is handled like a missing file, so the caller falls back to the
    // download.
    if (OnFileNotFound) OnFileNotFound();
    Debug::LogError((currentCampaign ? currentCampaign->CampaignName : std::string()) + "File not Found ");
    return;
  }
  // A file that does not decode shows nothing this start; the next new version replaces it.
  files.LoadJpgImage(
      *path,
      [this, &OnSuccess](std::shared_ptr<Texture2D> texture) {
        // Set before OnSuccess, which leads to Raise and its read of this member.
        campaignImage = std::move(texture);
        if (OnSuccess) OnSuccess();
      },
      [&path] { Debug::LogError(std::string(kPrefix) + "The cached picture " + *path + " does not decode"); });
}

void InAppMessaging::DeleteCampaignImageFromCache(const std::string& fileName) {
  if (fileName.empty()) {
    Debug::LogError("filename is null");
    return;
  }
  // A stored name that is not a plain file name never named a file of ours.
  std::optional<std::string> path = CachePath(fileName);
  FileService files;
  // Nothing to delete is a normal outcome and is not logged.
  if (!path || !files.FileExist(*path)) return;
  files.DeleteFile(*path, [] { Debug::Log("File Deleated Successfully"); },
                   [&path] { Debug::LogError(std::string(kPrefix) + "Could not delete " + *path); });
}

bool InAppMessaging::LoadCampaignMetaData() {
  if (!HasAllKeys()) return false;
  campaignId = PlayerPrefs::GetInt(campaignIdKey);
  campaignName = PlayerPrefs::GetString(campaignNameKey);
  campaignVersion = PlayerPrefs::GetInt(campaignVersionkey);
  return true;
}

bool InAppMessaging::ValidatCampaignData() const {
  // The id is not compared: the same name and version with another id still counts as up to date.
  return currentCampaign && campaignName == currentCampaign->CampaignName &&
         campaignVersion == currentCampaign->Version;
}

// Called as the completion of a successful download; it writes all three keys that HasAllKeys asks
// for, then flushes them together.
void InAppMessaging::saveCampaignMetadata() {
  if (!currentCampaign) return;
  PlayerPrefs::SetInt(campaignIdKey, currentCampaign->Id);
  PlayerPrefs::SetString(campaignNameKey, currentCampaign->CampaignName);
  PlayerPrefs::SetInt(campaignVersionkey, currentCampaign->Version);
  PlayerPrefs::Save();
}

void InAppMessaging::DeleteCampaignMetaData() {
  // An incomplete set is left in place; LoadCampaignMetaData ignores it, and the next save
  // overwrites all three keys.
  if (!HasAllKeys()) return;
  PlayerPrefs::DeleteKey(campaignNameKey);
  PlayerPrefs::DeleteKey(campaignIdKey);
  PlayerPrefs::DeleteKey(campaignVersionkey);
}
