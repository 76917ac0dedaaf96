// The in-app message campaign as the in-app messaging server hands it out ("/InAppMessaging.php"
// answers a JSON array of these), and the wrapper the array is read through. Absent members
// keep their defaults (0, empty text).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/JsonRecord.h"

struct Campaign {
  std::int32_t Id = 0;                 // sent with the impression report
  std::string CampaignName;            // empty: no campaign; also the cache file's name
  std::string CampaignImage;           // address of the banner picture
  std::string Action;                  // "IAP", "REWARD" or "EXTERNAL URL"
  std::string PrimaryButtonText;       // empty keeps the scene's label
  std::string PrimaryButtonColor;      // HTML colour; empty: the default
  std::string PrimaryButtonTextColor;  // HTML colour; empty: the default
  std::int32_t SecondaryButton = 0;
  std::int32_t Reward = 0;
  std::string ExternalUrl;  // opened by the "EXTERNAL URL" action
  std::string IapAction;
  std::string OnClick;
  std::string CreatedOn;
  std::string Status;
  std::int32_t Version = 0;  // a new version replaces the cached picture
  std::int32_t Impression = 0;
};
TRAINSIM_JSON_RECORD(Campaign, Id, CampaignName, CampaignImage, Action, PrimaryButtonText, PrimaryButtonColor,
                     PrimaryButtonTextColor, SecondaryButton, Reward, ExternalUrl, IapAction, OnClick, CreatedOn,
                     Status, Version, Impression)

struct CampaignList {
  std::vector<Campaign> campaigns;
};
TRAINSIM_JSON_RECORD(CampaignList, campaigns)
