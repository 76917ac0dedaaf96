/*
 * A fetched campaign arrives through the subscription made in OnEnable and runs through
 * SetupCampaign. It stores the campaign, starts the impression request, dresses the button,
 * attaches the click action and slides the panel in. closeCampaign reverses the slide and hides
 * the panel at its end. Scene references are tested before use, so a panel with some of them unset
 * still works with the rest.
 */
#include "game/services/engagement/InAppMessageUiManager.h"

#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/RichText.h"
#include "engine/core/Transform.h"
#include "engine/io/Texture2D.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/ServerSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/core/audio/AudioManager.h"
#include "game/services/engagement/InAppMessaging.h"
#include "kits/tween/Shortcuts.h"
#include "sdk/android/AddressOpener.h"

using namespace engine;

namespace {

// Takes a pointer to member so that the clip is read from the manager alive at the time of the
// call; with no manager there is no sound.
void PlaySound(std::shared_ptr<AudioClip> AudioManager::*clip) {
  if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySfx(audio->*clip);
}

}  // namespace

Color InAppMessageUiManager::CampaignColor(const std::string& html, Color fallback) {
  Color parsed;
  if (html.empty() || !ParseRichTextColor(html, &parsed)) return fallback;
  return parsed;
}

void InAppMessageUiManager::OnEnable() {
  // The handler captures a bare `this`, so OnDisable must drop the subscription.
  fetchedSub_ = InAppMessaging::OnCampaignFetched.Subscribe(
      [this](std::shared_ptr<Texture2D> texture, Campaign campaign) { SetupCampaign(std::move(texture), campaign); });
}

void InAppMessageUiManager::OnDisable() { fetchedSub_.Reset(); }

void InAppMessageUiManager::SetupCampaign(std::shared_ptr<Texture2D> texture, const Campaign& campaign) {
  if (bannner) bannner->texture = std::move(texture);
  // Must come before AssignButtonAction, which reads the external address from this stored copy.
  GetCampaign = campaign;
  StartRoutine(ReportImpression(campaign.Id));
  SetUpGui(campaign);
  AssignButtonAction(campaign.Action);
  ShowCampaign();
  Debug::Log("Campaign Data :::::::::::::::: " + campaign.CampaignName + " and version ::::::::::::::: " +
             std::to_string(campaign.Version));
}

// Campaign 7 requests "/InAppMessagingImpressions.php?id=7". It runs as its own routine, so the
// panel does not wait for it.
Routine InAppMessageUiManager::ReportImpression(std::int32_t id) {
  // The answer is not read: the server only counts the request.
  auto request = HttpRequest::Get(ServerSettings::Current().MessagingUrl(kImpressionPath + std::to_string(id)));
  co_await request->Send();
}

void InAppMessageUiManager::SetUpGui(const Campaign& campaign) {
  if (PrimaryButtonText) {
    // An empty label leaves the present text as it is, whereas an empty colour sets the default.
    if (!campaign.PrimaryButtonText.empty()) PrimaryButtonText->text = campaign.PrimaryButtonText;
    PrimaryButtonText->color = CampaignColor(campaign.PrimaryButtonTextColor, defaultPrimaryButtonTextColor);
  }
  if (primaryButtonColor) primaryButtonColor->color = CampaignColor(campaign.PrimaryButtonColor, defaultPrimaryButtonColor);
}

void InAppMessageUiManager::AssignButtonAction(const std::string& action) {
  if (!primaryButton) return;
  // Each branch adds a listener beside those already on the button and removes none.
  if (action == "IAP") {
    primaryButton->onClick.AddListener([] { Debug::Log(" IAP IS USING "); });
  } else if (action == "REWARD") {
    primaryButton->onClick.AddListener([] { Debug::Log(" REWARD IS USING "); });
  } else if (action == "EXTERNAL URL") {
    // The address is copied into the listener, so a later change of GetCampaign does not alter
    // what this click opens.
    std::string url = GetCampaign ? GetCampaign->ExternalUrl : std::string();
    primaryButton->onClick.AddListener([url] { android::AddressOpener::Open(url); });
  } else {
    Debug::Log("Action not defined");
  }
}

void InAppMessageUiManager::ShowCampaign() {
  if (inAppMessagingObject) inAppMessagingObject->SetActive(true);
  if (Transform* child = inAppMessagingChild.get()) {
    // With a screen height of 1920 the child starts at y = -1920 and rises to 0 in half a second.
    child->SetLocalPosition({0, -static_cast<float>(Screen::height()), 0});
    tween::LocalMoveY(child, 0, kSlideSeconds).SetEase(tween::Ease::OutQuint);
  }
  PlaySound(&AudioManager::popupOpen);
}

void InAppMessageUiManager::closeCampaign() {
  if (Transform* child = inAppMessagingChild.get()) {
    // The completion runs after the slide, when this component may be gone, so it holds a checked
    // reference to the panel instead of `this`.
    Ref<GameObject> panel = inAppMessagingObject;
    tween::LocalMoveY(child, -static_cast<float>(Screen::height()), kSlideSeconds)
        .SetEase(tween::Ease::OutQuint)
        .OnComplete([panel] {
          if (panel) panel->SetActive(false);
        });
  } else if (inAppMessagingObject) {
    // With no child to slide there is no tween to wait for, so the panel is hidden at once.
    inAppMessagingObject->SetActive(false);
  }
  PlaySound(&AudioManager::popupClose);
}
