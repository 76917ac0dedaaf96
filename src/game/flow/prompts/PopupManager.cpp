/*
 * Decides at the start of the scene whether the community prompt is visible, using counters that
 * outlive the run. Start loads the counters before ShouldShowPopup, which changes and saves them
 * as part of its answer, so asking twice in one start would count two starts. Both buttons end in
 * HidePopup, which leaves the counters alone.
 */
#include "game/flow/prompts/PopupManager.h"

#include <climits>

#include "engine/core/PlayerPrefs.h"
#include "game/flow/prompts/PromptSettings.h"
#include "sdk/android/AddressOpener.h"

using namespace engine;

namespace {
// Counters edited by hand to the top of the range stay there rather than overflow.
std::int32_t Raised(std::int32_t v) { return v < INT_MAX ? v + 1 : v; }
}  // namespace

void PopupManager::Start() {
  popupShowCount = PlayerPrefs::GetInt(kShowCountKey, 0);
  sessionNumber = PlayerPrefs::GetInt(kSessionKey, 1);
  sessionsSinceLastShow = PlayerPrefs::GetInt(kSinceKey, 0);
  bool show = ShouldShowPopup();
  if (popup) popup->SetActive(show);
}

bool PopupManager::ShouldShowPopup() {
  // A show count of 0 skips the wait, so the very first start shows. After a showing the next four
  // starts raise the counter from 0 to 4 and stay hidden; the fifth finds 4 < 4 false and shows.
  if (popupShowCount != 0 && sessionsSinceLastShow < kStartsBetween) {
    sessionsSinceLastShow = Raised(sessionsSinceLastShow);
    SaveCounters();
    return false;
  }
  sessionsSinceLastShow = 0;
  popupShowCount = Raised(popupShowCount);
  SaveCounters();
  return true;
}

void PopupManager::JoinLater() { HidePopup(); }

void PopupManager::JoinCommunity() {
  android::AddressOpener::Open(PromptSettings::Current().CommunityUrl());
  HidePopup();
}

void PopupManager::IncrementSession() {
  sessionNumber = Raised(sessionNumber);
  SaveCounters();
}

void PopupManager::SaveCounters() {
  PlayerPrefs::SetInt(kShowCountKey, popupShowCount);
  PlayerPrefs::SetInt(kSessionKey, sessionNumber);
  PlayerPrefs::SetInt(kSinceKey, sessionsSinceLastShow);
  PlayerPrefs::Save();
}

void PopupManager::HidePopup() {
  if (popup) popup->SetActive(false);
}
