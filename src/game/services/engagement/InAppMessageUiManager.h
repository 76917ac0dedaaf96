// The banner panel of an in-app message campaign. While enabled it listens to
// InAppMessaging::OnCampaignFetched; a campaign puts its picture on the banner, reports one
// impression to the in-app messaging server, dresses the primary button (label, colours, one
// more click action) and slides the panel up from below the screen. The close button slides it
// back down and hides it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/services/engagement/Campaign.h"

namespace engine {
class Texture2D;
class RawImage;
class Image;
class Text;
class Button;
class GameObject;
class Transform;
}  // namespace engine

class InAppMessageUiManager : public engine::Component {
 public:
  static constexpr const char* kImpressionPath = "/InAppMessagingImpressions.php?id=";
  static constexpr float kSlideSeconds = 0.5f;

  // --- Scene data ---
  engine::Ref<engine::RawImage> bannner;
  engine::Ref<engine::Image> adIcon;
  engine::Ref<engine::Image> primaryButtonColor;
  engine::Ref<engine::Text> PrimaryButtonText;
  engine::Ref<engine::Button> primaryButton;
  engine::Ref<engine::GameObject> inAppMessagingObject;
  engine::Ref<engine::Transform> inAppMessagingChild;
  engine::Color defaultPrimaryButtonColor = engine::Color::white();
  engine::Color defaultPrimaryButtonTextColor = engine::Color::black();

  // The campaign shown, none before the first.
  std::optional<Campaign> GetCampaign;

  // An HTML colour ("#rgb", "#rrggbb", "#rrggbbaa", a colour name); `fallback` when the text is
  // empty or does not parse.
  static engine::Color CampaignColor(const std::string& html, engine::Color fallback);

  void SetupCampaign(std::shared_ptr<engine::Texture2D> texture, const Campaign& campaign);
  void closeCampaign();

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine ReportImpression(std::int32_t id);
  void SetUpGui(const Campaign& campaign);
  void AssignButtonAction(const std::string& action);
  void ShowCampaign();

  engine::Subscription fetchedSub_;
};
